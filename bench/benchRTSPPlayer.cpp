// CPU per picture of the stream player (read, decode, conversion to the tiles' format, hand-on to a receiver)
// against ffmpeg decoding the same loopback stream on one thread, with and without a conversion to packed RGB,
// all in one run on the same moving, detailed 1080p30 stream. Prints the three and the ratios. Each is charged for
// every picture the source sent while it ran (the player's from the picture numbers stamped into the stream), so a
// picture skipped is no saving.
// Target: player <= 1.0 x `ffmpeg -threads 1 ... -pix_fmt rgb24 -f null -`.
#include "BenchSupport.h"

#include "camera/wifi/RTSPPlayer.h"
#include "core/Paths.h"
#include "peers/FrameStamp.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {
struct Counter : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        ++frames;
        if (const std::optional<FrameStamp> stamp = FrameStamp::read(image)) {
            if (!first)
                first = stamp->counter;
            last = stamp->counter;
        }
    }
    // Pictures the source sent from the first to the last one received.
    int sent() const { return first ? int(last - *first + 1) : 0; }
    int frames = 0;
    std::optional<quint32> first;
    quint32 last = 0;
};
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Paths::setHomeOverride(home.path());
    const int seconds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;

    RtspTestServer server(bench::movingDetailedStream());
    if (!server.start()) {
        std::fprintf(stderr, "the loopback RTSP server did not start\n");
        return 1;
    }

    const bench::AnchorRun plain = bench::runFfmpeg(server.url(), seconds, {});
    const bench::AnchorRun rgb = bench::runFfmpeg(server.url(), seconds, {QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")});
    if (!plain.ok || !rgb.ok) {
        std::fprintf(stderr, "ffmpeg could not decode the stream\n");
        return 1;
    }

    Counter counter;
    RTSPPlayer player;
    const double before = bench::processCpuSeconds();
    if (!player.initialCodec(server.url(), true)) {
        std::fprintf(stderr, "the player could not open the stream\n");
        return 1;
    }
    player.setBufferDelegate(&counter);
    player.playVideo();
    bench::waitEvents(seconds * 1000);
    player.stopVideo();
    const double playerCpu = bench::processCpuSeconds() - before;
    bench::waitEvents(200);
    player.uninitialWithVideo();
    bench::waitEvents(200);
    if (counter.sent() == 0) {
        std::fprintf(stderr, "the player delivered no stamped picture\n");
        return 1;
    }

    const double playerPerFrame = playerCpu * 1000.0 / counter.sent();
    std::printf("moving detailed 1080p30 stream (8 Mbit/s), %d s each, CPU ms per picture sent by the source\n",
                seconds);
    std::printf("source rate seen by ffmpeg: %.1f pictures/s\n", plain.frames / plain.wallSeconds);
    std::printf("player (RGB32 pictures handed on): %5d pictures sent, %d handed on, %.3f s CPU, %.3f ms, "
                "%llu dropped as stale\n",
                counter.sent(), counter.frames, playerCpu, playerPerFrame,
                static_cast<unsigned long long>(player.droppedPictures()));
    std::printf("ffmpeg -threads 1 -f null:         %5d pictures, %.3f s CPU, %.3f ms\n", plain.frames,
                plain.cpuSeconds, plain.cpuMsPerFrame());
    std::printf("ffmpeg -threads 1 -pix_fmt rgb24:  %5d pictures, %.3f s CPU, %.3f ms\n", rgb.frames, rgb.cpuSeconds,
                rgb.cpuMsPerFrame());
    std::printf("ratio player / ffmpeg decode only: %.2f\n", playerPerFrame / plain.cpuMsPerFrame());
    std::printf("ratio player / ffmpeg rgb24:       %.2f (target <= 1.00)\n", playerPerFrame / rgb.cpuMsPerFrame());
    return 0;
}
