#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// Whether this application may capture other applications' windows (the screen recorder needs it).
class ScreenCapturePermission {
public:
    // What the desktop decides for every application at once, when it decides that way.
    enum class SessionAccess { granted, denied, perWindow };

    // One on-screen window as the desktop describes it; name holds text only when the desktop lets us read it.
    struct OnScreenWindow {
        QVariant ownerPID;
        QVariant name;
    };

    virtual ~ScreenCapturePermission() = default;
    virtual SessionAccess sessionAccess() = 0;
    // The windows on screen now; none when the desktop gives no list.
    virtual std::optional<QList<OnScreenWindow>> onScreenWindows() = 0;
    // The file name of the executable of a running process; none when no such process runs.
    virtual std::optional<QString> executableNameOfProcess(qint64 pid) = 0;
    // Capturing one pixel, which makes a guarding desktop ask the user.
    virtual void requestAccess() = 0;

    static ScreenCapturePermission& shared();
    static void setShared(ScreenCapturePermission* permission);
};
