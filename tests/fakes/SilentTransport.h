#pragma once

#include "camera/usb/USBDevice.h"
#include "camera/usb/UVCTransport.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// A USB camera that stops answering: every control request blocks until the test lets the camera answer again
// (each then succeeds with the buffer as it was).
class SilentTransport : public UVCTransport {
public:
    int request(quint8, quint8, quint16, quint16, QByteArray&) override
    {
        ++m_asked;
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_answering; });
        return 0;
    }

    void answerAgain()
    {
        {
            std::lock_guard lock(m_mutex);
            m_answering = true;
        }
        m_wake.notify_all();
    }
    int asked() const { return m_asked; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_answering = false;
    std::atomic<int> m_asked{0};
};

// A maker camera named "DC-Silent" whose control requests go to transport.
inline USBDevice silentCamera(quint16 productId, std::shared_ptr<UVCTransport> transport)
{
    USBDevice device;
    device.vendorId = 3466;
    device.productId = productId;
    device.name = QStringLiteral("DC-Silent");
    device.deviceInterfacePointer = std::move(transport);
    return device;
}
