#pragma once

#include <QString>

#include <functional>

// Gives the test process a home of its own: HOME and the XDG folders point into a temporary folder that is
// removed at exit, so no test reads or writes the real home, preferences or log folders. The session bus and
// keyring (XDG_RUNTIME_DIR, DBUS_SESSION_BUS_ADDRESS) are left as the runner set them.
namespace TestEnvironment {
void setUpProcess();
QString home();
// Waits, processing events, until pred holds or timeoutMs passes; returns pred's last value. The default is
// generous: it only bounds how long a failing wait takes, and a machine with twice its cores busy is slow.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 20000);
// The source tree, for fixtures.
QString sourceDir();
}
