// CPU time per 1080p30 picture: the stream player (decode, RGB conversion, rendering to a receiver) against
// `ffmpeg -i <stream> -f null -` decoding the same loopback stream. Prints both and their ratio (target <= 1.3).
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "camera/wifi/RTSPPlayer.h"
#include "core/Paths.h"
#include "peers/RtspTestServer.h"

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double cpuSeconds(const rusage& usage)
{
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double selfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

struct Counter : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage&) override { ++frames; }
    int frames = 0;
};

// Runs the event loop (render ticks, statistics) for ms without spinning.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs ffmpeg to completion and returns its CPU seconds and the pictures it decoded.
bool runFfmpeg(const QString& url, int seconds, double& cpu, int& frames)
{
    QTemporaryDir dir;
    const QByteArray logPath = (dir.path() + QStringLiteral("/ffmpeg.log")).toLocal8Bit();
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray duration = QByteArray::number(seconds);
    const char* argv[] = {"ffmpeg", "-nostdin", "-hide_banner", "-rtsp_transport", "tcp", "-i", urlBytes.constData(),
                          "-t", duration.constData(), "-f", "null", "-", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    cpu = cpuSeconds(usage);
    QFile log(QString::fromLocal8Bit(logPath));
    log.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(log.readAll());
    const auto matches = QRegularExpression(QStringLiteral("frame=\\s*(\\d+)")).globalMatch(text);
    frames = 0;
    for (auto it = matches; it.hasNext();)
        frames = it.next().captured(1).toInt();
    return frames > 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Paths::setHomeOverride(home.path());
    const int seconds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;

    RtspTestServer::Options options;
    options.width = 1920;
    options.height = 1080;
    options.fps = 30;
    // A moving, detailed picture, like a page under a document camera being moved.
    options.pattern = QStringLiteral("zone-plate");
    RtspTestServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "the loopback RTSP server did not start\n");
        return 1;
    }

    double ffmpegCpu = 0;
    int ffmpegFrames = 0;
    if (!runFfmpeg(server.url(), seconds, ffmpegCpu, ffmpegFrames)) {
        std::fprintf(stderr, "ffmpeg could not decode the stream\n");
        return 1;
    }

    Counter counter;
    const double before = selfCpuSeconds();
    RTSPPlayer player;
    if (!player.initialCodec(server.url(), true)) {
        std::fprintf(stderr, "the player could not open the stream\n");
        return 1;
    }
    player.setBufferDelegate(&counter);
    player.playVideo();
    spin(seconds * 1000);
    player.stopVideo();
    const double playerCpu = selfCpuSeconds() - before;
    spin(200);
    player.uninitialWithVideo();
    if (counter.frames == 0) {
        std::fprintf(stderr, "the player delivered no picture\n");
        return 1;
    }

    const double playerPerFrame = playerCpu * 1000.0 / counter.frames;
    const double ffmpegPerFrame = ffmpegCpu * 1000.0 / ffmpegFrames;
    std::printf("1080p30 stream, %d s each\n", seconds);
    std::printf("player: %d pictures, %.3f s CPU, %.3f ms CPU per picture\n", counter.frames, playerCpu, playerPerFrame);
    std::printf("ffmpeg -f null: %d pictures, %.3f s CPU, %.3f ms CPU per picture\n", ffmpegFrames, ffmpegCpu,
                ffmpegPerFrame);
    std::printf("ratio player/ffmpeg: %.2f (target <= 1.30)\n", playerPerFrame / ffmpegPerFrame);
    return 0;
}
