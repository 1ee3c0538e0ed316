/*
 * Records the screen and an optional microphone into one MP4 file. start() launches a detached
 * thread on which run() opens the inputs, sets up encoders and muxer, and then reads pictures in
 * recordVideo() while a second thread reads sound in recordAudio(). Both place their captures with
 * recordingTime(), which counts from the first picture and leaves pauses out, and both write
 * through Output::encode(). When the picture loop returns, for whatever reason, run() stops and
 * joins the sound thread, drains the encoders, writes the trailer and reports the outcome.
 */
#include "RecordingEngine.h"

#include "CaptureInputReader.h"
#include "FFmpegHandles.h"

#include "core/Singleton.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libavutil/time.h>
#include <libswscale/swscale.h>
}

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr AVRational kVideoTimeBase{1, 90000};
// The lowest 64-bit value marks "not set yet", because 0 is a valid time stamp in the file.
constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();
// Sound further than this from where its stamp puts it is moved back into place (filled or trimmed).
constexpr int64_t kAudioSlackUs = 20000;

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The picture size inside the quality's box, keeping the display's aspect, in even numbers as 4:2:0 needs.
std::pair<int, int> scaledSize(int width, int height, const RecordingQuality& quality)
{
    // The factor is capped at 1, so a small display is not enlarged. A 1920x1080 display in the
    // 854x480 box gets the factor 480/1080 = 0.444, which gives 853x480; clearing the lowest bit
    // makes that 852x480.
    double factor = 1.0;
    if (quality.maxWidth > 0 && quality.maxHeight > 0)
        factor = std::min({1.0, double(quality.maxWidth) / width, double(quality.maxHeight) / height});
    const int w = std::max(2, int(std::lround(width * factor)) & ~1);
    const int h = std::max(2, int(std::lround(height * factor)) & ~1);
    return {w, h};
}

// One sample of any packed or planar PCM layout, as a float.
float sampleAt(const AVFrame* frame, AVSampleFormat format, int channels, int channel, int index)
{
    const bool planar = av_sample_fmt_is_planar(format);
    const uint8_t* base = planar ? frame->extended_data[channel] : frame->extended_data[0];
    // Planar sound has one plane per channel, packed sound interleaves the channels in the first
    // plane: in packed stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
    const int at = planar ? index : index * channels + channel;
    switch (av_get_packed_sample_fmt(format)) {
    // Unsigned 8-bit sound is centred on 128, so that is taken off before scaling to -1..1.
    // Formats without a case here come out as silence.
    case AV_SAMPLE_FMT_U8: return (reinterpret_cast<const uint8_t*>(base)[at] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(base)[at] / 32768.0f;
    case AV_SAMPLE_FMT_S32: return float(reinterpret_cast<const int32_t*>(base)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(base)[at];
    case AV_SAMPLE_FMT_DBL: return float(reinterpret_cast<const double*>(base)[at]);
    default: return 0.0f;
    }
}

// A used-up disk quota counts as a full disk too.
bool isDiskFull(int code) { return code == AVERROR(ENOSPC) || code == AVERROR(EDQUOT); }

// Linux takes at most 15 characters for a thread name; a longer one is refused and the thread
// keeps its old name.
void nameThread(const char* name) { pthread_setname_np(pthread_self(), name); }

} // namespace

// Values other than 0 and 2 get the middle quality, so an unknown preference still records. A
// lower crf means better quality and larger files.
RecordingQuality RecordingQuality::forPreference(int videoQuality)
{
    switch (videoQuality) {
    case 0: return {854, 480, 26};
    case 2: return {0, 0, 21};
    default: return {1280, 720, 23};
    }
}

// The muxer and the encoders of one file. Packets of both threads meet in write(), under the lock.
struct RecordingEngine::Output {
    std::unique_ptr<AVFormatContext, MuxerFreer> muxer;
    FFmpegPtr<AVCodecContext> videoEncoder;
    FFmpegPtr<AVCodecContext> audioEncoder;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    FFmpegPtr<SwsContext> scaler;
    FFmpegPtr<AVFrame> picture;
    FFmpegPtr<AVAudioFifo> fifo;
    FFmpegPtr<AVFrame> sound;
    int64_t audioSamplesQueued = 0; // the sound timeline: samples put into the file's timeline so far
    // Also the time stamp of the next sound frame. It trails audioSamplesQueued by the samples
    // that still wait in the fifo.
    int64_t audioSamplesEncoded = 0;
    int64_t lastVideoPts = kUnset;
    // In 90 kHz ticks: 90000 / 30 = 3000 for 30 pictures a second. run() replaces it with the
    // source's own rate.
    int64_t frameDuration = 3000;
    // Guards the muxer, payloadBytes and writeError while both threads run. The encoders need no
    // lock, as each is used by one thread at a time.
    std::mutex lock;
    int64_t payloadBytes = 0;
    int writeError = 0;

    // Sends one frame (null: flush) through the encoder and writes what comes out; false on a write error.
    bool encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
    {
        // A frame the encoder refuses is left out; only a write error ends the recording.
        if (avcodec_send_frame(encoder, frame) < 0)
            return true;
        // One packet serves the whole loop, because av_interleaved_write_frame takes over its data
        // and leaves it blank.
        FFmpegPtr<AVPacket> packet(av_packet_alloc());
        while (avcodec_receive_packet(encoder, packet.get()) == 0) {
            // The duration is in encoder ticks, so it has to be set before the rescaling below
            // converts it along with the stamps.
            if (encoder == videoEncoder.get())
                packet->duration = frameDuration;
            // avformat_write_header may change a stream's time base, so the stamps are converted
            // to the one in force now.
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Taken per packet and after encoding, so one thread's compression does not hold up
            // the other.
            std::lock_guard guard(lock);
            // An error met by one thread ends the other one at its next packet.
            if (writeError)
                return false;
            payloadBytes += packet->size;
            const int written = av_interleaved_write_frame(muxer.get(), packet.get());
            // Output is buffered, so a failed disk write can show up in the I/O context although
            // the muxer call itself succeeded.
            const int ioError = muxer->pb ? muxer->pb->error : 0;
            if (written < 0 || ioError < 0) {
                writeError = ioError < 0 ? ioError : written;
                return false;
            }
        }
        return true;
    }

    int64_t bytes()
    {
        std::lock_guard guard(lock);
        // The muxer holds packets back until a fragment is complete, so the file position lags
        // behind the payload; the payload in turn leaves out the container's own bytes. The larger
        // of the two is the better measure for the size limit.
        return std::max<int64_t>(payloadBytes, muxer->pb ? avio_tell(muxer->pb) : 0);
    }
};

std::shared_ptr<RecordingEngine> RecordingEngine::start(Settings settings,
                                                        std::shared_ptr<const RecordingInputs> inputs,
                                                        Started started, Finished finished)
{
    // The encoders' statistics are not the application's log.
    static std::once_flag quiet;
    // The level is global to the process, so it is set once, and a level already quieter than this
    // is kept.
    std::call_once(quiet, [] {
        if (av_log_get_level() >= AV_LOG_INFO)
            av_log_set_level(AV_LOG_WARNING);
    });
    std::shared_ptr<RecordingEngine> engine(
        new RecordingEngine(std::move(settings), std::move(inputs), std::move(started), std::move(finished)));
    // The lambda's shared pointer keeps the engine alive until run() returns, so the caller may
    // drop its own at any time.
    std::thread([engine] {
        nameThread("ScreenRecorder");
        engine->run();
    }).detach();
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

RecordingEngine::~RecordingEngine() = default;

// Opens a span without an end. A second pause() while one is open changes nothing, so spans do not
// overlap and only the last can be open.
void RecordingEngine::pause()
{
    std::lock_guard guard(m_pauseLock);
    if (m_pauses.empty() || m_pauses.back().second != std::numeric_limits<int64_t>::max())
        m_pauses.emplace_back(av_gettime(), std::numeric_limits<int64_t>::max());
}

// Closes the open span; without one it does nothing.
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

void RecordingEngine::stop()
{
    int64_t unset = std::numeric_limits<int64_t>::max();
    // Only the first stop() sets the moment; later calls find the value changed and leave it. The
    // loops compare it with the stamps of their captures, so material captured earlier but read
    // later is still recorded.
    m_stopAtUs.compare_exchange_strong(unset, av_gettime());
}

double RecordingEngine::elapsedSeconds() const
{
    const int64_t now = av_gettime();
    const int64_t origin = m_originUs.load();
    if (origin == kUnset)
        return 0;
    int64_t paused = 0;
    std::lock_guard guard(m_pauseLock);
    // A pause counts only from the first picture on, and an open one counts up to now, which makes
    // the clock stand still. With the first picture at 10 s, a pause from 12 s to 15 s and now at
    // 20 s, the result is 20 - 10 - 3 = 7 s.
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

// With the first picture at 10 s and a pause from 12 s to 15 s, a stamp of 11 s lands at 1 s, 13 s
// gives none, and 16 s lands at 3 s. A stamp exactly at the pause's start is dropped, one exactly
// at its end is kept. Before the first picture there is no origin, so early sound gives none as
// well.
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

// Each way out calls finish() once, so the caller hears of failed starts too. The screen is
// required; a microphone that is absent or unusable only leaves the sound out.
void RecordingEngine::run()
{
    RecordingOutcome outcome;
    auto finish = [this, &outcome] {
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
    std::unique_ptr<CaptureInputReader> audio;
    if (m_settings.microphone) {
        if (const auto device = chooseMicrophone(m_inputs->audioDevices(), m_settings.microphoneID)) {
            audio = std::make_unique<CaptureInputReader>();
            // A microphone that cannot be opened leaves the recording silent.
            if (!audio->open(m_inputs->microphone(*device), CaptureInputReader::Media::audio, &reason)) {
                VLOG_WARNING(QStringLiteral("Recording without microphone: ") + reason);
                audio.reset();
            }
        }
    }

    Output output;
    const auto [width, height] = scaledSize(video->size().width(), video->size().height(), m_settings.quality);
    const double rate = video->frameRate() > 0 ? video->frameRate() : 30.0;
    // A source that reports no rate counts as 30 pictures a second. At 60 the duration is 90000 /
    // 60 = 1500 ticks; the lower bound of 1 keeps it from rounding to zero.
    output.frameDuration = std::max<int64_t>(1, std::llround(90000.0 / rate));

    auto setUpFailed = [&](int code, const QString& what) {
        outcome.end = isDiskFull(code) ? RecordingEnd::diskFull : RecordingEnd::failed;
        outcome.detail = what + QStringLiteral(": ") + avError(code);
        finish();
    };
    const QByteArray path = m_settings.destination.toUtf8();
    AVFormatContext* rawMuxer = nullptr;
    // The format is named outright, so the destination's file extension does not decide it.
    if (const int made = avformat_alloc_output_context2(&rawMuxer, nullptr, "mp4", path.constData()); made < 0)
        return setUpFailed(made, QStringLiteral("muxer"));
    output.muxer.reset(rawMuxer);

    // libx264 is preferred because the options below are its own. Another H.264 encoder leaves
    // options it does not know in the dictionary, which is freed after opening.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264)
        return setUpFailed(AVERROR_ENCODER_NOT_FOUND, QStringLiteral("H.264 encoder"));
    output.videoEncoder.reset(avcodec_alloc_context3(h264));
    AVCodecContext* venc = output.videoEncoder.get();
    venc->width = width;
    venc->height = height;
    venc->pix_fmt = AV_PIX_FMT_YUV420P;
    venc->time_base = kVideoTimeBase;
    venc->framerate = av_d2q(rate, 1000);
    // A key frame a second: each one closes a fragment, so a crash loses at most the last second.
    venc->gop_size = std::max(1, int(std::lround(rate)));
    // Without B-frames the packets leave the encoder in display order.
    venc->max_b_frames = 0;
    // MP4 keeps the codec's parameter sets in its header instead of in the stream. The flag works
    // only if set before the encoder is opened.
    if (output.muxer->oformat->flags & AVFMT_GLOBALHEADER)
        venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* x264 = nullptr;
    av_dict_set(&x264, "preset", "superfast", 0);
    av_dict_set(&x264, "tune", "zerolatency", 0);
    av_dict_set_int(&x264, "crf", m_settings.quality.crf, 0);
    const int videoOpened = avcodec_open2(venc, h264, &x264);
    av_dict_free(&x264);
    if (videoOpened < 0)
        return setUpFailed(videoOpened, QStringLiteral("H.264 encoder"));
    output.videoStream = avformat_new_stream(output.muxer.get(), nullptr);
    // Copied after opening, because the encoder fills in its header data only then.
    avcodec_parameters_from_context(output.videoStream->codecpar, venc);
    output.videoStream->time_base = kVideoTimeBase;
    output.picture.reset(av_frame_alloc());
    output.picture->format = AV_PIX_FMT_YUV420P;
    output.picture->width = width;
    output.picture->height = height;
    av_frame_get_buffer(output.picture.get(), 0);

    if (audio) {
        const AVCodecContext* mic = audio->decoder();
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        output.audioEncoder.reset(aac ? avcodec_alloc_context3(aac) : nullptr);
        AVCodecContext* aenc = output.audioEncoder.get();
        if (aenc) {
            aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
            // The encoder takes the microphone's own rate, so no resampling is needed. Its channel
            // count is limited to one or two: of a six-channel device the first two are recorded.
            aenc->sample_rate = mic->sample_rate;
            av_channel_layout_default(&aenc->ch_layout, std::clamp(mic->ch_layout.nb_channels, 1, 2));
            aenc->bit_rate = 128000;
            aenc->time_base = AVRational{1, mic->sample_rate};
            if (output.muxer->oformat->flags & AVFMT_GLOBALHEADER)
                aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        // A failure here drops the microphone, not the recording. With audio reset, the later
        // steps start no sound thread and drain no sound.
        if (!aenc || avcodec_open2(aenc, aac, nullptr) < 0) {
            VLOG_WARNING(QStringLiteral("Recording without microphone: no AAC encoder"));
            output.audioEncoder.reset();
            audio.reset();
        } else {
            output.audioStream = avformat_new_stream(output.muxer.get(), nullptr);
            avcodec_parameters_from_context(output.audioStream->codecpar, aenc);
            output.audioStream->time_base = aenc->time_base;
            // frame_size is known only once the encoder is open. The fifo's starting size is no
            // limit, as it grows when written to.
            output.fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, aenc->ch_layout.nb_channels, aenc->frame_size));
            output.sound.reset(av_frame_alloc());
        }
    }

    // Opened only after the encoders are ready, so a failure above creates no file. Both streams
    // must exist before the header is written, since it describes them.
    if (const int opened = avio_open(&output.muxer->pb, path.constData(), AVIO_FLAG_WRITE); opened < 0)
        return setUpFailed(opened, QStringLiteral("open ") + m_settings.destination);
    AVDictionary* muxOptions = nullptr;
    // empty_moov writes the index header at once, without samples, and frag_keyframe starts a new
    // fragment at each video key frame. This makes the file readable before it is finalised.
    av_dict_set(&muxOptions, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&muxOptions, "flush_packets", "1", 0);
    const int header = avformat_write_header(output.muxer.get(), &muxOptions);
    av_dict_free(&muxOptions);
    if (header < 0)
        return setUpFailed(header, QStringLiteral("write ") + m_settings.destination);
    // Stays true if the recording fails later, as the header has been written by then.
    outcome.fileWritten = true;

    std::thread soundThread;
    // The thread uses audio and output by reference, and both live on this function's stack, so it
    // must be joined before run() returns.
    if (audio)
        soundThread = std::thread([this, &audio, &output] {
            nameThread("RecorderSound");
            recordAudio(*audio, output);
        });
    recordVideo(*video, output, outcome);
    // Set however the picture loop ended, so the sound thread also stops after a limit or an
    // error. The join comes before the draining because both use the fifo and the sound encoder.
    m_stop = true;
    if (soundThread.joinable())
        soundThread.join();

    // Finalise: drain the encoders, then the muxer writes its index.
    if (audio && output.fifo) {
        const int left = av_audio_fifo_size(output.fifo.get());
        // The rest is usually shorter than a full frame, which the encoder accepts only as the
        // last one. With 1024-sample frames and 2500 samples queued, two frames are done, and the
        // remaining 452 go out stamped 2048.
        if (left > 0) {
            AVFrame* frame = output.sound.get();
            av_frame_unref(frame);
            frame->nb_samples = left;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = output.audioEncoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &output.audioEncoder->ch_layout);
            av_frame_get_buffer(frame, 0);
            av_audio_fifo_read(output.fifo.get(), reinterpret_cast<void**>(frame->data), left);
            frame->pts = output.audioSamplesEncoded;
            output.encode(output.audioEncoder.get(), output.audioStream, frame);
        }
        // A null frame makes the encoder give out what it still holds; after it the encoder takes
        // no more frames.
        output.encode(output.audioEncoder.get(), output.audioStream, nullptr);
    }
    output.encode(output.videoEncoder.get(), output.videoStream, nullptr);
    int trailer = 0;
    {
        std::lock_guard guard(output.lock);
        trailer = av_write_trailer(output.muxer.get());
        // The last buffered bytes may fail only when flushed, so the I/O error is read after the
        // flush.
        if (trailer >= 0 && output.muxer->pb) {
            avio_flush(output.muxer->pb);
            trailer = output.muxer->pb->error;
        }
        // An earlier write error is kept, as it is the more likely cause.
        if (!output.writeError && trailer < 0)
            output.writeError = trailer;
    }
    // A write error replaces the ending that recordVideo() noted, such as a reached limit.
    if (output.writeError) {
        outcome.end = isDiskFull(output.writeError) ? RecordingEnd::diskFull : RecordingEnd::failed;
        outcome.detail = QStringLiteral("write ") + m_settings.destination + QStringLiteral(": ") +
                         avError(output.writeError);
    }
    // Released before finish(), since the callback is promised a closed file.
    output.muxer.reset();
    finish();
}

// Returns when the recording should end. An outcome left untouched means a normal stop or a write
// error, which run() picks up from output.writeError.
void RecordingEngine::recordVideo(ScreenSource& video, Output& output, RecordingOutcome& outcome)
{
    AVCodecContext* encoder = output.videoEncoder.get();
    bool anyFrame = false;
    while (!m_stop) {
        int64_t wallUs = 0;
        AVFrame* frame = video.next(&wallUs);
        // The stop takes effect when the source returns its next picture; that picture is too late
        // and is left out.
        if (frame && wallUs >= m_stopAtUs.load())
            return;
        // No picture at all is an error of its own. After at least one, a source that ends without
        // an error text counts as a normal stop.
        if (!frame) {
            if (!anyFrame) {
                outcome.end = RecordingEnd::noDataCaptured;
                outcome.detail = QStringLiteral("no picture captured: ") + video.error();
            } else if (!video.error().isEmpty()) {
                outcome.end = RecordingEnd::failed;
                outcome.detail = QStringLiteral("screen capture: ") + video.error();
            }
            return;
        }
        if (!anyFrame) {
            anyFrame = true;
            // Time zero of the file. It must be set before recordingTime() is asked, and until
            // then the sound thread's captures are dropped.
            m_originUs = wallUs;
            if (m_started)
                m_started();
        }
        const std::optional<int64_t> at = recordingTime(wallUs);
        if (!at)
            continue;
        // Measured on the file's timeline, so paused time does not count towards the limit.
        if (*at >= m_settings.limits.maxDurationUs) {
            outcome.end = RecordingEnd::maximumDuration;
            outcome.detail = QStringLiteral("maximum duration reached");
            return;
        }
        const int64_t pts = av_rescale_q(*at, AV_TIME_BASE_Q, kVideoTimeBase);
        // Pictures closer than half a frame to the last one kept are dropped. With 3000 ticks a
        // frame and the last at 9000, one at 10400 is skipped and one at 10500 is kept.
        if (output.lastVideoPts != kUnset && pts < output.lastVideoPts + output.frameDuration / 2)
            continue;
        // The call reuses the scaler while size and format stay the same, and otherwise frees it
        // and makes a new one; hence release(), which avoids a double free. A display that changes
        // its size is thus scaled to the encoder's fixed size.
        output.scaler.reset(sws_getCachedContext(output.scaler.release(), frame->width, frame->height,
                                                 AVPixelFormat(frame->format), encoder->width, encoder->height,
                                                 AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        // The encoder may still hold the previous picture's buffer, so a shared one is replaced
        // before it is drawn over.
        if (!output.scaler || av_frame_make_writable(output.picture.get()) < 0)
            continue;
        sws_scale(output.scaler.get(), frame->data, frame->linesize, 0, frame->height, output.picture->data,
                  output.picture->linesize);
        output.picture->pts = pts;
        output.lastVideoPts = pts;
        if (!output.encode(encoder, output.videoStream, output.picture.get()))
            return;
        // Checked after the picture is written, with sound included, so the file can end slightly
        // above the limit.
        if (output.bytes() >= m_settings.limits.maxBytes) {
            outcome.end = RecordingEnd::maximumFileSize;
            outcome.detail = QStringLiteral("maximum file size reached");
            return;
        }
    }
}

// Lays the microphone's sound on the same timeline as the picture: each capture is compared with
// the samples queued so far, corrected by silence or trimming, and sent on in frames of the
// encoder's size.
void RecordingEngine::recordAudio(CaptureInputReader& audio, Output& output)
{
    AVCodecContext* encoder = output.audioEncoder.get();
    const int channels = encoder->ch_layout.nb_channels;
    const int rate = encoder->sample_rate;
    // At 48000 samples a second the slack is 20000 * 48000 / 1000000 = 960 samples.
    const int64_t slackSamples = kAudioSlackUs * rate / 1000000;
    std::vector<std::vector<float>> planes(static_cast<size_t>(channels));
    // Appends count samples per channel to the fifo and moves the timeline on by as many. An empty
    // function stands for silence.
    auto queue = [&](int count, const std::function<float(int, int)>& sample) {
        for (int c = 0; c < channels; ++c) {
            planes[size_t(c)].resize(size_t(count));
            for (int i = 0; i < count; ++i)
                planes[size_t(c)][size_t(i)] = sample ? sample(c, i) : 0.0f;
        }
        // Collected after the resizing, which may move a plane's data.
        std::vector<void*> pointers;
        for (auto& plane : planes)
            pointers.push_back(plane.data());
        av_audio_fifo_write(output.fifo.get(), pointers.data(), count);
        output.audioSamplesQueued += count;
    };
    while (!m_stop) {
        int64_t wallUs = 0;
        AVFrame* frame = audio.next(&wallUs);
        // A sound source that ends stops only this thread; the picture goes on.
        if (!frame || wallUs >= m_stopAtUs.load())
            return;
        const std::optional<int64_t> at = recordingTime(wallUs);
        if (!at)
            continue;
        const AVSampleFormat format = AVSampleFormat(frame->format);
        const int sourceChannels = std::max(1, frame->ch_layout.nb_channels);
        // The sample position that the stamp calls for: 1.5 s at 48000 is 72000.
        const int64_t expected = av_rescale(*at, rate, 1000000);
        int skip = 0;
        // With 72000 expected and 70000 queued, the gap of 2000 exceeds 960 and is filled with
        // 2000 silent samples. A gap of 500 is left alone, so small jitter in the stamps does not
        // cut into the sound.
        if (expected - output.audioSamplesQueued > slackSamples) {
            // The source lost sound (or started late): silence keeps the timeline.
            queue(int(expected - output.audioSamplesQueued), {});
        } else if (output.audioSamplesQueued - expected > slackSamples) {
            // The source runs ahead of the picture: drop what overlaps.
            skip = int(std::min<int64_t>(frame->nb_samples, output.audioSamplesQueued - expected));
        }
        // With 73000 queued and 72000 expected, 1000 samples of a 1024-sample capture are skipped
        // and 24 are queued. A capture that overlaps completely adds nothing.
        if (frame->nb_samples > skip)
            queue(frame->nb_samples - skip, [&](int c, int i) {
                // If the source has fewer channels than the encoder, its last one is repeated.
                return sampleAt(frame, format, sourceChannels, std::min(c, sourceChannels - 1), i + skip);
            });
        // The encoder wants exactly frame_size samples each time, whatever size the captures have;
        // the remainder waits for the next one.
        while (av_audio_fifo_size(output.fifo.get()) >= encoder->frame_size) {
            AVFrame* sound = output.sound.get();
            // The frame gets a new buffer each round, because the encoder may still refer to the
            // old one.
            av_frame_unref(sound);
            sound->nb_samples = encoder->frame_size;
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = rate;
            av_channel_layout_copy(&sound->ch_layout, &encoder->ch_layout);
            av_frame_get_buffer(sound, 0);
            av_audio_fifo_read(output.fifo.get(), reinterpret_cast<void**>(sound->data), encoder->frame_size);
            // Stamps count samples in a time base of one sample, so no rounding error builds up
            // over a long recording.
            sound->pts = output.audioSamplesEncoded;
            output.audioSamplesEncoded += encoder->frame_size;
            if (!output.encode(encoder, output.audioStream, sound))
                return;
        }
    }
}
