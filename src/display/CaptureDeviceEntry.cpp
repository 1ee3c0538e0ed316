/*
 * Keeps a copy of a capture device's details and makes its capture source from them on demand,
 * sharing that one with later callers.
 */
#include "CaptureDeviceEntry.h"

#include "camera/usb/VideoCaptureSource.h"

CaptureDeviceEntry::CaptureDeviceEntry(const CaptureDevice& d, QObject* parent) : QObject(parent), device(d) {}

CaptureDeviceEntry::~CaptureDeviceEntry() = default;

std::shared_ptr<VideoCaptureSource> CaptureDeviceEntry::source()
{
    if (!m_source)
        m_source = VideoCaptureSource::create(device.devicePath, device.modelID, device.uniqueID, device.localizedName);
    return m_source;
}
