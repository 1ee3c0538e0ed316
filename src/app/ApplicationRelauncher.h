#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class SingleInstanceGuard;

// Hands the running application over to a new copy of itself: gives up the single-instance lock so the new copy is
// not refused as a duplicate, starts the program by its argument list (never through a shell) and ends this copy.
class ApplicationRelauncher {
public:
    using Exit = std::function<void(int status)>;

    // program and arguments default to this executable and the arguments it was started with; exit defaults to
    // ending the event loop with the status.
    explicit ApplicationRelauncher(SingleInstanceGuard& guard, QString program = {}, QStringList arguments = {},
                                   Exit exit = {});

    // False, with the lock taken back and this copy still running, when the new copy could not be started.
    bool relaunch();

private:
    SingleInstanceGuard& m_guard;
    QString m_program;
    QStringList m_arguments;
    Exit m_exit;
};
