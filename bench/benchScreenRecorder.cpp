// Screen recorder: CPU per recorded second at 1080p30 (target: at most one core) and the drift of sound against
// picture at the end of a long recording from a microphone that loses buffers (target: at most 40 ms).
// Sources are FFmpeg's synthetic ones, run as fast as they can be made; the CPU of making the 1080p picture is
// measured on its own and taken off.
//   benchScreenRecorder [--cpu-seconds N] [--drift-seconds N]
#include "recording/CaptureInputReader.h"
#include "recording/RecordingEngine.h"
#include "capture/SyntheticRecordingInputs.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <future>

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

RecordingOutcome recordUntilSourcesEnd(const std::shared_ptr<SyntheticRecordingInputs>& inputs, const QString& file,
                                       int quality)
{
    RecordingEngine::Settings settings;
    settings.destination = file;
    settings.quality = RecordingQuality::forPreference(quality);
    settings.microphone = true;
    std::promise<RecordingOutcome> done;
    auto engine = RecordingEngine::start(settings, inputs, {},
                                         [&done](const RecordingOutcome& outcome) { done.set_value(outcome); });
    return done.get_future().get();
}

// The end of each stream's last packet, in seconds.
bool streamEnds(const QString& file, double* video, double* sound)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(format, nullptr);
    *video = *sound = 0;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        const double end = double(packet->pts + packet->duration) * av_q2d(stream->time_base);
        double& slot = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? *video : *sound;
        slot = std::max(slot, end);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    double cpuSeconds = 20;
    double driftSeconds = 600;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--cpu-seconds"))
            cpuSeconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--drift-seconds"))
            driftSeconds = std::atof(argv[++i]);
    }
    QTemporaryDir folder;

    // What the synthetic 1080p picture costs to make and decode, without any recording.
    auto hd = std::make_shared<SyntheticRecordingInputs>();
    hd->videoSize = QStringLiteral("1920x1080");
    hd->realTime = false;
    hd->seconds = cpuSeconds;
    double cpu0 = processCpuSeconds();
    {
        CaptureInputReader reader;
        if (!reader.open(*hd->screen(), CaptureInputReader::Media::video, nullptr)) {
            std::fprintf(stderr, "cannot open the synthetic source\n");
            return 1;
        }
        int64_t stamp = 0;
        while (reader.next(&stamp)) {
        }
    }
    const double sourceCpu = processCpuSeconds() - cpu0;

    cpu0 = processCpuSeconds();
    const double wall0 = wallSeconds();
    const QString hdFile = folder.filePath(QStringLiteral("hd.mov"));
    const RecordingOutcome hdOutcome = recordUntilSourcesEnd(hd, hdFile, 2);
    const double recordCpu = processCpuSeconds() - cpu0;
    const double recordWall = wallSeconds() - wall0;
    double hdVideo = 0, hdSound = 0;
    streamEnds(hdFile, &hdVideo, &hdSound);
    const double perSecond = (recordCpu - sourceCpu) / std::max(hdVideo, 1e-9);
    std::printf("recording 1080p30 H.264 + AAC, %.0f s recorded in %.1f s (%s)\n", hdVideo, recordWall,
                hdOutcome.end == RecordingEnd::stopped ? "ok" : qPrintable(hdOutcome.detail));
    std::printf("  CPU per recorded second: %.3f core-seconds (source alone %.3f, total %.3f); target <= 1.0 -> %s\n",
                perSecond, sourceCpu / std::max(hdVideo, 1e-9), recordCpu / std::max(hdVideo, 1e-9),
                perSecond <= 1.0 ? "met" : "MISSED");

    auto lossy = std::make_shared<SyntheticRecordingInputs>();
    lossy->realTime = false;
    lossy->seconds = driftSeconds;
    lossy->dropEveryNthChunk = 50; // 2 % of the sound never arrives
    const QString longFile = folder.filePath(QStringLiteral("long.mov"));
    const RecordingOutcome longOutcome = recordUntilSourcesEnd(lossy, longFile, 0);
    double video = 0, sound = 0;
    streamEnds(longFile, &video, &sound);
    const double driftMs = std::fabs(sound - video) * 1000;
    std::printf("synthetic recording of %.0f s from a microphone losing 2 %% of its buffers (%s)\n", video,
                longOutcome.end == RecordingEnd::stopped ? "ok" : qPrintable(longOutcome.detail));
    std::printf("  sound ends at %.3f s, picture at %.3f s: drift %.1f ms; target <= 40 ms -> %s\n", sound, video,
                driftMs, driftMs <= 40 ? "met" : "MISSED");
    return 0;
}
