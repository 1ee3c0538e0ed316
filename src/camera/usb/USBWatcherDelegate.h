#pragma once

#include "WatchedDevice.h"

// Receives the watcher's reports on the main thread.
class USBWatcherDelegate {
public:
    virtual ~USBWatcherDelegate() = default;
    virtual void deviceAdded(const WatchedDevice& device) { (void)device; }
    virtual void deviceRemoved(const WatchedDevice& device) { (void)device; }
};
