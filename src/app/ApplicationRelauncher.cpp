/*
 * Starts a second copy of the program and ends this one, passing the single-instance lock across.
 */
#include "ApplicationRelauncher.h"

#include "SingleInstanceGuard.h"

#include "core/Singleton.h"

#include <QCoreApplication>
#include <QProcess>

ApplicationRelauncher::ApplicationRelauncher(SingleInstanceGuard& guard, QString program, QStringList arguments,
                                             Exit exit)
    : m_guard(guard)
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_exit(std::move(exit))
{
    // An empty program replaces the arguments too: a copy started as "app a b" is relaunched with
    // a and b.
    if (m_program.isEmpty()) {
        m_program = QCoreApplication::applicationFilePath();
        m_arguments = QCoreApplication::arguments().mid(1);
    }
    if (!m_exit)
        m_exit = [](int status) { QCoreApplication::exit(status); };
}

bool ApplicationRelauncher::relaunch()
{
    // Released before the start, or the new copy could find the lock still held and give up.
    m_guard.release();
    if (!QProcess::startDetached(m_program, m_arguments)) {
        VLOG_ERROR(QStringLiteral("Could not start ") + m_program);
        m_guard.tryAcquire();
        return false;
    }
    VLOG_INFO(QStringLiteral("Relaunched; this copy ends"));
    m_exit(0);
    return true;
}
