#pragma once

#include <memory>

class CameraDirectory;
class CaptureUploader;
class GlobalObjects;
class InterfaceFlags;
class LiveSession;
class SplitScreenFilePicker;
class WifiDiscovery;

// The composition root's owner of the application's session objects and of the services that connect the lower
// layers' small interfaces to them (the flags the widgets read, the selection bar's context, the utilities'
// question and toast, the camera's loader hook, the Drive previews). Made once at start-up, before the first
// screen, and destroyed before the application object: what it made goes in the reverse order of making.
class AppServices {
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // The library session: drive choice, upload and selection state.
    GlobalObjects& globals();
    CameraDirectory& cameras();
    LiveSession& live();
    InterfaceFlags& flags();
    // Takes the live window's captures to the library's drive.
    CaptureUploader& captureUploads();
    // The library's file picker the live window's split screen opens.
    SplitScreenFilePicker& splitScreenFiles();
    // The access-point set-up's command session, kept for the whole run of the application.
    WifiDiscovery& accessPointSession();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
