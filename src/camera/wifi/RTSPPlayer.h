#pragma once

#include "RTSPFpsMonitor.h"
#include "RTSPPlayDelegate.h"

#include "camera/live/PictureSizeWish.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Plays one camera's live H.264 stream: a read-and-decode thread and a conversion thread to the tiles' picture
// format (and to the size the receiver draws at, in the same pass), joined by fixed pools of five decoded frames
// and six pictures, and a hand-on to the bufferDelegate on the main thread. Each stage waits on a condition for the
// one before it, and a stage that finds an older item still waiting drops it: the receiver always gets the newest
// picture, as soon as it is converted but never sooner than 16 ms after the previous one. Opening, probing and
// teardown run on the player's own control thread. A statistics tick once a second adapts wide streams (4K30 mode)
// and raises a reconnect request after ten seconds without a picture handed on.
class RTSPPlayer : public QObject {
    Q_OBJECT
public:
    // Neither argument is read; owners pass an empty text and true.
    explicit RTSPPlayer(const QString& video = {}, bool usesTcp = true, QObject* parent = nullptr);
    ~RTSPPlayer() override;

    // Opens the stream and prepares the pools on the control thread; done(success) runs on the main thread
    // (not at all when the player is destroyed first).
    void initialCodec(const QString& url, bool usesTcp, std::function<void(bool)> done);
    // The same, blocking the caller until the stream is open or has failed. Not for the main thread of the
    // application; tests and benchmarks use it.
    bool initialCodec(const QString& url, bool usesTcp);
    void setImageView(QObject* imageView);
    QObject* imageView() const { return m_theNewImageView; }
    void playVideo();
    void stopVideo();
    // Releases the stream and the buffers on the control thread; when the decode thread is still inside a read,
    // the read is made to fail and the decode thread closes the input first.
    void uninitialWithVideo();

    bool getReconncetStatus() const { return m_monitor.isNeedToReconnect(); }
    bool getUninitialStatusIsNormal() const { return m_uninitialIsNormal.load(); }

    RTSPPlayDelegate* bufferDelegate() const;
    void setBufferDelegate(RTSPPlayDelegate* delegate);

    int outputWidth() const { return m_outputWidth.load(); }
    int outputHeight() const { return m_outputHeight.load(); }
    bool isEncode4K30() const { return m_monitor.isEncode4K30(); }
    // True from a successful opening until a teardown is asked for.
    bool isOpened() const { return m_opened.load(); }
    // True while an opening runs on the control thread.
    bool isOpening() const { return m_opening.load(); }
    bool isPlaying() const { return !m_stopThread.load(); }

    // Pictures decoded and then replaced by a newer one before they were handed on, since the player was made.
    quint64 droppedPictures() const { return m_droppedPictures.load(); }

private:
    static constexpr int kFrameCount = 5;
    static constexpr int kPictureCount = 6;

    bool openInput(const QString& url, bool usesTcp);
    void threadRoutine();
    void threadRoutine2();
    void threadOnMain();
    bool renderPicture();
    void calculateFps();
    bool setupScaler();
    QImage imageFromAVPicture(int picture) const;

    bool decodePacket(AVPacket* packet, AVFrame* frame);
    void wakeStages();
    void joinStages();
    void closeInput();
    void releaseAll();
    void runOnControl(std::function<void()> task);
    void controlLoop();
    static int interruptCallback(void* opaque);

    AVFormatContext* m_pFormatCtx = nullptr;
    AVCodecContext* m_pCodecCtx = nullptr;
    std::array<AVFrame*, kFrameCount> m_frames{};
    std::array<QImage, kPictureCount> m_pictures;
    int m_videoStream = -1;
    std::atomic<int> m_outputWidth{0};
    std::atomic<int> m_outputHeight{0};
    // The receiver's latest pictureSizeWanted(); read by the conversion thread.
    PictureSizeWish m_pictureSizeWish;
    SwsContext* m_img_convert_ctx = nullptr;
    std::thread m_playVideoThread;
    std::thread m_playVideoThread2;

    // Indices into m_frames and m_pictures.
    std::deque<int> m_theNewFrameArr;
    std::deque<int> m_theNewPictureArr;
    std::deque<int> m_decodeFrameArr;
    std::deque<int> m_decodePictureArr;
    // Standard mutexes and conditions throughout: the thread sanitizer follows them, while Qt's wait on a condition
    // hands its mutex over inside QtCore, out of the sanitizer's sight.
    std::mutex m_decodeFrameArrLock;
    std::mutex m_decodePictureArrLock;
    // Signalled when a decoded frame is waiting or the player stops.
    std::condition_variable m_frameReady;
    // A hand-on is queued to the main thread or waiting for its pacing; guarded by m_decodePictureArrLock.
    bool m_handOnQueued = false;

    std::atomic<int> m_decodeCount{0};
    std::atomic<int> m_scaleCount{0};
    int m_renderCount = 0;
    std::atomic<quint64> m_totalDecodeTime{0};
    std::atomic<quint64> m_droppedPictures{0};
    std::atomic<bool> m_stopThread{true};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_opening{false};
    // The two flags below decide who completes a teardown; they change together under m_teardownLock so that
    // exactly one of the main thread and the decode thread does it.
    std::mutex m_teardownLock;
    bool m_decodeThreadAlreadyStoped = true;
    bool m_alreadyCalledUninitial = true;
    std::atomic<bool> m_uninitialIsNormal{true};
    // Makes a pending read of the input fail, so a teardown never waits for a silent camera.
    std::atomic<bool> m_interruptRead{false};
    std::atomic<bool> m_destroying{false};
    // Counts the playbacks begun, so the decode thread's late teardown request reaches only its own.
    std::atomic<quint64> m_playback{0};
    // While the input is being closed: the moment after which its last writes are given up.
    std::atomic<qint64> m_closeDeadlineMs{0};

    // The control thread: openings and teardowns, one after the other, in the order asked for. Every access to the
    // stream's contexts outside the two stage threads happens there.
    std::thread m_controlThread;
    std::mutex m_controlLock;
    std::condition_variable m_controlWake;
    std::deque<std::function<void()>> m_controlTasks;
    bool m_controlQuit = false;
    // Held by whoever opens or releases the stream, so a blocking opening waits for a teardown in progress.
    std::mutex m_lifecycleLock;

    RTSPFpsMonitor m_monitor;
    QTimer m_fpsTimer;
    // Holds a hand-on back until 16 ms have passed since the previous one.
    QTimer m_renderTimer;
    QElapsedTimer m_sinceHandOn;
    QPointer<QObject> m_theNewImageView;
    RTSPPlayDelegate* m_bufferDelegate = nullptr;
    std::weak_ptr<const void> m_bufferDelegateAlive;
};
