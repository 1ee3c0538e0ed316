#include "RTSPPlayer.h"

#include "camera/live/ScalerImage.h"
#include "core/MainThread.h"
#include "core/PictureFormat.h"
#include "core/Singleton.h"
#include "core/Timing.h"

#include <chrono>
#include <condition_variable>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <pthread.h>

namespace {
using namespace std::chrono_literals;

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void nameThisThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
}

// A teardown that finds the decode thread already gone still says goodbye to the camera, but never waits longer
// than this for it.
constexpr qint64 kCloseGraceMs = 500;
// A packet the demuxer had to wait for this long came from the network, not from what probing left behind.
constexpr auto kLivePacketWait = std::chrono::milliseconds(4);
// However the packets come, no more pictures than this are held back at the start (three seconds at 30 a second).
constexpr int kMostPicturesBehind = 90;

// Tells pictures that were waiting (left behind by probing, or piled up in the connection before playback) from
// live ones by their pace: live pictures arrive at the stream's own rate, so across the last few of them the clock
// advances about as far as their timestamps do, while waiting ones arrive in a rush. A single slow read on a busy
// machine or a pause in the sender's rush does not pass for that.
class ArrivalPace {
public:
    void add(int64_t timestamp, double timeBaseSeconds)
    {
        const auto now = std::chrono::steady_clock::now();
        if (timestamp == AV_NOPTS_VALUE || timeBaseSeconds <= 0) {
            m_known = false;
            return;
        }
        // The slices of one picture share its timestamp: a picture counts once, when its first packet arrives.
        if (!m_recent.empty() && m_recent.back().stamp == timestamp)
            return;
        m_recent.push_back({timestamp, now});
        if (m_recent.size() > kPictures)
            m_recent.pop_front();
        m_timeBaseSeconds = timeBaseSeconds;
        m_known = true;
    }
    // Without timestamps nothing can be told from the pace, and it does not hold pictures back.
    bool isLive() const
    {
        if (!m_known)
            return true;
        if (m_recent.size() < kPictures)
            return false;
        const double streamSeconds = double(m_recent.back().stamp - m_recent.front().stamp) * m_timeBaseSeconds;
        const double wallSeconds =
            std::chrono::duration<double>(m_recent.back().arrived - m_recent.front().arrived).count();
        return streamSeconds > 0 && wallSeconds >= kLiveShare * streamSeconds;
    }

private:
    static constexpr size_t kPictures = 4;
    static constexpr double kLiveShare = 0.75;
    struct Arrival {
        int64_t stamp;
        std::chrono::steady_clock::time_point arrived;
    };
    std::deque<Arrival> m_recent;
    double m_timeBaseSeconds = 0;
    bool m_known = true;
};
}

RTSPPlayer::RTSPPlayer(const QString& /*video*/, bool /*usesTcp*/, QObject* parent)
    : QObject(parent)
{
    static std::once_flag networkOnce;
    std::call_once(networkOnce, [] { avformat_network_init(); });
    VLOG_INFO(QStringLiteral("RTSP initWithVideo"));
    m_fpsTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fpsTimer, &QTimer::timeout, this, &RTSPPlayer::calculateFps);
    m_renderTimer.setTimerType(Qt::PreciseTimer);
    m_renderTimer.setSingleShot(true);
    connect(&m_renderTimer, &QTimer::timeout, this, &RTSPPlayer::threadOnMain);
    m_controlThread = std::thread([this] { controlLoop(); });
}

RTSPPlayer::~RTSPPlayer()
{
    m_destroying.store(true);
    m_stopThread.store(true);
    wakeStages();
    {
        // Openings and teardowns not yet begun are dropped; the one under way ends at its next read.
        std::lock_guard<std::mutex> locker(m_controlLock);
        m_controlTasks.clear();
        m_controlQuit = true;
    }
    m_controlWake.notify_all();
    if (m_controlThread.joinable())
        m_controlThread.join();
    joinStages();
    releaseAll();
}

int RTSPPlayer::interruptCallback(void* opaque)
{
    auto* self = static_cast<RTSPPlayer*>(opaque);
    if (self->m_interruptRead.load() || self->m_destroying.load())
        return 1;
    const qint64 deadline = self->m_closeDeadlineMs.load();
    return deadline != 0 && nowMs() > deadline ? 1 : 0;
}

RTSPPlayDelegate* RTSPPlayer::bufferDelegate() const
{
    return m_bufferDelegateAlive.expired() ? nullptr : m_bufferDelegate;
}

void RTSPPlayer::setBufferDelegate(RTSPPlayDelegate* delegate)
{
    m_bufferDelegate = delegate;
    m_bufferDelegateAlive = delegate ? delegate->lifetimeToken() : std::weak_ptr<const void>();
    // A new receiver gets the stream's own size until it says otherwise.
    m_pictureSizeWish.set({});
}

void RTSPPlayer::setImageView(QObject* imageView)
{
    VLOG_DEBUG(QStringLiteral("RTSP setImageView"));
    m_theNewImageView = imageView;
}

void RTSPPlayer::controlLoop()
{
    nameThisThread("RTSPControl");
    std::unique_lock<std::mutex> locker(m_controlLock);
    for (;;) {
        m_controlWake.wait(locker, [this] { return m_controlQuit || !m_controlTasks.empty(); });
        if (m_controlTasks.empty())
            return;
        std::function<void()> task = std::move(m_controlTasks.front());
        m_controlTasks.pop_front();
        locker.unlock();
        task();
        locker.lock();
    }
}

void RTSPPlayer::runOnControl(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> locker(m_controlLock);
        m_controlTasks.push_back(std::move(task));
    }
    m_controlWake.notify_one();
}

void RTSPPlayer::initialCodec(const QString& url, bool usesTcp, std::function<void(bool)> done)
{
    VLOG_DEBUG(QStringLiteral("RTSP initialCodec"));
    if (isPlaying()) {
        VLOG_ERROR(QStringLiteral("RTSP initialCodec while playing"));
        if (done)
            onMain(this, [done] { done(false); });
        return;
    }
    m_opening.store(true);
    runOnControl([this, url, usesTcp, done = std::move(done)] {
        const bool opened = openInput(url, usesTcp);
        m_opening.store(false);
        if (done)
            onMain(this, [done, opened] { done(opened); });
    });
}

bool RTSPPlayer::initialCodec(const QString& url, bool usesTcp)
{
    VLOG_DEBUG(QStringLiteral("RTSP initialCodec"));
    if (isPlaying()) {
        VLOG_ERROR(QStringLiteral("RTSP initialCodec while playing"));
        return false;
    }
    // A plain mutex and condition: the sanitizer follows them, unlike a future's futex wait.
    std::mutex lock;
    std::condition_variable answered;
    std::optional<bool> result;
    runOnControl([&, url, usesTcp] {
        const bool opened = openInput(url, usesTcp);
        std::lock_guard<std::mutex> locker(lock);
        result = opened;
        answered.notify_one();
    });
    std::unique_lock<std::mutex> locker(lock);
    answered.wait(locker, [&] { return result.has_value(); });
    return *result;
}

bool RTSPPlayer::openInput(const QString& url, bool usesTcp)
{
    // Reopening after a stop or a teardown: the old threads have left their loops; free what they used.
    joinStages();
    releaseAll();
    m_interruptRead.store(false);

    AVFormatContext* input = avformat_alloc_context();
    if (!input)
        return false;
    input->interrupt_callback.callback = &RTSPPlayer::interruptCallback;
    input->interrupt_callback.opaque = this;

    AVDictionary* options = nullptr;
    if (usesTcp)
        av_dict_set(&options, "rtsp_transport", "tcp", 0);
    // Every time-out is in microseconds: 3 s for a stalled read or write, 2 s for a silent socket.
    av_dict_set(&options, "rw_timeout", "3000000", 0);
    av_dict_set(&options, "timeout", "2000000", 0);
    av_dict_set(&options, "max_delay", "500000", 0);
    av_dict_set(&options, "buffer_size", "1024000", 0);
    // Probing stops once the stream's size and format are known: every picture it reads would otherwise wait in
    // the demuxer and make the start stale (a camera's rate is not needed to show it).
    av_dict_set(&options, "fpsprobesize", "0", 0);
    // The address comes from the network; keep the demuxer from following it to files or other protocols.
    av_dict_set(&options, "protocol_whitelist", "rtsp,rtp,tcp,udp", 0);

    const QByteArray urlBytes = url.toUtf8();
    const int opened = avformat_open_input(&input, urlBytes.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened != 0) {
        // avformat_open_input frees the context on failure.
        av_log(nullptr, AV_LOG_ERROR, "Couldn't open file\n");
        VLOG_ERROR(QStringLiteral("RTSP couldn't open file"));
        return false;
    }
    m_pFormatCtx = input;

    const auto fail = [this] {
        releaseAll();
        return false;
    };

    if (avformat_find_stream_info(m_pFormatCtx, nullptr) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Couldn't find stream information\n");
        VLOG_ERROR(QStringLiteral("RTSP couldn't find stream information"));
        return fail();
    }
    av_dump_format(m_pFormatCtx, 0, urlBytes.constData(), 0);

    m_videoStream = -1;
    for (unsigned i = 0; i < m_pFormatCtx->nb_streams; ++i) {
        if (m_pFormatCtx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            m_videoStream = static_cast<int>(i);
            break;
        }
    }
    if (m_videoStream < 0)
        return fail();
    VLOG_DEBUG(QStringLiteral("RTSP found video stream"));

    const AVCodecParameters* parameters = m_pFormatCtx->streams[m_videoStream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        av_log(nullptr, AV_LOG_ERROR, "Unsupported codec!\n");
        VLOG_ERROR(QStringLiteral("RTSP unsupported codec"));
        return fail();
    }
    m_pCodecCtx = avcodec_alloc_context3(codec);
    if (!m_pCodecCtx || avcodec_parameters_to_context(m_pCodecCtx, parameters) < 0
        || avcodec_open2(m_pCodecCtx, codec, nullptr) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Cannot open video decoder\n");
        VLOG_ERROR(QStringLiteral("RTSP cannot open video decoder"));
        return fail();
    }

    m_outputWidth.store(m_pCodecCtx->width);
    m_outputHeight.store(m_pCodecCtx->height);
    if (m_outputWidth == 0 || m_outputHeight == 0) {
        VLOG_ERROR(QStringLiteral("RTSP outputWidth == 0 || outputHeight == 0"));
        return fail();
    }
    VLOG_INFO(QStringLiteral("RTSP outputWidth = %1, outputHeight = %2").arg(m_outputWidth).arg(m_outputHeight));

    for (int i = 0; i < kFrameCount; ++i) {
        m_frames[i] = av_frame_alloc();
        if (!m_frames[i])
            return fail();
        m_theNewFrameArr.push_back(i);
    }
    if (!setupScaler())
        return fail();
    m_opened.store(true);
    return true;
}

bool RTSPPlayer::setupScaler()
{
    for (int i = 0; i < kPictureCount; ++i) {
        m_pictures[i] = ScalerImage::withRoomForTheScaler(QSize(m_outputWidth, m_outputHeight), kTilePictureFormat);
        if (m_pictures[i].isNull())
            return false;
        m_theNewPictureArr.push_back(i);
    }
    // BGRA in memory is the tiles' 0xAARRGGBB on this little-endian machine, with the alpha byte filled at 255.
    m_img_convert_ctx = sws_getContext(m_pCodecCtx->width, m_pCodecCtx->height, m_pCodecCtx->pix_fmt, m_outputWidth,
                                       m_outputHeight, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    return m_img_convert_ctx != nullptr;
}

void RTSPPlayer::playVideo()
{
    VLOG_DEBUG(QStringLiteral("RTSP playVideo"));
    if (!m_stopThread.load()) {
        VLOG_WARNING(QStringLiteral("RTSP is already playVideo"));
        return;
    }
    if (!m_opened.load()) {
        VLOG_ERROR(QStringLiteral("RTSP playVideo without an open stream"));
        return;
    }
    // Threads of an earlier playback have seen stopThread; they must be gone before new ones take the pools.
    joinStages();

    m_decodeCount.store(0);
    m_scaleCount.store(0);
    m_renderCount = 0;
    {
        std::lock_guard<std::mutex> locker(m_decodePictureArrLock);
        m_handOnQueued = false;
    }
    m_stopThread.store(false);
    {
        std::lock_guard<std::mutex> locker(m_teardownLock);
        m_decodeThreadAlreadyStoped = false;
        m_alreadyCalledUninitial = false;
    }
    m_totalDecodeTime.store(0);
    m_monitor.reset(m_outputWidth);
    m_uninitialIsNormal.store(true);
    m_interruptRead.store(false);
    m_sinceHandOn.invalidate();

    m_playback.fetch_add(1);
    m_playVideoThread = std::thread([this] { threadRoutine(); });
    m_playVideoThread2 = std::thread([this] { threadRoutine2(); });

    m_fpsTimer.start(Timing::ms(1.0));
}

void RTSPPlayer::stopVideo()
{
    VLOG_DEBUG(QStringLiteral("RTSP stopVideo"));
    m_stopThread.store(true);
    wakeStages();
    m_monitor.clearReconnect();
    m_fpsTimer.stop();
    m_renderTimer.stop();
}

void RTSPPlayer::wakeStages()
{
    std::lock_guard<std::mutex> locker(m_decodeFrameArrLock);
    m_frameReady.notify_all();
}

void RTSPPlayer::joinStages()
{
    if (m_playVideoThread.joinable())
        m_playVideoThread.join();
    if (m_playVideoThread2.joinable())
        m_playVideoThread2.join();
}

bool RTSPPlayer::decodePacket(AVPacket* packet, AVFrame* frame)
{
    int sent = avcodec_send_packet(m_pCodecCtx, packet);
    if (sent == AVERROR(EAGAIN)) {
        // The decoder still holds a picture: hand that one on and queue the packet behind it.
        const bool got = avcodec_receive_frame(m_pCodecCtx, frame) == 0;
        avcodec_send_packet(m_pCodecCtx, packet);
        return got;
    }
    if (sent < 0)
        return false;
    return avcodec_receive_frame(m_pCodecCtx, frame) == 0;
}

void RTSPPlayer::threadRoutine()
{
    nameThisThread("RTSPDecode");
    VLOG_DEBUG(QStringLiteral("RTSP run decode thread"));
    AVPacket* packet = av_packet_alloc();
    int current = -1;
    // Probing the stream left pictures in the demuxer, and more piled up in the connection until playback began;
    // they come back in a rush and are decoded (later pictures refer to them) but not handed on. The first picture
    // whose packet had to be waited for, arriving at the stream's own pace, is live.
    bool caughtUp = false;
    int decodedWhileCatchingUp = 0;
    ArrivalPace pace;
    const AVRational timeBase = m_pFormatCtx->streams[m_videoStream]->time_base;
    const double timeBaseSeconds = timeBase.den > 0 ? av_q2d(timeBase) : 0;
    while (packet && !m_stopThread.load()) {
        // Blocks until the camera's next packet arrives; the time-outs and the interrupt end a silent wait.
        const auto readStart = std::chrono::steady_clock::now();
        const int read = av_read_frame(m_pFormatCtx, packet);
        const bool waitedForPacket = std::chrono::steady_clock::now() - readStart >= kLivePacketWait;
        if (read < 0 || packet->stream_index != m_videoStream || packet->size <= 0) {
            av_packet_unref(packet);
            if (read < 0) {
                // A failed read (end of stream, broken connection) answers at once: pause before the next try so
                // the loop does not spin until the watchdog reconnects; stopping the player ends the pause.
                std::unique_lock<std::mutex> locker(m_decodeFrameArrLock);
                if (!m_stopThread.load())
                    m_frameReady.wait_for(locker, 1ms);
            }
            continue;
        }
        if (!caughtUp)
            pace.add(packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts, timeBaseSeconds);
        // nal_ref_idc 0, non-IDR slice: no other picture refers to it, so wide streams skip it when the decoder
        // cannot keep up with every picture.
        if (packet->size > 4 && packet->data[4] == 0x01 && !m_monitor.isEncode4K30()) {
            av_packet_unref(packet);
            continue;
        }
        if (current < 0) {
            std::lock_guard<std::mutex> locker(m_decodeFrameArrLock);
            if (!m_theNewFrameArr.empty()) {
                current = m_theNewFrameArr.front();
                m_theNewFrameArr.pop_front();
            } else if (!m_decodeFrameArr.empty()) {
                // Every free buffer is taken: the oldest decoded one is stale by now.
                current = m_decodeFrameArr.front();
                m_decodeFrameArr.pop_front();
                av_frame_unref(m_frames[current]);
                m_droppedPictures.fetch_add(1);
            }
        }
        if (current < 0) {
            av_packet_unref(packet);
            continue;
        }
        const qint64 before = nowMs();
        const bool gotPicture = decodePacket(packet, m_frames[current]);
        m_totalDecodeTime.fetch_add(static_cast<quint64>(nowMs() - before));
        m_decodeCount.fetch_add(1);
        av_packet_unref(packet);
        if (gotPicture && !caughtUp) {
            caughtUp = (waitedForPacket && pace.isLive()) || ++decodedWhileCatchingUp >= kMostPicturesBehind;
            if (!caughtUp)
                av_frame_unref(m_frames[current]);
        }
        if (gotPicture && caughtUp) {
            std::lock_guard<std::mutex> locker(m_decodeFrameArrLock);
            m_decodeFrameArr.push_back(current);
            m_frameReady.notify_one();
            current = -1;
        }
    }
    av_packet_free(&packet);
    if (current >= 0) {
        // Back to the pool, so a later playVideo has all five buffers.
        std::lock_guard<std::mutex> locker(m_decodeFrameArrLock);
        m_theNewFrameArr.push_back(current);
    }

    bool completeTeardown = false;
    {
        std::lock_guard<std::mutex> locker(m_teardownLock);
        m_decodeThreadAlreadyStoped = true;
        completeTeardown = m_alreadyCalledUninitial;
    }
    if (completeTeardown) {
        VLOG_DEBUG(QStringLiteral("RTSP decodeThread call uninitialWithVideo"));
        m_uninitialIsNormal.store(false);
        // Only this thread ever read from the input, so only it closes it.
        closeInput();
        // A new playback may have begun by the time this arrives; its stream is not this teardown's business.
        onMain(this, [this, playback = m_playback.load()] {
            if (playback == m_playback.load())
                uninitialWithVideo();
        });
    }
    VLOG_DEBUG(QStringLiteral("RTSP finish decode thread"));
}

void RTSPPlayer::threadRoutine2()
{
    nameThisThread("RTSPConvert");
    VLOG_DEBUG(QStringLiteral("RTSP run sws_scale thread"));
    for (;;) {
        int frameIndex = -1;
        {
            std::unique_lock<std::mutex> locker(m_decodeFrameArrLock);
            while (!m_stopThread.load() && m_decodeFrameArr.empty())
                m_frameReady.wait(locker);
            if (m_stopThread.load())
                break;
            // Only the newest decoded frame is worth converting; older ones go back to the pool unconverted.
            frameIndex = m_decodeFrameArr.back();
            m_decodeFrameArr.pop_back();
            for (int stale : m_decodeFrameArr) {
                av_frame_unref(m_frames[stale]);
                m_theNewFrameArr.push_back(stale);
                m_droppedPictures.fetch_add(1);
            }
            m_decodeFrameArr.clear();
        }

        int pictureIndex = -1;
        {
            std::lock_guard<std::mutex> locker(m_decodePictureArrLock);
            if (!m_theNewPictureArr.empty()) {
                pictureIndex = m_theNewPictureArr.front();
                m_theNewPictureArr.pop_front();
            }
        }
        AVFrame* frame = m_frames[frameIndex];
        if (pictureIndex >= 0) {
            QImage& picture = m_pictures[pictureIndex];
            const QSize streamSize(m_outputWidth, m_outputHeight);
            const QSize size = PictureSizeWish::pictureSizeFor(streamSize, m_pictureSizeWish.wanted());
            // A receiver still keeps the image this picture last carried: leave those pixels to it.
            if (!picture.isDetached() || picture.size() != size)
                picture = ScalerImage::withRoomForTheScaler(size, kTilePictureFormat);
            // Scaling and colour conversion are one pass. A smaller picture is filtered over the whole area each
            // of its pixels covers, so it is as sharp as the stream allows and shows no aliasing.
            const int flags = size == streamSize ? SWS_FAST_BILINEAR : SWS_AREA;
            // A camera that changes its resolution mid-stream would otherwise be read past its planes.
            m_img_convert_ctx = sws_getCachedContext(m_img_convert_ctx, frame->width, frame->height,
                                                     static_cast<AVPixelFormat>(frame->format), size.width(),
                                                     size.height(), AV_PIX_FMT_BGRA, flags, nullptr, nullptr,
                                                     nullptr);
            if (m_img_convert_ctx && !picture.isNull()) {
                uint8_t* planes[4] = {picture.bits(), nullptr, nullptr, nullptr};
                const int lineSizes[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
                sws_scale(m_img_convert_ctx, frame->data, frame->linesize, 0, frame->height, planes, lineSizes);
                // The logical size stays the stream's, so the receiver's geometry does not depend on the pixels.
                picture.setDevicePixelRatio(double(size.width()) / double(streamSize.width()));
                m_scaleCount.fetch_add(1);
            }
        }
        av_frame_unref(frame);
        {
            std::lock_guard<std::mutex> locker(m_decodeFrameArrLock);
            m_theNewFrameArr.push_back(frameIndex);
        }
        if (pictureIndex < 0)
            continue;

        bool post = false;
        {
            std::lock_guard<std::mutex> locker(m_decodePictureArrLock);
            // A picture still waiting for its hand-on is older than this one: the receiver gets the newest.
            for (int stale : m_decodePictureArr) {
                m_theNewPictureArr.push_back(stale);
                m_droppedPictures.fetch_add(1);
            }
            m_decodePictureArr.clear();
            m_decodePictureArr.push_back(pictureIndex);
            post = !m_handOnQueued;
            m_handOnQueued = true;
        }
        if (post)
            onMain(this, [this] { threadOnMain(); });
    }
    VLOG_DEBUG(QStringLiteral("RTSP finish sws_scale thread"));
}

void RTSPPlayer::threadOnMain()
{
    // Two hand-ons are at least 16 ms apart; a picture that comes sooner waits for the rest of the interval, and a
    // newer one arriving meanwhile takes its place.
    const qint64 interval = Timing::ms(0.016);
    const qint64 elapsed = m_sinceHandOn.isValid() ? m_sinceHandOn.elapsed() : interval;
    if (elapsed < interval) {
        if (!m_renderTimer.isActive())
            m_renderTimer.start(static_cast<int>(interval - elapsed));
        return;
    }
    renderPicture();
}

bool RTSPPlayer::renderPicture()
{
    QImage image;
    bool rendered = false;
    {
        std::lock_guard<std::mutex> locker(m_decodePictureArrLock);
        m_handOnQueued = false;
        if (!m_stopThread.load() && !m_decodePictureArr.empty()) {
            const int pictureIndex = m_decodePictureArr.front();
            m_decodePictureArr.pop_front();
            image = imageFromAVPicture(pictureIndex);
            m_theNewPictureArr.push_back(pictureIndex);
            rendered = true;
        }
    }
    if (!rendered)
        return false;
    m_sinceHandOn.start();
    ++m_renderCount;
    // Called without the lock: the image shares nothing the conversion thread will write, so the receiver may
    // take its time or even call back into the player.
    if (RTSPPlayDelegate* receiver = bufferDelegate()) {
        m_pictureSizeWish.set(receiver->pictureSizeWanted());
        receiver->didReceiveRTSPBuffer(image);
        VLOG_INFO(QStringLiteral("RTSP renderPicture didReceiveRTSPBuffer"));
    }
    return true;
}

QImage RTSPPlayer::imageFromAVPicture(int picture) const
{
    return m_pictures[picture];
}

void RTSPPlayer::calculateFps()
{
    if (m_stopThread.load()) {
        VLOG_DEBUG(QStringLiteral("RTSP calculateFps is stopThread"));
        return;
    }
    const int decodeCount = m_decodeCount.exchange(0);
    const int scaleCount = m_scaleCount.exchange(0);
    const quint64 totalDecodeTime = m_totalDecodeTime.exchange(0);
    const int renderCount = m_renderCount;
    m_renderCount = 0;
    VLOG_INFO(QStringLiteral("RTSP decodeCount = %1, scaleCount = %2, renderCount = %3")
                  .arg(decodeCount)
                  .arg(scaleCount)
                  .arg(renderCount));
    m_monitor.calculate(decodeCount, renderCount, totalDecodeTime, m_outputWidth);
}

void RTSPPlayer::uninitialWithVideo()
{
    VLOG_DEBUG(QStringLiteral("RTSP uninitialWithVideo"));
    {
        std::lock_guard<std::mutex> locker(m_teardownLock);
        if (!m_decodeThreadAlreadyStoped) {
            VLOG_WARNING(QStringLiteral("RTSP uninitialWithVideo decode thread not stoped"));
            if (m_alreadyCalledUninitial)
                return;
            m_alreadyCalledUninitial = true;
            if (m_opened.exchange(false)) {
                m_uninitialIsNormal.store(false);
                // The pending read fails at once; the decode thread then closes the input and finishes here.
                m_interruptRead.store(true);
            }
            return;
        }
        m_alreadyCalledUninitial = true;
    }
    m_stopThread.store(true);
    wakeStages();
    m_fpsTimer.stop();
    m_renderTimer.stop();
    m_opened.store(false);
    // Joining the threads and saying goodbye to the camera may take a moment; the control thread does it.
    runOnControl([this] {
        joinStages();
        releaseAll();
    });
}

void RTSPPlayer::closeInput()
{
    if (!m_pFormatCtx)
        return;
    // Sends the camera its TEARDOWN, bounded: a camera that stopped reading must not hold the caller.
    m_closeDeadlineMs.store(nowMs() + kCloseGraceMs);
    avformat_close_input(&m_pFormatCtx);
    m_closeDeadlineMs.store(0);
}

void RTSPPlayer::releaseAll()
{
    if (m_pCodecCtx)
        avcodec_free_context(&m_pCodecCtx);
    closeInput();
    if (m_img_convert_ctx) {
        sws_freeContext(m_img_convert_ctx);
        m_img_convert_ctx = nullptr;
    }
    {
        std::lock_guard<std::mutex> locker(m_decodeFrameArrLock);
        m_theNewFrameArr.clear();
        m_decodeFrameArr.clear();
    }
    {
        std::lock_guard<std::mutex> locker(m_decodePictureArrLock);
        m_theNewPictureArr.clear();
        m_decodePictureArr.clear();
    }
    for (AVFrame*& frame : m_frames) {
        if (frame)
            av_frame_free(&frame);
    }
    for (QImage& picture : m_pictures)
        picture = QImage();
    m_videoStream = -1;
}
