#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "core/Paths.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

namespace {
QTemporaryDir*& tempHome()
{
    static QTemporaryDir* dir = nullptr;
    return dir;
}
}

namespace {

// A test that crashes, also after it passed, prints its crashing thread's stack: a rare crash in a full run then
// says where it was. The sanitizer builds keep their own reports.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void printStackAndDie(int signal)
{
    static const char heading[] = "\n*** fatal signal; the crashing thread's stack (addr2line -C -f -e <test> <offset>):\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, heading, sizeof heading - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    ::raise(signal); // the default action: the handler was reset as it ran
}

void printStackOnCrash()
{
    void* warm[1];
    backtrace(warm, 1); // loads the unwinder now, not inside the handler
    struct sigaction action = {};
    action.sa_handler = printStackAndDie;
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
}
#else
void printStackOnCrash() {}
#endif

}

void TestEnvironment::setUpProcess()
{
    if (tempHome())
        return;
    printStackOnCrash();
    tempHome() = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmo-test-XXXXXX"));
    const QString root = tempHome()->path();
    for (const char* sub : {"Documents", ".config", ".local/share", ".cache"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toLocal8Bit());
    // Camera and drive traffic stays on this machine in every test.
    qputenv("VELMO_LOOPBACK_ONLY", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::atexit([] {
        delete tempHome();
        tempHome() = nullptr;
    });
}

QString TestEnvironment::home()
{
    return tempHome() ? tempHome()->path() : QDir::homePath();
}

bool TestEnvironment::waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return true;
}

QString TestEnvironment::sourceDir()
{
    const QString env = qEnvironmentVariable("VELMO_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(VELMO_SOURCE_DIR_DEFAULT) : env;
}

