#pragma once

#include "camera/usb/USBWatcherDelegate.h"
#include "camera/usb/VideoDeviceMonitor.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class USBWatcher;

// Tells the live window which capture devices went away, by the unique id the cameras and tiles carry. The system
// reports a removal by device node only, so the attached devices are listed before and after each removal and
// every unique id that vanished is reported once. Main thread only.
class CaptureDeviceWatch : public QObject, public USBWatcherDelegate {
    Q_OBJECT
public:
    explicit CaptureDeviceWatch(std::function<void(const QString& uniqueID)> disconnected, QObject* parent = nullptr);
    ~CaptureDeviceWatch() override;

    // No further reports, also from a removal being reported now.
    void stopReporting() { m_disconnected = nullptr; }

    void deviceAdded(const WatchedDevice& device) override;
    void deviceRemoved(const WatchedDevice& device) override;

    // Tests hand in the event stream; an empty factory returns to udev.
    using MonitorFactory = std::function<std::unique_ptr<VideoDeviceMonitor>()>;
    static void setMonitorFactory(MonitorFactory factory);

private:
    QSet<QString> attachedIDs() const;

    std::function<void(const QString&)> m_disconnected;
    QSet<QString> m_known;
    std::unique_ptr<USBWatcher> m_watcher;
};
