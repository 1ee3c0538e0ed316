// Time from starting the application to its main window's first paint, against a minimal Qt window started the same
// way, the two taking turns, best of seven runs each, with the application's per-step profile of one run. Both run
// on the same platform plugin (xcb under xvfb-run when there is a display, offscreen otherwise) in a home folder of
// their own, after one unmeasured first launch there (a teacher starts the application far more often than for the
// first time).
// Then one run that goes on until the modules loaded after the first paint (web views, vision engine) are in: how
// long after the first paint, and the longest the main thread's event loop waited meanwhile.
// Goal: a ratio of at most 2.5; whatever can wait runs after the first paint.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
constexpr int kRuns = 7;

double monotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

struct Run {
    bool ok = false;
    double toFirstPaintMs = 0;
    QString log;
    QStringList marks;
};

Run startOnce(const QByteArray& program, const QTemporaryDir& home, const QByteArray& profile = "exit")
{
    Run run;
    const QByteArray logPath = QFile::encodeName(home.filePath(QStringLiteral("stderr.log")));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    std::vector<QByteArray> variables{"HOME=" + QFile::encodeName(home.path()),
                                      "XDG_RUNTIME_DIR=" + QFile::encodeName(home.filePath(QStringLiteral("runtime"))),
                                      "XDG_CONFIG_HOME=" + QFile::encodeName(home.filePath(QStringLiteral(".config"))),
                                      "XDG_DATA_HOME=" + QFile::encodeName(home.filePath(QStringLiteral(".local/share"))),
                                      "VELMO_STARTUP_PROFILE=" + profile};
    for (char** entry = environ; *entry; ++entry) {
        const QByteArray text(*entry);
        if (!text.startsWith("HOME=") && !text.startsWith("XDG_RUNTIME_DIR=") && !text.startsWith("XDG_CONFIG_HOME=")
            && !text.startsWith("XDG_DATA_HOME=") && !text.startsWith("VELMO_STARTUP_PROFILE="))
            variables.push_back(text);
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        variables.push_back("QT_QPA_PLATFORM=offscreen");
    // The web engine refuses to start its sandbox as root (a container's user), which the modules run needs.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        variables.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray programCopy = program;
    char* argv[] = {programCopy.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const double started = monotonicMs();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    QFile log(QString::fromLocal8Bit(logPath));
    if (!log.open(QIODevice::ReadOnly))
        return run;
    run.log = QString::fromLocal8Bit(log.readAll());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("first-paint ([0-9.]+)")).match(run.log);
    if (!match.hasMatch())
        return run;
    run.toFirstPaintMs = match.captured(1).toDouble() - started;
    // The moments the application marks, from the start of the process.
    QRegularExpressionMatchIterator marks = QRegularExpression(QStringLiteral("mark (\\S+) ([0-9.]+)")).globalMatch(run.log);
    while (marks.hasNext()) {
        const QRegularExpressionMatch mark = marks.next();
        run.marks.append(QStringLiteral("%1 at %2 ms").arg(mark.captured(1)).arg(mark.captured(2).toDouble() - started, 0, 'f', 1));
    }
    run.ok = true;
    return run;
}

// The two programs take turns, each keeping its best run, so a shared machine's changing load falls on both.
bool bestOfBoth(const QByteArray& first, Run& bestFirst, const QByteArray& second, Run& bestSecond)
{
    QTemporaryDir firstHome;
    QTemporaryDir secondHome;
    if (!startOnce(first, firstHome).ok || !startOnce(second, secondHome).ok)
        return false;
    bool anyFirst = false;
    bool anySecond = false;
    const auto keep = [](const Run& run, Run& best, bool& any) {
        if (run.ok && (!any || run.toFirstPaintMs < best.toFirstPaintMs)) {
            best = run;
            any = true;
        }
    };
    for (int i = 0; i < kRuns; ++i) {
        keep(startOnce(first, firstHome), bestFirst, anyFirst);
        keep(startOnce(second, secondHome), bestSecond, anySecond);
    }
    return anyFirst && anySecond;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Run application;
    Run minimal;
    if (!bestOfBoth(QByteArray(VELMO_APP_PATH), application, QByteArray(MINIMAL_WINDOW_PATH), minimal)) {
        std::fprintf(stderr, "a program did not reach its first paint\n%s\n", qPrintable(application.log));
        return 1;
    }
    std::printf("start to first paint, best of %d runs (platform %s)\n", kRuns,
                qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    std::printf("application:    %7.1f ms\n", application.toFirstPaintMs);
    std::printf("minimal window: %7.1f ms\n", minimal.toFirstPaintMs);
    std::printf("ratio: %.2f (goal <= 2.5), extra %.1f ms\n", application.toFirstPaintMs / minimal.toFirstPaintMs,
                application.toFirstPaintMs - minimal.toFirstPaintMs);
    {
        QTemporaryDir home;
        const Run modules = startOnce(QByteArray(VELMO_APP_PATH), home, "modules");
        const QRegularExpressionMatch paint = QRegularExpression(QStringLiteral("first-paint ([0-9.]+)")).match(modules.log);
        const QRegularExpressionMatch loaded =
            QRegularExpression(QStringLiteral("modules ([0-9.]+) web-views (.*) vision (.*) web-sheet \\S+ "
                                              "longest-main-thread-wait ([0-9.]+)"))
                .match(modules.log);
        if (paint.hasMatch() && loaded.hasMatch())
            std::printf("modules in %.1f ms after the first paint (web views %s, vision %s); longest main-thread wait "
                        "meanwhile %s ms\n",
                        loaded.captured(1).toDouble() - paint.captured(1).toDouble(), qPrintable(loaded.captured(2)),
                        qPrintable(loaded.captured(3)), qPrintable(loaded.captured(4)));
        else
            std::printf("modules: not loaded\n%s\n", qPrintable(modules.log.right(1500)));
    }
    std::printf("profile of the fastest application run:\n");
    for (const QString& mark : application.marks)
        std::printf("  mark %s\n", qPrintable(mark));
    for (const QString& line : application.log.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("step ")) || line.startsWith(QLatin1String("first-paint")))
            std::printf("  %s\n", qPrintable(line));
    return 0;
}
