#pragma once

#include "platform/MediaCaptureAuthorization.h"

// The record panel's access question on this desktop. An X11 server lets any client read the screen, and a Wayland
// compositor asks through its portal when the recording opens the screen; neither depends on the camera nodes
// (whose permissions answer the camera's question), so access reads as granted, and a refusal arrives as the
// recording's own failure, with its message.
class ScreenRecordingAccess : public MediaCaptureAuthorization {
public:
    Status authorizationStatus(Media) override { return Status::authorized; }
    void requestAccess(Media, std::function<void(bool granted)> completion) override
    {
        if (completion)
            completion(true);
    }
};
