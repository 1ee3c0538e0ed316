#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One frame size and pixel format a capture device offers.
struct CaptureFormat {
    int width = 0;
    int height = 0;
    quint32 pixelFormat = 0;
};

// A video capture device as the screens see it. For USB cameras the model id and unique id carry the USB
// identity ("UVC Camera VendorID_<dec> ProductID_<dec>" and "0x" + location + vendor + product in hex), so
// the identity code can find the USB device behind the node again.
struct CaptureDevice {
    QString devicePath;
    QString modelID;
    QString uniqueID;
    QString localizedName;
};

// The attached capture devices and their formats.
class CaptureDeviceSource {
public:
    virtual ~CaptureDeviceSource() = default;
    virtual QList<CaptureDevice> videoDevices() = 0;
    virtual QList<CaptureFormat> formats(const CaptureDevice& device) = 0;
    virtual std::optional<CaptureFormat> activeFormat(const CaptureDevice& device) = 0;

    // The V4L2 source of this machine unless a test installed another.
    static CaptureDeviceSource& shared();
    static void setShared(CaptureDeviceSource* source);
};
