#include "RecordingEngine.h"

#include "FFmpegHandles.h"
#include "MicrophoneFeed.h"

#include "core/Singleton.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

#include <QFileInfo>
#include <QSize>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>

namespace {

constexpr AVRational kVideoTimeBase{1, 90000};
constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();
// Sound further than this from where its stamp puts it is moved back into place (filled or trimmed).
constexpr int64_t kAudioSlackUs = 20000;
constexpr int kSoundRate = 48000;
// Sound the microphone has not delivered this long after the picture counts as lost: silence stands in for it, so
// the file's fragments keep both streams, and what arrives for that span later is dropped.
constexpr int64_t kSoundLagUs = 1000000;
// How long the start waits for the microphone to open, and the stop for the sound of its last moments.
constexpr int kMicrophoneOpenMs = 1000;
constexpr int kLastSoundMs = 250;
// Pictures waiting for the encoder, at most: a second's worth at 1280 × 720 and 30 a second.
constexpr size_t kMostQueuedPictureBytes = size_t(1280) * 720 * 3 / 2 * 30;

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The encoder's facts for the container (an MPEG-2 stream's buffer size, for one), as the muxer reads them.
void copySideData(const AVCodecContext* encoder, AVStream* stream)
{
    for (int i = 0; i < encoder->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = encoder->coded_side_data[i];
        if (uint8_t* copy = av_stream_new_side_data(stream, data.type, data.size))
            std::memcpy(copy, data.data, data.size);
    }
}

bool isDiskFull(int code) { return code == AVERROR(ENOSPC) || code == AVERROR(EDQUOT); }

void nameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

int even(double value) { return std::max(2, int(std::lround(value)) & ~1); }

// The picture of width × height scaled into box, keeping its aspect, centred.
RecordingQuality::Placement fitInside(int width, int height, int boxWidth, int boxHeight)
{
    const double factor = std::min(double(boxWidth) / width, double(boxHeight) / height);
    RecordingQuality::Placement placed;
    placed.width = boxWidth;
    placed.height = boxHeight;
    placed.pictureWidth = std::min(boxWidth, even(width * factor));
    placed.pictureHeight = std::min(boxHeight, even(height * factor));
    placed.x = ((boxWidth - placed.pictureWidth) / 2) & ~1;
    placed.y = ((boxHeight - placed.pictureHeight) / 2) & ~1;
    return placed;
}

// The frame rates an MPEG-2 stream can carry; a source's rate is written as the nearest.
AVRational mpeg2FrameRate(double rate)
{
    static constexpr AVRational kRates[] = {{24000, 1001}, {24, 1},  {25, 1},  {30000, 1001},
                                            {30, 1},       {50, 1},  {60000, 1001}, {60, 1}};
    AVRational best = kRates[0];
    for (const AVRational& candidate : kRates)
        if (std::abs(av_q2d(candidate) - rate) < std::abs(av_q2d(best) - rate))
            best = candidate;
    return best;
}

} // namespace

RecordingQuality RecordingQuality::forPreference(int videoQuality)
{
    switch (videoQuality) {
    case 0: return {854, 480, false, 26};
    case 2: return {0, 0, false, 21};
    default: return {1280, 720, true, 23};
    }
}

RecordingQuality::Placement RecordingQuality::place(int width, int height) const
{
    if (maxWidth <= 0 || maxHeight <= 0)
        return {even(width), even(height), 0, 0, even(width), even(height)};
    if (exactSize)
        return fitInside(width, height, maxWidth & ~1, maxHeight & ~1);
    const double factor = std::min({1.0, double(maxWidth) / width, double(maxHeight) / height});
    const int w = std::max(2, int(std::lround(width * factor)) & ~1);
    const int h = std::max(2, int(std::lround(height * factor)) & ~1);
    return {w, h, 0, 0, w, h};
}

RecordingFormat RecordingFormat::forFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("m4v"))
        return {"ipod", false, true};
    if (suffix == QLatin1String("mp4"))
        return {"mp4", false, true};
    if (suffix == QLatin1String("flv"))
        return {"flv", false, false};
    if (suffix == QLatin1String("mpg") || suffix == QLatin1String("mpeg"))
        return {"vob", true, false};
    return {"mov", false, true};
}

// The pictures on their way from the grabbing thread to the encoding one, and how their stream ended.
struct RecordingEngine::Pictures {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::pair<int64_t, FFmpegPtr<AVFrame>>> queue; // wall-clock stamp, picture at the file's size
    size_t most = 30;                                           // beyond this the grabbing waits
    bool quit = false;                                          // the encoding side asks the grabbing one to end
    bool ended = false;                                         // the grabbing side has ended
    RecordingEnd end = RecordingEnd::stopped;
    QString detail;
};

// The muxer and the encoders of one file, used by the engine's thread alone.
struct RecordingEngine::Output {
    std::unique_ptr<AVFormatContext, MuxerFreer> muxer;
    FFmpegPtr<AVCodecContext> videoEncoder;
    FFmpegPtr<AVCodecContext> audioEncoder;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    RecordingQuality::Placement placement;
    std::shared_ptr<MicrophoneFeed> microphone;
    FFmpegPtr<AVAudioFifo> fifo;
    int64_t audioSamplesQueued = 0; // the sound timeline: samples put into the file's timeline so far
    int64_t audioSamplesEncoded = 0;
    int64_t lastVideoPts = kUnset;  // in the video encoder's time base
    int64_t frameDuration = 1;      // likewise
    int64_t payloadBytes = 0;
    int writeError = 0;

    // Sends one frame (null: flush) through the encoder and writes what comes out; false on a write error.
    bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
    {
        // A frame the encoder refuses is left out; only a write error ends the recording.
        if (avcodec_send_frame(encoder, frame) < 0)
            return true;
        FFmpegPtr<AVPacket> packet(av_packet_alloc());
        while (avcodec_receive_packet(encoder, packet.get()) == 0) {
            if (encoder == videoEncoder.get())
                packet->duration = frameDuration;
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (writeError)
                return false;
            payloadBytes += packet->size;
            const int written = av_interleaved_write_frame(muxer.get(), packet.get());
            const int ioError = muxer->pb ? muxer->pb->error : 0;
            if (written < 0 || ioError < 0) {
                writeError = ioError < 0 ? ioError : written;
                return false;
            }
        }
        return true;
    }

    int64_t bytes() const { return std::max<int64_t>(payloadBytes, muxer->pb ? avio_tell(muxer->pb) : 0); }

    // The end of the picture written so far, in microseconds of the file's timeline.
    int64_t pictureEndUs() const
    {
        if (lastVideoPts == kUnset)
            return 0;
        return av_rescale_q(lastVideoPts + frameDuration, videoEncoder->time_base, AV_TIME_BASE_Q);
    }

    int64_t soundEndUs() const { return audioSamplesQueued * 1000000 / kSoundRate; }

    void queueSilence(int64_t samples)
    {
        AVCodecContext* encoder = audioEncoder.get();
        while (samples > 0) {
            const int count = int(std::min<int64_t>(samples, kSoundRate / 10));
            FFmpegPtr<AVFrame> silence(av_frame_alloc());
            silence->format = encoder->sample_fmt;
            silence->nb_samples = count;
            av_channel_layout_copy(&silence->ch_layout, &encoder->ch_layout);
            if (av_frame_get_buffer(silence.get(), 0) < 0)
                return;
            av_samples_set_silence(silence->extended_data, 0, count, encoder->ch_layout.nb_channels,
                                   encoder->sample_fmt);
            queueSound(*silence, 0);
            samples -= count;
        }
    }

    // The frame's samples from skip on, in the encoder's format already.
    void queueSound(const AVFrame& sound, int skip)
    {
        const int count = sound.nb_samples - skip;
        if (count <= 0)
            return;
        const auto format = AVSampleFormat(sound.format);
        const int channels = sound.ch_layout.nb_channels;
        const int bytes = av_get_bytes_per_sample(format);
        const bool planar = av_sample_fmt_is_planar(format);
        std::vector<void*> pointers;
        for (int c = 0; c < (planar ? channels : 1); ++c)
            pointers.push_back(sound.extended_data[c] + ptrdiff_t(skip) * bytes * (planar ? 1 : channels));
        av_audio_fifo_write(fifo.get(), pointers.data(), count);
        audioSamplesQueued += count;
    }

    // Encodes whole encoder frames from the queue; with last, also what is left up to limit samples of the sound
    // timeline (the end of the picture), the rest dropped.
    bool encodeSound(bool last, int64_t limit = std::numeric_limits<int64_t>::max())
    {
        AVCodecContext* encoder = audioEncoder.get();
        const bool smallLastFrame = encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
        for (;;) {
            const int64_t left = std::min<int64_t>(av_audio_fifo_size(fifo.get()), limit - audioSamplesEncoded);
            if (left <= 0 || (left < encoder->frame_size && !last))
                break;
            const int count = int(std::min<int64_t>(left, encoder->frame_size));
            FFmpegPtr<AVFrame> sound(av_frame_alloc());
            sound->format = encoder->sample_fmt;
            sound->sample_rate = kSoundRate;
            av_channel_layout_copy(&sound->ch_layout, &encoder->ch_layout);
            // An encoder that takes only whole frames gets the last one padded with silence.
            sound->nb_samples = count < encoder->frame_size && !smallLastFrame ? encoder->frame_size : count;
            if (av_frame_get_buffer(sound.get(), 0) < 0)
                return false;
            av_samples_set_silence(sound->extended_data, 0, sound->nb_samples, encoder->ch_layout.nb_channels,
                                   encoder->sample_fmt);
            av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(sound->extended_data), count);
            sound->pts = audioSamplesEncoded;
            audioSamplesEncoded += count;
            if (!encode(encoder, audioStream, sound.get()))
                return false;
        }
        if (last)
            av_audio_fifo_reset(fifo.get());
        return true;
    }
};

std::shared_ptr<RecordingEngine> RecordingEngine::start(Settings settings,
                                                        std::shared_ptr<const RecordingInputs> inputs,
                                                        Started started, Finished finished)
{
    // The encoders' statistics are not the application's log.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        if (av_log_get_level() >= AV_LOG_INFO)
            av_log_set_level(AV_LOG_WARNING);
    });
    std::shared_ptr<RecordingEngine> engine(
        new RecordingEngine(std::move(settings), std::move(inputs), std::move(started), std::move(finished)));
    // The thread holds the engine until the file is finished, whoever else lets it go.
    engine->m_thread = std::thread([engine] {
        nameThread("ScreenRecorder");
        engine->run();
    });
    return engine;
}

RecordingEngine::RecordingEngine(Settings settings, std::shared_ptr<const RecordingInputs> inputs, Started started,
                                 Finished finished)
    : m_settings(std::move(settings))
    , m_inputs(std::move(inputs))
    , m_started(std::move(started))
    , m_finished(std::move(finished))
    , m_originUs(kUnset)
{
}

RecordingEngine::~RecordingEngine()
{
    // The last owner was the engine's own thread, at its end, or a caller after the thread let go of it.
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void RecordingEngine::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void RecordingEngine::pause()
{
    std::lock_guard guard(m_pauseLock);
    if (m_pauses.empty() || m_pauses.back().second != std::numeric_limits<int64_t>::max())
        m_pauses.emplace_back(av_gettime(), std::numeric_limits<int64_t>::max());
}

void RecordingEngine::resume()
{
    std::lock_guard guard(m_pauseLock);
    if (!m_pauses.empty() && m_pauses.back().second == std::numeric_limits<int64_t>::max())
        m_pauses.back().second = av_gettime();
}

bool RecordingEngine::isPaused() const
{
    std::lock_guard guard(m_pauseLock);
    return !m_pauses.empty() && m_pauses.back().second == std::numeric_limits<int64_t>::max();
}

void RecordingEngine::stop() { stopAt(av_gettime()); }

void RecordingEngine::stopAt(int64_t wallUs)
{
    // The earliest end asked for holds.
    int64_t current = m_stopAtUs.load();
    while (wallUs < current && !m_stopAtUs.compare_exchange_weak(current, wallUs)) {
    }
}

double RecordingEngine::elapsedSeconds() const
{
    const int64_t now = av_gettime();
    const int64_t origin = m_originUs.load();
    if (origin == kUnset)
        return 0;
    int64_t paused = 0;
    std::lock_guard guard(m_pauseLock);
    for (const auto& [from, to] : m_pauses)
        if (to > origin)
            paused += std::min(to, now) - std::max(from, origin);
    return double(now - origin - paused) / 1e6;
}

std::optional<AudioInputDevice> RecordingEngine::chooseMicrophone(const QList<AudioInputDevice>& devices,
                                                                  const QString& preferredID)
{
    for (const AudioInputDevice& device : devices)
        if (device.uniqueID == preferredID)
            return device;
    if (devices.isEmpty())
        return std::nullopt;
    return devices.first();
}

std::optional<int64_t> RecordingEngine::recordingTime(int64_t wallUs) const
{
    const int64_t origin = m_originUs.load();
    if (origin == kUnset || wallUs < origin)
        return std::nullopt;
    int64_t shift = 0;
    std::lock_guard guard(m_pauseLock);
    for (const auto& [from, to] : m_pauses) {
        if (wallUs >= from && wallUs < to)
            return std::nullopt;
        if (wallUs >= to && to > origin)
            shift += to - std::max(from, origin);
    }
    return wallUs - origin - shift;
}

void RecordingEngine::run()
{
    RecordingOutcome outcome;
    std::shared_ptr<MicrophoneFeed> microphone;
    Pictures pictures;
    std::thread taking;
    auto stopTaking = [&pictures, &taking] {
        if (!taking.joinable())
            return;
        {
            std::lock_guard guard(pictures.lock);
            pictures.quit = true;
            pictures.changed.notify_all();
        }
        taking.join();
    };
    auto finish = [this, &outcome, &microphone, &stopTaking] {
        stopTaking();
        if (microphone)
            microphone->close();
        if (outcome.end != RecordingEnd::stopped)
            VLOG_ERROR(QStringLiteral("Recording ended: ") + outcome.detail);
        if (m_finished)
            m_finished(outcome);
    };

    QString reason;
    const std::unique_ptr<ScreenSource> video = m_inputs->openScreen(&reason);
    if (!video) {
        outcome.end = RecordingEnd::noDataCaptured;
        outcome.detail = reason;
        return finish();
    }
    const RecordingFormat format = RecordingFormat::forFile(m_settings.destination);
    Output output;
    output.placement = m_settings.quality.place(video->size().width(), video->size().height());
    const double rate = video->frameRate() > 0 ? video->frameRate() : 30.0;

    // Grabbing starts at once; the pictures wait while the encoders and the microphone get ready.
    pictures.most = std::clamp<size_t>(kMostQueuedPictureBytes / (size_t(output.placement.width) *
                                                                   size_t(output.placement.height) * 3 / 2),
                                       4, 60);
    taking = std::thread([&] {
        nameThread("RecorderPicture");
        takePictures(*video, output.placement, pictures);
    });
    const AVCodec* soundCodec = nullptr;
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, 2);
    if (m_settings.microphone)
        if (const auto device = chooseMicrophone(m_inputs->audioDevices(), m_settings.microphoneID)) {
            soundCodec = avcodec_find_encoder(format.mpeg2 ? AV_CODEC_ID_MP2 : AV_CODEC_ID_AAC);
            if (soundCodec)
                microphone = MicrophoneFeed::start(m_inputs->microphone(*device), kSoundRate, stereo,
                                                   soundCodec->sample_fmts ? soundCodec->sample_fmts[0]
                                                                           : AV_SAMPLE_FMT_FLTP);
        }
    const auto microphoneDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMicrophoneOpenMs);

    auto setUpFailed = [&](int code, const QString& what) {
        outcome.end = isDiskFull(code) ? RecordingEnd::diskFull : RecordingEnd::failed;
        outcome.detail = what + QStringLiteral(": ") + avError(code);
        finish();
    };
    const QByteArray path = m_settings.destination.toUtf8();
    AVFormatContext* rawMuxer = nullptr;
    if (const int made = avformat_alloc_output_context2(&rawMuxer, nullptr, format.muxer, path.constData());
        made < 0)
        return setUpFailed(made, QStringLiteral("muxer"));
    output.muxer.reset(rawMuxer);
    const bool globalHeader = output.muxer->oformat->flags & AVFMT_GLOBALHEADER;

    const AVCodec* videoCodec = nullptr;
    if (format.mpeg2) {
        videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    } else {
        videoCodec = avcodec_find_encoder_by_name("libx264");
        if (!videoCodec)
            videoCodec = avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (!videoCodec)
        return setUpFailed(AVERROR_ENCODER_NOT_FOUND, QStringLiteral("video encoder"));
    output.videoEncoder.reset(avcodec_alloc_context3(videoCodec));
    AVCodecContext* venc = output.videoEncoder.get();
    venc->width = output.placement.width;
    venc->height = output.placement.height;
    venc->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame a second: each one closes a fragment, so a crash loses at most the last second.
    venc->gop_size = std::max(1, int(std::lround(rate)));
    venc->max_b_frames = 0;
    if (globalHeader)
        venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* videoOptions = nullptr;
    if (format.mpeg2) {
        // MPEG-2 carries a fixed frame rate: one frame per tick of it.
        venc->framerate = mpeg2FrameRate(rate);
        venc->time_base = av_inv_q(venc->framerate);
        venc->bit_rate = int64_t(0.2 * venc->width * venc->height * av_q2d(venc->framerate));
        // Peaks are bounded, so the program stream's fixed multiplex rate (twice the average) carries them.
        venc->rc_max_rate = 2 * venc->bit_rate;
        venc->rc_buffer_size = int(std::min<int64_t>(venc->rc_max_rate, 9781248));
        output.frameDuration = 1;
    } else {
        venc->framerate = av_d2q(rate, 1000);
        venc->time_base = kVideoTimeBase;
        output.frameDuration = std::max<int64_t>(1, std::llround(90000.0 / rate));
        av_dict_set(&videoOptions, "preset", "superfast", 0);
        av_dict_set(&videoOptions, "tune", "zerolatency", 0);
        av_dict_set_int(&videoOptions, "crf", m_settings.quality.crf, 0);
    }
    const int videoOpened = avcodec_open2(venc, videoCodec, &videoOptions);
    av_dict_free(&videoOptions);
    if (videoOpened < 0)
        return setUpFailed(videoOpened, QStringLiteral("video encoder"));
    output.videoStream = avformat_new_stream(output.muxer.get(), nullptr);
    avcodec_parameters_from_context(output.videoStream->codecpar, venc);
    copySideData(venc, output.videoStream);
    output.videoStream->time_base = venc->time_base;

    if (microphone) {
        output.audioEncoder.reset(avcodec_alloc_context3(soundCodec));
        AVCodecContext* aenc = output.audioEncoder.get();
        if (aenc) {
            aenc->sample_fmt = soundCodec->sample_fmts ? soundCodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
            aenc->sample_rate = kSoundRate;
            av_channel_layout_copy(&aenc->ch_layout, &stereo);
            aenc->bit_rate = format.mpeg2 ? 192000 : 128000;
            aenc->time_base = AVRational{1, kSoundRate};
            if (globalHeader)
                aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(
            microphoneDeadline - std::chrono::steady_clock::now());
        if (!aenc || avcodec_open2(aenc, soundCodec, nullptr) < 0) {
            VLOG_WARNING(QStringLiteral("Recording without microphone: no sound encoder"));
            output.audioEncoder.reset();
        } else if (microphone->waitUntilOpened(std::max(0, int(waitMs.count()))) == MicrophoneFeed::State::failed) {
            // A device that refuses at once leaves the file without sound; one that takes long gets a sound track
            // that is silent until it delivers.
            output.audioEncoder.reset();
        }
        if (output.audioEncoder) {
            AVCodecContext* opened = output.audioEncoder.get();
            output.audioStream = avformat_new_stream(output.muxer.get(), nullptr);
            avcodec_parameters_from_context(output.audioStream->codecpar, opened);
            output.audioStream->time_base = opened->time_base;
            output.fifo.reset(
                av_audio_fifo_alloc(opened->sample_fmt, opened->ch_layout.nb_channels, opened->frame_size));
            output.microphone = microphone;
        } else {
            microphone->close();
            microphone.reset();
        }
    }
    av_channel_layout_uninit(&stereo);

    if (const int opened = avio_open(&output.muxer->pb, path.constData(), AVIO_FLAG_WRITE); opened < 0)
        return setUpFailed(opened, QStringLiteral("open ") + m_settings.destination);
    AVDictionary* muxOptions = nullptr;
    if (format.fragmented)
        av_dict_set(&muxOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    if (format.mpeg2)
        av_dict_set_int(&muxOptions, "muxrate", 2 * (venc->rc_max_rate + 192000), 0);
    av_dict_set(&muxOptions, "flush_packets", "1", 0);
    const int header = avformat_write_header(output.muxer.get(), &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0)
        return setUpFailed(header, QStringLiteral("write ") + m_settings.destination);
    outcome.fileWritten = true;

    encodePictures(output, pictures, outcome);
    stopTaking();
    if (output.audioEncoder && !output.writeError)
        finishSound(output);
    if (microphone)
        microphone->close();

    // Finalise: drain the encoders, then the muxer writes its index.
    if (output.audioEncoder && !output.writeError)
        output.encode(output.audioEncoder.get(), output.audioStream, nullptr);
    if (!output.writeError)
        output.encode(output.videoEncoder.get(), output.videoStream, nullptr);
    int trailer = av_write_trailer(output.muxer.get());
    if (trailer >= 0 && output.muxer->pb) {
        avio_flush(output.muxer->pb);
        trailer = output.muxer->pb->error;
    }
    if (!output.writeError && trailer < 0)
        output.writeError = trailer;
    if (output.writeError) {
        outcome.end = isDiskFull(output.writeError) ? RecordingEnd::diskFull : RecordingEnd::failed;
        outcome.detail = QStringLiteral("write ") + m_settings.destination + QStringLiteral(": ") +
                         avError(output.writeError);
    }
    output.muxer.reset();
    finish();
}

void RecordingEngine::takePictures(ScreenSource& video, RecordingQuality::Placement place, Pictures& pictures)
{
    const int width = place.width;
    const int height = place.height;
    QSize sourceSize = video.size();
    FFmpegPtr<SwsContext> scaler;
    bool anyFrame = false;
    auto end = [&pictures](RecordingEnd reason, const QString& detail) {
        std::lock_guard guard(pictures.lock);
        pictures.end = reason;
        pictures.detail = detail;
        pictures.ended = true;
        pictures.changed.notify_all();
    };
    for (;;) {
        bool quit = false;
        {
            std::lock_guard guard(pictures.lock);
            quit = pictures.quit;
        }
        if (quit)
            return end(RecordingEnd::stopped, {});
        int64_t wallUs = 0;
        AVFrame* frame = video.next(&wallUs);
        if (!frame) {
            if (!anyFrame)
                return end(RecordingEnd::noDataCaptured, QStringLiteral("no picture captured: ") + video.error());
            if (!video.error().isEmpty())
                return end(RecordingEnd::failed, QStringLiteral("screen capture: ") + video.error());
            return end(RecordingEnd::stopped, {});
        }
        if (wallUs >= m_stopAtUs.load())
            return end(RecordingEnd::stopped, {});
        if (!anyFrame) {
            anyFrame = true;
            m_originUs = wallUs;
            if (m_started)
                m_started();
        }
        if (QSize(frame->width, frame->height) != sourceSize) {
            // The display changed its size: the picture keeps the file's size and its own aspect.
            sourceSize = QSize(frame->width, frame->height);
            place = fitInside(frame->width, frame->height, width, height);
        }
        scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height, AVPixelFormat(frame->format),
                                          place.pictureWidth, place.pictureHeight, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                          nullptr, nullptr, nullptr));
        FFmpegPtr<AVFrame> picture(av_frame_alloc());
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = width;
        picture->height = height;
        if (!scaler || av_frame_get_buffer(picture.get(), 0) < 0)
            continue;
        if (place.pictureWidth != width || place.pictureHeight != height) {
            // Black bars around a picture of another aspect.
            const ptrdiff_t linesizes[4] = {picture->linesize[0], picture->linesize[1], picture->linesize[2], 0};
            av_image_fill_black(picture->data, linesizes, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, width, height);
        }
        uint8_t* planes[4] = {picture->data[0] + ptrdiff_t(place.y) * picture->linesize[0] + place.x,
                              picture->data[1] + ptrdiff_t(place.y / 2) * picture->linesize[1] + place.x / 2,
                              picture->data[2] + ptrdiff_t(place.y / 2) * picture->linesize[2] + place.x / 2,
                              nullptr};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, picture->linesize);

        // An encoder that falls far behind holds the grabbing up rather than take the memory of more pictures: a
        // device then grabs late and the picture stands still for a moment; an unpaced source simply waits.
        std::unique_lock guard(pictures.lock);
        pictures.changed.wait(guard, [&pictures] {
            return pictures.queue.size() < pictures.most || pictures.quit;
        });
        pictures.queue.emplace_back(wallUs, std::move(picture));
        pictures.changed.notify_all();
    }
}

void RecordingEngine::encodePictures(Output& output, Pictures& pictures, RecordingOutcome& outcome)
{
    AVCodecContext* encoder = output.videoEncoder.get();
    auto quit = [&pictures] {
        std::lock_guard guard(pictures.lock);
        pictures.quit = true;
        pictures.changed.notify_all();
    };
    for (;;) {
        int64_t wallUs = 0;
        FFmpegPtr<AVFrame> picture;
        bool ended = false;
        {
            std::unique_lock guard(pictures.lock);
            pictures.changed.wait_for(guard, std::chrono::milliseconds(50),
                                      [&pictures] { return !pictures.queue.empty() || pictures.ended; });
            if (!pictures.queue.empty()) {
                wallUs = pictures.queue.front().first;
                picture = std::move(pictures.queue.front().second);
                pictures.queue.pop_front();
                pictures.changed.notify_all();
            } else if (pictures.ended) {
                ended = true;
                if (outcome.end == RecordingEnd::stopped) {
                    outcome.end = pictures.end;
                    outcome.detail = pictures.detail;
                }
            }
        }
        if (ended)
            return;
        if (!picture) {
            // No picture for a while: the sound still goes on.
            if (output.audioEncoder)
                placeSound(output, output.pictureEndUs());
            continue;
        }
        if (wallUs >= m_stopAtUs.load())
            continue;
        const std::optional<int64_t> at = recordingTime(wallUs);
        if (!at) {
            // Paused: the microphone's sound of this span is dropped as it comes.
            if (output.audioEncoder)
                output.microphone->take();
            continue;
        }
        if (*at >= m_settings.limits.maxDurationUs) {
            outcome.end = RecordingEnd::maximumDuration;
            outcome.detail = QStringLiteral("maximum duration reached");
            stopAt(wallUs);
            quit();
            continue;
        }
        const int64_t pts = av_rescale_q(*at, AV_TIME_BASE_Q, encoder->time_base);
        if (output.lastVideoPts != kUnset && 2 * (pts - output.lastVideoPts) < output.frameDuration)
            continue;
        picture->pts = pts;
        output.lastVideoPts = pts;
        if (!output.encode(encoder, output.videoStream, picture.get())) {
            stopAt(wallUs);
            quit();
            continue;
        }
        if (output.audioEncoder)
            placeSound(output, *at);
        if (output.bytes() >= m_settings.limits.maxBytes && outcome.end == RecordingEnd::stopped) {
            outcome.end = RecordingEnd::maximumFileSize;
            outcome.detail = QStringLiteral("maximum file size reached");
            stopAt(wallUs + 1);
            quit();
        }
    }
}

void RecordingEngine::placeSound(Output& output, int64_t pictureUs)
{
    const int64_t slackSamples = kAudioSlackUs * kSoundRate / 1000000;
    const int64_t stopAt = m_stopAtUs.load();
    for (const MicrophoneFeed::Chunk& chunk : output.microphone->take()) {
        if (chunk.wallUs >= stopAt)
            continue;
        const std::optional<int64_t> at = recordingTime(chunk.wallUs);
        if (!at)
            continue;
        const int64_t expected = av_rescale(*at, kSoundRate, 1000000);
        int64_t skip = 0;
        if (expected - output.audioSamplesQueued > slackSamples) {
            // The microphone lost sound (or started late): silence keeps the timeline.
            output.queueSilence(expected - output.audioSamplesQueued);
        } else if (output.audioSamplesQueued - expected > slackSamples) {
            // The microphone runs ahead of the picture, or sound arrives for a span already filled: drop what
            // overlaps.
            skip = std::min<int64_t>(chunk.sound->nb_samples, output.audioSamplesQueued - expected);
        }
        output.queueSound(*chunk.sound, int(skip));
    }
    // A microphone that gives nothing for long is not waited for.
    if (pictureUs - output.soundEndUs() > kSoundLagUs)
        output.queueSilence(av_rescale(pictureUs - kSoundLagUs, kSoundRate, 1000000) - output.audioSamplesQueued);
    output.encodeSound(false);
}

void RecordingEngine::finishSound(Output& output)
{
    const int64_t endUs = output.pictureEndUs();
    // A healthy microphone delivers the last moments a little after they were captured.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLastSoundMs);
    for (;;) {
        placeSound(output, 0);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (output.soundEndUs() >= endUs || left.count() <= 0 || !output.microphone->waitForSound(int(left.count())))
            break;
    }
    const int64_t endSamples = av_rescale(endUs, kSoundRate, 1000000);
    if (output.audioSamplesQueued < endSamples)
        output.queueSilence(endSamples - output.audioSamplesQueued);
    output.encodeSound(true, endSamples);
}
