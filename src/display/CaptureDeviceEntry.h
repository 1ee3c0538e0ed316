#pragma once

#include "camera/usb/CaptureDevice.h"

#include <QObject>

#include <memory>

class VideoCaptureSource;

// A plain video capture device (a web cam) as an entry of the split-screen camera lists, which hold every camera
// as a std::shared_ptr<QObject>. The capture source is made when a tile first asks for it.
class CaptureDeviceEntry : public QObject {
    Q_OBJECT
public:
    explicit CaptureDeviceEntry(const CaptureDevice& device, QObject* parent = nullptr);
    ~CaptureDeviceEntry() override;

    const CaptureDevice device;
    std::shared_ptr<VideoCaptureSource> source();

private:
    std::shared_ptr<VideoCaptureSource> m_source;
};
