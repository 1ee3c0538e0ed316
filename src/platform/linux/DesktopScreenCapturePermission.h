#pragma once

#include "platform/ScreenCapturePermission.h"

// An X11 server lets every client read every window, so there is nothing to grant. A Wayland compositor hands
// out captures only through its portal, one request at a time, and lists no windows.
class DesktopScreenCapturePermission : public ScreenCapturePermission {
public:
    // A Wayland session, where the screen is shared through the desktop portal only.
    static bool isWaylandSession();
    SessionAccess sessionAccess() override;
    std::optional<QList<OnScreenWindow>> onScreenWindows() override { return std::nullopt; }
    std::optional<QString> executableNameOfProcess(qint64 pid) override;
    void requestAccess() override {}
};
