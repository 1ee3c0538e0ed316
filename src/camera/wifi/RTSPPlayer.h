#pragma once

#include "RTSPFpsMonitor.h"
#include "RTSPPlayDelegate.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <thread>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Plays one camera's live H.264 stream: a read-and-decode thread, a conversion thread to RGB888 and a 16 ms
// render tick on the main thread, joined by fixed pools of five decoded frames and six pictures. Pictures reach
// the bufferDelegate on the main thread. A statistics tick once a second adapts wide streams (4K30 mode) and
// raises a reconnect request after ten seconds without a rendered picture.
class RTSPPlayer : public QObject {
    Q_OBJECT
public:
    // Neither argument is read; owners pass an empty text and true.
    explicit RTSPPlayer(const QString& video = {}, bool usesTcp = true, QObject* parent = nullptr);
    ~RTSPPlayer() override;

    // Opens the stream and prepares the pools. Blocks while the stream is opened.
    bool initialCodec(const QString& url, bool usesTcp);
    void setImageView(QObject* imageView);
    QObject* imageView() const { return m_theNewImageView; }
    void playVideo();
    void stopVideo();
    // Releases the stream and the buffers; when the decode thread is still inside a read the call returns at
    // once and the decode thread completes the teardown.
    void uninitialWithVideo();

    bool getReconncetStatus() const { return m_monitor.isNeedToReconnect(); }
    bool getUninitialStatusIsNormal() const { return m_uninitialIsNormal.load(); }

    RTSPPlayDelegate* bufferDelegate() const;
    void setBufferDelegate(RTSPPlayDelegate* delegate);

    int outputWidth() const { return m_outputWidth; }
    int outputHeight() const { return m_outputHeight; }
    bool isEncode4K30() const { return m_monitor.isEncode4K30(); }
    // True while a stream is open (between a successful initialCodec and the end of the teardown).
    bool isOpened() const;
    bool isPlaying() const { return !m_stopThread.load(); }

private:
    static constexpr int kFrameCount = 5;
    static constexpr int kPictureCount = 6;

    void threadRoutine();
    void threadRoutine2();
    void threadOnMain();
    bool renderPicture();
    void calculateFps();
    bool setupScaler();
    QImage imageFromAVPicture(int picture, int width, int height) const;

    // Takes lock by trying it every millisecond; false when the player was stopped meanwhile.
    bool lockWhileRunning(QMutex& lock, const char* busyLine, bool warn);
    int takeFreeFrame();
    bool decodePacket(AVPacket* packet, AVFrame* frame);
    void closeInput();
    void releaseAll();
    static int interruptCallback(void* opaque);

    AVFormatContext* m_pFormatCtx = nullptr;
    AVCodecContext* m_pCodecCtx = nullptr;
    std::array<AVFrame*, kFrameCount> m_frames{};
    std::array<QImage, kPictureCount> m_pictures;
    int m_videoStream = -1;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    SwsContext* m_img_convert_ctx = nullptr;
    std::thread m_playVideoThread;
    std::thread m_playVideoThread2;

    // Indices into m_frames and m_pictures.
    std::deque<int> m_theNewFrameArr;
    std::deque<int> m_theNewPictureArr;
    std::deque<int> m_decodeFrameArr;
    std::deque<int> m_decodePictureArr;
    QMutex m_decodeFrameArrLock;
    QMutex m_decodePictureArrLock;

    std::atomic<int> m_decodeCount{0};
    std::atomic<int> m_scaleCount{0};
    int m_renderCount = 0;
    std::atomic<quint64> m_totalDecodeTime{0};
    std::atomic<bool> m_stopThread{true};
    // The two flags below decide who completes a teardown; they change together under m_teardownLock so that
    // exactly one of the main thread and the decode thread does it.
    QMutex m_teardownLock;
    bool m_decodeThreadAlreadyStoped = true;
    bool m_alreadyCalledUninitial = true;
    std::atomic<bool> m_uninitialIsNormal{true};
    // Makes a pending read of the input fail, so a teardown never waits for a silent camera.
    std::atomic<bool> m_interruptRead{false};
    // While the input is being closed: the moment after which its last writes are given up.
    std::atomic<qint64> m_closeDeadlineMs{0};

    RTSPFpsMonitor m_monitor;
    int m_callRenderTimes = 0;
    QTimer m_fpsTimer;
    QTimer m_renderTimer;
    QPointer<QObject> m_theNewImageView;
    RTSPPlayDelegate* m_bufferDelegate = nullptr;
    std::weak_ptr<const void> m_bufferDelegateAlive;
};
