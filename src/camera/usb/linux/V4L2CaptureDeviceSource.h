#pragma once

#include "V4L2Ops.h"

#include "camera/usb/CaptureDevice.h"

// The capture nodes under <root>/sys/class/video4linux. USB nodes get the identity texts of their USB device;
// metadata nodes and nodes that cannot capture are left out. Whether a USB node captures is read from udev's record
// of it when there is one, so listing opens no camera.
class V4L2CaptureDeviceSource : public CaptureDeviceSource {
public:
    explicit V4L2CaptureDeviceSource(QString root = QStringLiteral("/"), V4L2Ops ops = V4L2Ops::system());

    QList<CaptureDevice> videoDevices() override;
    QList<CaptureFormat> formats(const CaptureDevice& device) override;
    std::optional<CaptureFormat> activeFormat(const CaptureDevice& device) override;

    static QString modelIDFor(qint64 vendor, qint64 product);
    static QString uniqueIDFor(qint64 location, qint64 vendor, qint64 product);

private:
    // The capture capability udev recorded for the node, if it recorded one.
    std::optional<bool> recordedCapture(const QString& nodeFolder) const;
    bool mayCapture(const QString& nodeFolder, const QString& devicePath, bool onUSB) const;

    QString m_root;
    V4L2Ops m_ops;
};
