// How old a live picture is when it reaches its receiver: the loopback RTSP peer stamps each picture with the moment
// it was made; the benchmark reads the stamp back from every picture the stream player hands to its receiver (the
// tile's place) and from every picture of a plain decode loop on the same libraries (read, decode, convert, nothing
// else), and prints p50/p99 of (received - made) for both, and the age of the first picture after each opening.
// Targets: player p99 <= plain loop p99 + 5 ms; the first picture handed on no older than 100 ms.
#include "BenchSupport.h"

#include "camera/wifi/RTSPPlayer.h"
#include "core/Paths.h"
#include "peers/FrameStamp.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kOpenings = 3;

struct Ages {
    std::optional<double> firstMs;
    std::vector<double> steadyMs;  // pictures received after the first second
    int unreadable = 0;
};

struct StampReader : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage& image) override
    {
        const std::optional<FrameStamp> stamp = FrameStamp::read(image);
        if (!stamp) {
            ++ages.unreadable;
            return;
        }
        const double age = stamp->ageMs();
        if (!ages.firstMs) {
            ages.firstMs = age;
            sinceFirst.start();
        } else if (sinceFirst.elapsed() >= 1000) {
            ages.steadyMs.push_back(age);
        }
    }
    Ages ages;
    QElapsedTimer sinceFirst;
};

// The same libraries with nothing in between: open and probe with the player's demuxer options (so both start
// from the same backlog), then read, decode and convert each picture as it comes.
Ages plainLoop(const QString& url, int seconds)
{
    Ages ages;
    AVFormatContext* input = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "max_delay", "500000", 0);
    av_dict_set(&options, "buffer_size", "1024000", 0);
    av_dict_set(&options, "fpsprobesize", "0", 0);
    const int opened = avformat_open_input(&input, url.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened != 0 || avformat_find_stream_info(input, nullptr) < 0)
        return ages;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, input->streams[stream]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    QImage picture;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceFirst;
    while (clock.elapsed() < seconds * 1000 && av_read_frame(input, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder, packet) >= 0) {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                              frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR,
                                              nullptr, nullptr, nullptr);
                if (picture.size() != QSize(frame->width, frame->height))
                    picture = QImage(frame->width, frame->height, QImage::Format_RGB32);
                uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
                const int strides[4] = {int(picture.bytesPerLine()), 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                av_frame_unref(frame);
                const std::optional<FrameStamp> stamp = FrameStamp::read(picture);
                if (!stamp) {
                    ++ages.unreadable;
                    continue;
                }
                if (!ages.firstMs) {
                    ages.firstMs = stamp->ageMs();
                    sinceFirst.start();
                } else if (sinceFirst.elapsed() >= 1000) {
                    ages.steadyMs.push_back(stamp->ageMs());
                }
            }
        }
        av_packet_unref(packet);
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    return ages;
}

// One opening of the player as the application does it: opened off the main thread, played when it answers.
Ages playerRun(const QString& url, int seconds)
{
    StampReader reader;
    RTSPPlayer player;
    player.setBufferDelegate(&reader);
    bool answered = false;
    player.initialCodec(url, true, [&](bool opened) {
        answered = true;
        if (opened)
            player.playVideo();
    });
    bench::waitEvents(seconds * 1000);
    player.stopVideo();
    bench::waitEvents(100);
    player.uninitialWithVideo();
    bench::waitEvents(100);
    return answered ? reader.ages : Ages{};
}

void printAges(const char* name, const Ages& ages)
{
    std::printf("%-12s first %6.1f ms   p50 %6.1f ms   p99 %6.1f ms   (%zu pictures after the first second%s)\n",
                name, ages.firstMs.value_or(-1), bench::percentile(ages.steadyMs, 0.5),
                bench::percentile(ages.steadyMs, 0.99), ages.steadyMs.size(),
                ages.unreadable ? ", some stamps unreadable" : "");
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Paths::setHomeOverride(home.path());
    const int seconds = argc > 1 ? std::max(3, atoi(argv[1])) : 6;

    RtspTestServer server(bench::movingDetailedStream());
    if (!server.start()) {
        std::fprintf(stderr, "the loopback RTSP server did not start\n");
        return 1;
    }
    // The shared stream starts with the first client; let it run before anything is measured.
    bench::waitEvents(1000);

    std::printf("age of pictures at the receiver, moving detailed 1080p30 stream, %d s per opening\n", seconds);
    Ages plainAll;
    Ages playerAll;
    double worstFirstPlayer = 0;
    for (int i = 0; i < kOpenings; ++i) {
        const Ages plain = plainLoop(server.url(), seconds);
        const Ages played = playerRun(server.url(), seconds);
        printAges("plain loop", plain);
        printAges("player", played);
        plainAll.steadyMs.insert(plainAll.steadyMs.end(), plain.steadyMs.begin(), plain.steadyMs.end());
        playerAll.steadyMs.insert(playerAll.steadyMs.end(), played.steadyMs.begin(), played.steadyMs.end());
        if (!played.firstMs || !plain.firstMs) {
            std::fprintf(stderr, "no stamped picture arrived\n");
            return 1;
        }
        worstFirstPlayer = std::max(worstFirstPlayer, *played.firstMs);
    }
    const double plainP99 = bench::percentile(plainAll.steadyMs, 0.99);
    const double playerP99 = bench::percentile(playerAll.steadyMs, 0.99);
    std::printf("all openings: plain loop p50 %.1f p99 %.1f ms; player p50 %.1f p99 %.1f ms\n",
                bench::percentile(plainAll.steadyMs, 0.5), plainP99, bench::percentile(playerAll.steadyMs, 0.5),
                playerP99);
    std::printf("player p99 - plain loop p99: %+.1f ms (target <= +5.0)\n", playerP99 - plainP99);
    std::printf("oldest first picture of the player: %.1f ms (target <= 100)\n", worstFirstPlayer);
    return 0;
}
