#pragma once

#include "WatchedDevice.h"

#include <optional>
#include <vector>

// The system's stream of video-device arrivals and removals. Events wait on a descriptor that becomes readable;
// receive() takes them one at a time.
class VideoDeviceMonitor {
public:
    struct Event {
        enum class Action { Added, Removed };
        Action action = Action::Added;
        WatchedDevice device;
    };

    virtual ~VideoDeviceMonitor() = default;
    // False when the system offers no event stream; existingDevices() still works then.
    virtual bool isListening() const = 0;
    virtual int socketDescriptor() const = 0;
    virtual std::vector<WatchedDevice> existingDevices() = 0;
    // The next event, skipping ones that are neither an arrival nor a removal of a capture device; none when no
    // event waits.
    virtual std::optional<Event> receive() = 0;
};
