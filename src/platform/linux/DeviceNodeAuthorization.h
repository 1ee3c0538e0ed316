#pragma once

#include "platform/MediaCaptureAuthorization.h"

// Linux guards cameras and sound cards by the device nodes' file permissions (the "video" and "audio" groups);
// there is no one to ask. Access is denied when such nodes exist and none of them may be opened, and granted
// otherwise: a machine without any device has nothing to deny.
class DeviceNodeAuthorization : public MediaCaptureAuthorization {
public:
    Status authorizationStatus(Media media) override;
    void requestAccess(Media media, std::function<void(bool granted)> completion) override;
};
