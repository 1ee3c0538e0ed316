/*
 * Derives capture access from the session's environment variables and looks up process names
 * through /proc.
 */
#include "DesktopScreenCapturePermission.h"

#include <QFileInfo>

bool DesktopScreenCapturePermission::isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

ScreenCapturePermission::SessionAccess DesktopScreenCapturePermission::sessionAccess()
{
    // Wayland is tested first because XWayland sets DISPLAY there too; with neither display, the
    // answer is perWindow.
    if (!isWaylandSession() && !qEnvironmentVariableIsEmpty("DISPLAY"))
        return SessionAccess::granted;
    return SessionAccess::perWindow;
}

// A link to /usr/bin/foo gives "foo"; an unreadable link gives an empty string, which differs from
// none.
std::optional<QString> DesktopScreenCapturePermission::executableNameOfProcess(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
    if (!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
        return std::nullopt;
    // Another user's process hides its executable; it still runs.
    const QString target = exe.symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}
