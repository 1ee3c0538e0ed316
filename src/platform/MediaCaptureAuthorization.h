#pragma once

#include <functional>

// Access to the video cameras and microphones, as the desktop grants it to this application.
class MediaCaptureAuthorization {
public:
    enum class Media { video, audio };
    enum class Status { notDetermined, restricted, denied, authorized };

    virtual ~MediaCaptureAuthorization() = default;
    virtual Status authorizationStatus(Media media) = 0;
    // Asks the user; the answer arrives on the main thread.
    virtual void requestAccess(Media media, std::function<void(bool granted)> completion) = 0;

    static MediaCaptureAuthorization& shared();
    static void setShared(MediaCaptureAuthorization* authorization);
};
