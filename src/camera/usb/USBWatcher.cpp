#include "USBWatcher.h"

#include "USBWatcherDelegate.h"
#include "linux/UdevVideoMonitor.h"

#include "core/MainThread.h"

#include <QSocketNotifier>

USBWatcher::USBWatcher(USBWatcherDelegate* delegate, QObject* parent)
    : USBWatcher(std::make_unique<UdevVideoMonitor>(), delegate, parent)
{
}

USBWatcher::USBWatcher(std::unique_ptr<VideoDeviceMonitor> monitor, USBWatcherDelegate* delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_monitor(std::move(monitor))
{
    if (!m_monitor)
        return;
    // The monitor listens before the attached devices are listed, so a camera plugged in between is not missed;
    // one reported twice is harmless to a delegate that keys devices by node.
    if (m_monitor->isListening() && m_monitor->socketDescriptor() >= 0) {
        m_notifier = new QSocketNotifier(m_monitor->socketDescriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &USBWatcher::drain);
    }
    for (const WatchedDevice& device : m_monitor->existingDevices())
        report({VideoDeviceMonitor::Event::Action::Added, device});
}

USBWatcher::~USBWatcher()
{
    delete m_notifier;
    m_notifier = nullptr;
}

bool USBWatcher::isWatching() const
{
    return m_notifier && m_notifier->isEnabled();
}

void USBWatcher::drain()
{
    // Every waiting event is taken, delegate or not, so the descriptor quiets down and later events still arrive.
    while (auto event = m_monitor->receive())
        report(*event);
}

void USBWatcher::report(const VideoDeviceMonitor::Event& event)
{
    auto deliver = [this, event] {
        if (!m_delegate)
            return;
        if (event.action == VideoDeviceMonitor::Event::Action::Added)
            m_delegate->deviceAdded(event.device);
        else
            m_delegate->deviceRemoved(event.device);
    };
    if (isMainThread())
        deliver();
    else
        onMain(this, deliver);
}
