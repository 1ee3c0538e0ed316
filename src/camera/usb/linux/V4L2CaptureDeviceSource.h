#pragma once

#include "V4L2Ops.h"

#include "camera/usb/CaptureDevice.h"

// The capture nodes under <root>/sys/class/video4linux. USB nodes get the identity texts of their USB device;
// metadata nodes and nodes that cannot capture are left out.
class V4L2CaptureDeviceSource : public CaptureDeviceSource {
public:
    explicit V4L2CaptureDeviceSource(QString root = QStringLiteral("/"), V4L2Ops ops = V4L2Ops::system());

    QList<CaptureDevice> videoDevices() override;
    QList<CaptureFormat> formats(const CaptureDevice& device) override;
    std::optional<CaptureFormat> activeFormat(const CaptureDevice& device) override;

    static QString modelIDFor(qint64 vendor, qint64 product);
    static QString uniqueIDFor(qint64 location, qint64 vendor, qint64 product);

private:
    QString m_root;
    V4L2Ops m_ops;
};
