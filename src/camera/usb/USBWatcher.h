#pragma once

#include "VideoDeviceMonitor.h"

#include <QObject>

#include <memory>

class QSocketNotifier;
class USBWatcherDelegate;

// Reports arrivals and removals of video capture devices to its delegate on the main thread. Devices already
// attached are reported as arrivals while the watcher is made; watching ends when it is destroyed.
class USBWatcher : public QObject {
    Q_OBJECT

public:
    // Watches through udev.
    explicit USBWatcher(USBWatcherDelegate* delegate, QObject* parent = nullptr);
    USBWatcher(std::unique_ptr<VideoDeviceMonitor> monitor, USBWatcherDelegate* delegate, QObject* parent = nullptr);
    ~USBWatcher() override;

    // Not owned; an owner that goes away clears it. Events keep being taken while there is none.
    void setDelegate(USBWatcherDelegate* delegate) { m_delegate = delegate; }
    USBWatcherDelegate* delegate() const { return m_delegate; }
    bool isWatching() const;

private:
    void drain();
    void report(const VideoDeviceMonitor::Event& event);

    USBWatcherDelegate* m_delegate = nullptr;
    std::unique_ptr<VideoDeviceMonitor> m_monitor;
    QSocketNotifier* m_notifier = nullptr;
};
