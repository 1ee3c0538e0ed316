// Frames per second and CPU time per frame of the USB capture player's conversion path on 1080p motion JPEG,
// the format USB cameras send at full HD: JPEG decoding and conversion to the tiles' 32-bit BGRA, once at the
// camera's size, once scaled to 720p and once at the size one tile of a four-tile split draws it (960x540, the
// picture the tile asks the player for). The frames are made with the ffmpeg tool unless a file is given.
// Target: at least 30 frames per second at 1080p on one core (a 30 fps camera's pace).
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "camera/usb/FrameConverter.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kPasses = 5;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool makeFrames(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                  QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=1920x1080:rate=30"), QStringLiteral("-frames:v"), QStringLiteral("60"),
                  QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-q:v"), QStringLiteral("3"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuvj422p"), QStringLiteral("-f"), QStringLiteral("mjpeg"),
                  QStringLiteral("-y"), path});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// One JPEG per packet, as the camera delivers one per buffer.
std::vector<QByteArray> readFrames(const QString& path, int* width, int* height)
{
    std::vector<QByteArray> frames;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return frames;
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->nb_streams > 0) {
        *width = context->streams[0]->codecpar->width;
        *height = context->streams[0]->codecpar->height;
    }
    AVPacket* packet = av_packet_alloc();
    while (packet && av_read_frame(context, packet) >= 0) {
        frames.emplace_back(reinterpret_cast<const char*>(packet->data), packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return frames;
}

struct Result {
    double framesPerSecond = 0;
    double cpuMsPerFrame = 0;
    int converted = 0;
};

Result run(const std::vector<QByteArray>& frames, int width, int height, const QSize& outputSize,
           const QSize& pictureSizeWanted = {})
{
    FrameConverter converter;
    Result result;
    QImage held;
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    for (int pass = 0; pass < kPasses; ++pass) {
        for (const QByteArray& bytes : frames) {
            const RawFrame frame{kPixelFormatMJPEG, width, height, 0, reinterpret_cast<const uchar*>(bytes.constData()),
                                 std::size_t(bytes.size())};
            // The tile holds each frame until the next one arrives, as the display does.
            held = converter.convert(frame, outputSize, pictureSizeWanted);
            if (!held.isNull())
                ++result.converted;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = cpuSeconds() - cpuStart;
    if (result.converted > 0) {
        result.framesPerSecond = result.converted / wall;
        result.cpuMsPerFrame = cpu * 1000.0 / result.converted;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("frames.mjpeg"));
    if (argc <= 1 && !makeFrames(path))
        return 1;

    int width = 0;
    int height = 0;
    const std::vector<QByteArray> frames = readFrames(path, &width, &height);
    if (frames.empty() || width <= 0 || height <= 0) {
        std::fprintf(stderr, "no motion JPEG frames in %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%zu motion JPEG frames of %dx%d, %d passes\n", frames.size(), width, height, kPasses);

    run(frames, width, height, QSize());  // warm the decoder and caches
    const Result full = run(frames, width, height, QSize());
    const Result scaled = run(frames, width, height, QSize(1280, 720));
    const Result tile = run(frames, width, height, QSize(), QSize(960, 540));
    const std::size_t expected = frames.size() * kPasses;
    std::printf("to BGRA %dx%d:   %7.1f frames/s  %6.2f ms CPU per frame  (%d of %zu converted)\n", width, height,
                full.framesPerSecond, full.cpuMsPerFrame, full.converted, expected);
    std::printf("to BGRA 1280x720:  %7.1f frames/s  %6.2f ms CPU per frame  (%d of %zu converted)\n",
                scaled.framesPerSecond, scaled.cpuMsPerFrame, scaled.converted, expected);
    std::printf("to a 960x540 tile: %7.1f frames/s  %6.2f ms CPU per frame  (%d of %zu converted)  %.2fx full size\n",
                tile.framesPerSecond, tile.cpuMsPerFrame, tile.converted, expected,
                full.cpuMsPerFrame > 0 ? tile.cpuMsPerFrame / full.cpuMsPerFrame : 0.0);
    const bool met = full.framesPerSecond >= 30.0 && full.converted == int(expected);
    std::printf("target: >= 30 frames/s at the camera's size: %s\n", met ? "met" : "NOT met");
    return met ? 0 : 2;
}
