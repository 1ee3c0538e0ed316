#pragma once
// Shared pieces of the benchmarks: CPU clocks, a blocking wait on the event loop, the ffmpeg anchors and the stamped
// 1080p30 stream every stream benchmark measures on.

#include "peers/RtspTestServer.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

inline double clockSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double processCpuSeconds()
{
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Runs the event loop for ms, sleeping in it between events: the wait itself costs no CPU.
inline void waitEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The stream every stream benchmark uses, for the project and the anchors alike: 1080p30 H.264 at 8 Mbit/s of a
// detailed page slid 4 pixels sideways every picture (motion the encoder has to follow, not a picture that only
// drifts), each picture stamped with its number and the moment it was made.
inline RtspTestServer::Options movingDetailedStream()
{
    RtspTestServer::Options options;
    options.width = 1920;
    options.height = 1080;
    options.fps = 30;
    options.bitrateKbps = 8000;
    options.pattern = QStringLiteral("sliding-page");
    options.stamp = true;
    return options;
}

struct AnchorRun {
    bool ok = false;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int frames = 0;
    double cpuMsPerFrame() const { return frames ? cpuSeconds * 1000.0 / frames : 0; }
};

// `ffmpeg -threads 1 -rtsp_transport tcp -i url -t seconds [extra] -f null -` to its end: its CPU (user + system,
// from wait4) and the pictures it decoded (repeats it made to keep the output's rate left out).
inline AnchorRun runFfmpeg(const QString& url, int seconds, const QStringList& extra)
{
    AnchorRun run;
    QTemporaryDir dir;
    const QByteArray logPath = (dir.path() + QStringLiteral("/ffmpeg.log")).toLocal8Bit();
    QList<QByteArray> arguments{"ffmpeg", "-nostdin", "-hide_banner", "-threads", "1", "-rtsp_transport", "tcp",
                                "-i", url.toUtf8(), "-t", QByteArray::number(seconds)};
    for (const QString& argument : extra)
        arguments << argument.toUtf8();
    arguments << "-f" << "null" << "-";
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.wallSeconds = clockSeconds(CLOCK_MONOTONIC) - (double(start.tv_sec) + double(start.tv_nsec) / 1e9);
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile log(QString::fromLocal8Bit(logPath));
    if (!log.open(QIODevice::ReadOnly))
        return run;
    const QString text = QString::fromUtf8(log.readAll());
    for (auto it = QRegularExpression(QStringLiteral("frame=\\s*(\\d+)")).globalMatch(text); it.hasNext();)
        run.frames = it.next().captured(1).toInt();
    // A live source that cannot keep up sends fewer pictures; ffmpeg repeats pictures to keep the output's rate
    // and counts the repeats as frames. Only decoded pictures count.
    int repeated = 0;
    for (auto it = QRegularExpression(QStringLiteral("dup=\\s*(\\d+)")).globalMatch(text); it.hasNext();)
        repeated = it.next().captured(1).toInt();
    run.frames -= repeated;
    run.ok = run.frames > 0;
    return run;
}

inline double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(fraction * double(values.size() - 1) + 0.5));
    return values[at];
}

}
