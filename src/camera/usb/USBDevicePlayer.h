#pragma once

#include "FrameConverter.h"
#include "USBRequestQueue.h"
#include "VideoStreamFormat.h"

#include "camera/live/PictureSizeWish.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LiveCamera;
class QThread;
class QTimer;
class USBDeviceBufferDelegate;
class USBDeviceControl;
class USBDeviceControlDelegate;
class USBDevicePlayerDelegate;
class VideoCaptureSource;

// The live picture of one USB camera: streams its capture device on the "CaptureQueue" thread, converts each frame
// to the tiles' pixel format, at the size the buffer delegate draws it (its pictureSizeWanted(), asked on the main
// thread after each hand-on), and hands the newest one to the delegate. Chooses the frame rate, checks the
// delivered rate every second and steps down once when the camera cannot keep up. For the maker's cameras it also
// polls the status block and turns the camera's own buttons into calls on the live window and the tile.
//
// Lives on the main thread: every call except the frame delivery happens there. The capture device is opened and
// its format set on the "CaptureSessionQueue" thread; play() asked for meanwhile starts once the session is open.
// Control requests go through the camera's request queue and answer later; a camera that stops answering is
// reported once by controlFailed() and once more by controlAnswering() when it answers again. Delegates are not
// owned; an owner that goes away clears its delegate first.
class USBDevicePlayer : public QObject {
    Q_OBJECT

public:
    enum class Bit { zero = 0, one = 1 };

    // What the output delivers: a size when one is chosen (the format decides otherwise), always 32-bit BGRA.
    struct VideoSettings {
        std::optional<QSize> size;
        quint32 pixelFormat = kPixelFormatBGRA;
        friend bool operator==(const VideoSettings&, const VideoSettings&) = default;
    };
    static constexpr quint32 kPixelFormatBGRA = 0x42475241;

    // What one status block asks for, in the order it is carried out.
    struct ButtonActions {
        std::optional<bool> freezeState;  // reported as read from the camera
        bool toggleFreeze = false;
        bool zoomIn = false;
        bool zoomOut = false;
        bool turnLeft = false;
        bool record = false;
        bool capture = false;
        friend bool operator==(const ButtonActions&, const ButtonActions&) = default;
    };

    // A player for one of the maker's cameras; finds its capture device by the camera's unique id.
    explicit USBDevicePlayer(std::shared_ptr<USBDeviceControl> uvcCamera, QObject* parent = nullptr);
    // A player for any other capture device.
    explicit USBDevicePlayer(std::shared_ptr<VideoCaptureSource> captureDevice, QObject* parent = nullptr);
    ~USBDevicePlayer() override;

    VideoSettings videoSettings();
    // Opens the device and sets its format off the main thread; failures reach captureFailed(), success
    // captureSessionOpened(). A session asked for again, or a player that goes, makes an open under way moot.
    void setCaptureSession();
    bool isSessionOpen() const { return m_session == Session::Open; }
    // The duration the device was last set to run at by play(); none before.
    std::optional<FrameDuration> activeFrameDuration() const { return m_activeDuration; }
    void startInfoUpdates();
    void play();
    void stop();
    // Starts the capture thread, which chooses and sets the frame rate before the stream starts (V4L2 refuses the
    // change while streaming, and a UVC camera answers it over USB, which can take seconds); the choice and the rate
    // check reach the main thread with captureStarted().
    void configureCameraForLowerFrameRate();
    void updateFPS();
    void updateInfo();
    void resumeInfoUpdates();
    // Ends the status poll, a pending resume and a poll still waiting for its answer included; the owner calls this
    // when the camera or the tile goes.
    void invalidateInfoUpdates();

    // Queues a write to the maker camera behind every earlier request; its outcome only reaches the log, or
    // controlFailed() when the camera does not answer. Nothing happens without a maker camera.
    void sendToCamera(std::function<void(USBDeviceControl&)> write);
    // Queues a read; answer runs on the main thread with its reply unless the player or context (when given) has
    // gone. Without a maker camera nothing is asked and answer never runs.
    using CameraRead = std::function<QVariant(USBDeviceControl&)>;
    void askCamera(const QObject* context, CameraRead read, USBRequestQueue::Done answer);
    // The text of the last controlFailed() while the camera has not answered since; empty otherwise.
    QString controlError() const { return m_controlError; }
    // A status read asked and not yet answered.
    bool isPollOutstanding() const { return m_pollOutstanding; }

    void setPlayerDelegate(USBDevicePlayerDelegate* delegate) { m_playerDelegate = delegate; }
    void setBufferDelegate(USBDeviceBufferDelegate* delegate);
    void setControlDelegate(USBDeviceControlDelegate* delegate) { m_controlDelegate = delegate; }

    VideoCaptureSource* captureDevice() const { return m_captureDevice.get(); }
    USBDeviceControl* uvcCamera() const { return m_uvcCamera.get(); }
    // The session of the maker's camera this player shows: its steering, settings and identity, made once and
    // shared by whoever drives it; null for any other capture device.
    std::shared_ptr<LiveCamera> session();
    bool isRunning() const;
    bool isInfoUpdating() const;
    int infoUpdateIntervalMs() const;
    bool isResumePending() const;
    bool isFreezeEnabled() const { return m_isFreezeEnabled; }
    bool useLowerFrameRate() const { return m_useLowerFrameRate; }
    bool canUseLowerFPS() const { return m_canUseLowerFPS; }
    int frameRateThreshold() const { return m_frameRateThreshold; }
    int lowerFPSCnt() const { return m_lowerFPSCnt; }
    bool isRateCheckActive() const;
    // The size frames are delivered at, once the session is configured.
    QSize outputSize() const;

    static std::array<Bit, 8> bits(quint8 byte);
    static ButtonActions decodeButtons(quint16 productId, const QByteArray& block, bool isFreezeEnabled);
    // The format to stream for the wanted output size: that size at its best rate, else the smallest larger
    // format, else the largest; without a size the active format when it can be shown.
    static std::optional<VideoStreamFormat> chooseFormat(const std::vector<VideoStreamFormat>& formats,
                                                         const std::optional<VideoStreamFormat>& active,
                                                         const std::optional<QSize>& size);
    // The frame duration and threshold the rate choice settles on; exposed for the rate tests.
    struct RateChoice {
        FrameDuration duration;
        bool canUseLowerFPS = false;
        bool useLowerFrameRate = false;
        int frameRateThreshold = 0;
    };
    static std::optional<RateChoice> chooseFrameRate(const std::vector<FrameRateRange>& ranges,
                                                     const std::optional<FrameDuration>& activeDuration,
                                                     bool useLowerFrameRate, int frameRateThreshold);
    static QString captureErrorMessage(const QString& cameraName, int error);

signals:
    // A message for the user when the camera cannot be opened or stops (permissions, another program, unplugged).
    void captureFailed(const QString& message);
    // The session setCaptureSession() asked for is open; a play() asked for before has started.
    void captureSessionOpened();
    // play() set the frame rate (activeFrameDuration()) and the stream is starting.
    void captureStarted();
    // The camera stopped answering its control requests; message says so to the user.
    void controlFailed(const QString& message);
    // The camera answers again after controlFailed().
    void controlAnswering();

private:
    enum class Session { Closed, Opening, Open };
    struct SessionGate;
    struct OpenedSession;
    struct RateSetting;

    static VideoSettings settingsForActiveFormat(const std::optional<VideoStreamFormat>& active);
    static OpenedSession openSession(VideoCaptureSource& device, bool makerCamera, const std::optional<QSize>& size,
                                     const QString& name);
    void sessionOpened(quint64 session, const OpenedSession& opened);
    static RateSetting applyFrameRate(VideoCaptureSource& device, bool useLowerFrameRate, int frameRateThreshold);
    void frameRateApplied(quint64 run, const RateSetting& setting);
    void captureLoop();
    void captureOutput(const RawFrame& frame);
    void askPictureSizeWanted();
    void reportCaptureFailure(int error);
    void handleCaptureFailure(int error);
    void captureSequence();
    void statusBlockArrived(const QByteArray& block);
    void noteAnswer(const USBRequestQueue::Reply& reply);
    void applyAutomaticSettings();
    void setExposureAuto(bool state);
    void scheduleInfoUpdates(double intervalSeconds);
    QString cameraName() const;
    QString modelName() const;

    std::shared_ptr<USBDeviceControl> m_uvcCamera;
    std::shared_ptr<LiveCamera> m_liveCamera;
    std::shared_ptr<VideoCaptureSource> m_captureDevice;
    bool m_isFirstLoadView = true;
    QTimer* m_updateInfoTimer = nullptr;
    QTimer* m_resumeTimer = nullptr;
    bool m_pollOutstanding = false;
    // Bumped when the poll is ended, so that an answer still on its way is not acted on.
    int m_pollGeneration = 0;
    QString m_controlError;
    bool m_isFreezeEnabled = false;
    bool m_useLowerFrameRate = false;
    bool m_canUseLowerFPS = false;
    int m_frameRateThreshold = 0;
    std::atomic<int> m_nFPS{0};
    int m_lowerFPSCnt = 0;
    QTimer* m_fpsTimer = nullptr;
    double m_fpsUptime = 0.0;

    // The main thread touches the device only while no session is opening.
    Session m_session = Session::Closed;
    quint64 m_sessionSerial = 0;
    // Bumped by stop(), so that the rate a stopped run chose is not taken up.
    quint64 m_captureRun = 0;
    bool m_playWhenOpen = false;
    std::optional<FrameDuration> m_activeDuration;
    std::shared_ptr<SessionGate> m_gate;

    std::unique_ptr<QThread> m_captureQueue;
    std::atomic<bool> m_stopRequested{false};
    FrameConverter m_converter;  // capture thread only
    // The buffer delegate's latest pictureSizeWanted(), and whether a main-thread turn to ask it again is on its way.
    PictureSizeWish m_pictureSizeWish;
    std::atomic<bool> m_pictureSizeAsked{false};

    mutable QMutex m_deliveryMutex;  // guards what the capture thread reads: delegate, output size, logged duration
    USBDeviceBufferDelegate* m_bufferDelegate = nullptr;
    QString m_activeDurationText;
    QSize m_outputSize;
    USBDevicePlayerDelegate* m_playerDelegate = nullptr;
    USBDeviceControlDelegate* m_controlDelegate = nullptr;
};
