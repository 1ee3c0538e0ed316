/*
 * Plays the picture of one camera and watches its buttons. setCaptureSession() opens the device on
 * a worker pool and picks a format, play() starts a capture thread that sets the frame rate,
 * converts frames and hands them to the buffer delegate, and stop() joins that thread. Work coming
 * back to the main thread carries a session serial, run number or poll generation and is dropped
 * once that number has moved on. m_deliveryMutex guards what the capture thread shares with the
 * main thread for delivery. The status poll uses the camera's request queue and runs independently
 * of the capture.
 */
#include "USBDevicePlayer.h"

#include "CaptureDevice.h"
#include "DeviceError.h"
#include "USBDeviceBufferDelegate.h"
#include "USBDeviceControl.h"
#include "USBDeviceControlDelegate.h"
#include "USBDevicePlayerDelegate.h"
#include "USBLiveCamera.h"
#include "USBModelFamily.h"
#include "VideoCaptureSource.h"

#include "core/GlobalVariables.h"
#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "core/WorkerQueue.h"

#include <QDebug>
#include <QPointer>
#include <QVariantMap>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// updateFPS() compares a plain frame count with a threshold in frames per second, which fits only
// while the check interval is one second. Changing this means scaling the threshold as well.
constexpr double kRateCheckSeconds = 1.0;
constexpr double kInfoPollSeconds = 2.0;
constexpr double kResumedInfoPollSeconds = 3.0;
constexpr double kCapturePauseSeconds = 5.0;
// Counted over the run, not in a row; six slow checks take at least six seconds.
constexpr int kSlowChecksBeforeFallback = 6;
// Ranges whose lowest rate lies above this are left out of the choice: a fixed 30 fps range stays
// in, a fixed 60 fps range does not.
constexpr double kHighestChosenMinimumRate = 31.0;
// Durations are value over timescale in seconds, so with this value the timescale is the rate in
// millionths: 1000000/30000030 is about 30 fps.
constexpr qint64 kDurationValue = 1000000;
constexpr qint64 kThirtyFramesTimescale = 30000030;
constexpr int kReadTimeoutMs = 250;

const char kMakerModelID[] = "UVC Camera VendorID_3466";

// Taken from the steady clock, so a change of the system time cannot distort the elapsed time
// between two rate checks.
double systemUptime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Keeps "never stored" apart from a stored false. Callers compare with == true, so a missing value
// counts as off.
std::optional<bool> storedBoolean(const QString& key)
{
    return Preferences::shared().storedBoolean(key);
}

// "1280X720" as a size; anything but two positive decimal numbers around one capital X is no size.
std::optional<QSize> storedResolution(const QString& text)
{
    // toInt() by itself would accept a sign, so "+720" has to be turned away by the pattern.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QStringList parts = text.split(QLatin1Char('X'));
    if (parts.size() != 2 || !digits.match(parts[0]).hasMatch() || !digits.match(parts[1]).hasMatch())
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts[0].toInt(&widthOk);
    const int height = parts[1].toInt(&heightOk);
    // Digits too many for an int fail the conversion, and "0X720" passes the pattern but is
    // refused here.
    if (!widthOk || !heightOk || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

bool isFamilyAorB(quint16 productId)
{
    const USBModelFamily family = USBModel::familyOf(productId);
    return family == USBModelFamily::A || family == USBModelFamily::B;
}

// A format that lists no rate ranges gets 0 and so loses against a format of the same size with a
// known rate.
double fastestRate(const VideoStreamFormat& format)
{
    double rate = 0.0;
    for (const FrameRateRange& range : format.frameRateRanges)
        rate = std::max(rate, range.maxFrameRate);
    // Rates above the 30 frames the player ever asks for buy nothing.
    return std::min(rate, 30.0);
}

// Better first: the higher usable rate, then YUYV, which needs no decoding.
bool isBetterFormat(const VideoStreamFormat& a, const VideoStreamFormat& b)
{
    // Because of the cap, a compressed format at 60 fps and YUYV at 30 fps tie at 30 and YUYV
    // wins; against YUYV at 10 fps the compressed one wins.
    const double rateA = fastestRate(a);
    const double rateB = fastestRate(b);
    if (rateA != rateB)
        return rateA > rateB;
    return a.pixelFormat == kPixelFormatYUYV && b.pixelFormat != kPixelFormatYUYV;
}

qint64 area(const VideoStreamFormat& format)
{
    // Widened before the multiplication, so the product is computed in 64 bits.
    return qint64(format.width) * qint64(format.height);
}

// Opening a camera can take seconds (a USB device waking up); one that never answers holds only its own thread.
QThreadPool& sessionQueue()
{
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("CaptureSessionQueue"), 4);
    return *pool;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

// Shared with the session work on the queue: a player's work runs one at a time, and only for the session the
// player still wants (none once it has gone).
struct USBDevicePlayer::SessionGate {
    // Held for the whole of an open and for the close behind it, so two pool threads don't work on
    // the player's device at once.
    std::mutex mutex;
    // Atomic because the main thread changes it without the mutex, even while an open is holding
    // that mutex.
    std::atomic<quint64> wanted{0};
};

// Result of an open, carried by value from the pool to the main thread. The error counts only when
// ok is false: a failed attempt at 720p may leave one behind although the open succeeds.
struct USBDevicePlayer::OpenedSession {
    bool ok = false;
    int error = 0;
    QSize outputSize;
};

// What the capture thread reports before streaming. An empty choice means no active format or no
// range that may be chosen; active is what the device reports afterwards, which need not equal the
// choice.
struct USBDevicePlayer::RateSetting {
    std::optional<RateChoice> choice;
    std::optional<FrameDuration> active;
};

// Delegates with an empty device so that timers and gate exist first, then looks up the capture
// device belonging to the control object. Model and unique ID must both match. Without a match the
// device stays null, and setCaptureSession() reports the camera as no longer connected.
USBDevicePlayer::USBDevicePlayer(std::shared_ptr<USBDeviceControl> uvcCamera, QObject* parent)
    : USBDevicePlayer(std::shared_ptr<VideoCaptureSource>(), parent)
{
    m_uvcCamera = std::move(uvcCamera);
    if (!m_uvcCamera)
        return;
    const QString uniqueID = m_uvcCamera->deviceInfo.uniqueID;
    for (const CaptureDevice& device : CaptureDeviceSource::shared().videoDevices()) {
        if (device.modelID.contains(QLatin1String(kMakerModelID)) && device.uniqueID == uniqueID) {
            m_captureDevice =
                VideoCaptureSource::create(device.devicePath, device.modelID, device.uniqueID, device.localizedName);
            break;
        }
    }
}

// The timers are children of the player and are only wired here. The poll starts with
// startInfoUpdates(), the resume timer after a capture, and the rate check once a run has reported
// its rate.
USBDevicePlayer::USBDevicePlayer(std::shared_ptr<VideoCaptureSource> captureDevice, QObject* parent)
    : QObject(parent),
      m_captureDevice(std::move(captureDevice)),
      m_updateInfoTimer(new QTimer(this)),
      m_resumeTimer(new QTimer(this)),
      m_fpsTimer(new QTimer(this)),
      m_gate(std::make_shared<SessionGate>())
{
    connect(m_updateInfoTimer, &QTimer::timeout, this, &USBDevicePlayer::updateInfo);
    m_resumeTimer->setSingleShot(true);
    connect(m_resumeTimer, &QTimer::timeout, this, &USBDevicePlayer::resumeInfoUpdates);
    connect(m_fpsTimer, &QTimer::timeout, this, &USBDevicePlayer::updateFPS);
}

// Made on first use and then kept. A player built from a bare capture device has no control object
// and returns null.
std::shared_ptr<LiveCamera> USBDevicePlayer::session()
{
    if (!m_liveCamera && m_uvcCamera)
        m_liveCamera = std::make_shared<USBLiveCamera>(*this);
    return m_liveCamera;
}

// Joins the capture thread first, because that thread works on the player's own members. Setting
// the wanted serial to 0 then makes an open still waiting in the pool give up before it touches
// the device.
USBDevicePlayer::~USBDevicePlayer()
{
    stop();
    m_gate->wanted = 0;
    if (!m_captureDevice)
        return;
    // With no open under way the pool is not using the device, so it can be closed right here
    // without waiting for the gate.
    if (m_session != Session::Opening) {
        m_captureDevice->close();
        return;
    }
    // The open under way finishes first; the device is closed behind it, so nothing is left open.
    runOn(sessionQueue(), [gate = m_gate, device = m_captureDevice] {
        // If this job gets the lock before a queued open does, that open finds the serial 0 and
        // returns, so the device is not opened again after the close.
        std::lock_guard lock(gate->mutex);
        device->close();
    });
}

// The capture thread calls the delegate with this mutex held, so once this returns the previous
// delegate gets no more frames and may be destroyed. Call it on the main thread: updateFPS() and
// the picture size question read the pointer there without the lock.
void USBDevicePlayer::setBufferDelegate(USBDeviceBufferDelegate* delegate)
{
    QMutexLocker locker(&m_deliveryMutex);
    m_bufferDelegate = delegate;
    // A new receiver gets the camera's own size until it says otherwise.
    m_pictureSizeWish.set({});
}

QString USBDevicePlayer::modelName() const
{
    return m_uvcCamera ? m_uvcCamera->deviceInfo.modelName : QString();
}

QString USBDevicePlayer::cameraName() const
{
    if (m_captureDevice && !m_captureDevice->localizedName().isEmpty())
        return m_captureDevice->localizedName();
    if (m_uvcCamera && !m_uvcCamera->deviceInfo.name.isEmpty())
        return m_uvcCamera->deviceInfo.name;
    return modelName();
}

// Takes errno values, from the system or set by the player itself: ENODEV when there is no capture
// device, ENOTSUP when openSession() finds no format that can be converted.
QString USBDevicePlayer::captureErrorMessage(const QString& cameraName, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return tr("Velmo has no permission to use the camera \"%1\". Add your user account to the \"video\" group, "
                  "then sign out and in again.")
            .arg(cameraName);
    case EBUSY:
        return tr("The camera \"%1\" is in use by another program. Close that program and try again.").arg(cameraName);
    case ENODEV:
    case ENXIO:
    case ENOENT:
        return tr("The camera \"%1\" is no longer connected.").arg(cameraName);
    case ENOTSUP:
        return tr("The camera \"%1\" offers no picture format Velmo can show.").arg(cameraName);
    default:
        return tr("The camera \"%1\" could not be started (%2).")
            .arg(cameraName, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Not a plain getter: it uses up the first-load flag and clears the restart flag. For a maker
// camera an empty size means that chooseFormat() may keep the device's active format.
USBDevicePlayer::VideoSettings USBDevicePlayer::videoSettings()
{
    VideoSettings settings;
    if (m_uvcCamera) {
        const USBDevice& device = m_uvcCamera->deviceInfo;
        const QString key = PreferenceKeys::resolutionKey(device.modelName);
        Preferences& preferences = Preferences::shared();
        if (preferences.contains(key)) {
            const QVariant stored = preferences.objectForKey(key);
            // A stored value that is not a string is read as an empty text, which is no size, so
            // the camera keeps its own.
            settings.size = storedResolution(stored.typeId() == QMetaType::QString ? stored.toString() : QString());
        } else {
            // These models pick their own best size; every other one is asked for full HD.
            static const quint16 kOwnSize[] = {0x0810, 0x0811, 0x0812, 0x0815, 0x0816};
            if (std::find(std::begin(kOwnSize), std::end(kOwnSize), device.productId) == std::end(kOwnSize))
                settings.size = QSize(1920, 1080);
        }
        // A family C camera on a SuperSpeed port starts at 720p once, whatever was stored.
        if (USBModel::familyOf(device.productId) == USBModelFamily::C && m_isFirstLoadView && device.deviceSpeed == 3) {
            // Clearing the flag with the size makes the override work once; the next call returns
            // the stored or default size.
            settings.size = QSize(1280, 720);
            m_isFirstLoadView = false;
        }
        GlobalVariables::isUSBCameraRestarting() = false;
        return settings;
    }
    // The active format is asked for only while the session is open; before that the answer is
    // 1280x720.
    return settingsForActiveFormat(m_captureDevice && m_session == Session::Open ? m_captureDevice->activeFormat()
                                                                                 : std::nullopt);
}

USBDevicePlayer::VideoSettings USBDevicePlayer::settingsForActiveFormat(const std::optional<VideoStreamFormat>& active)
{
    VideoSettings settings;
    settings.size = active ? QSize(active->width, active->height) : QSize(1280, 720);
    return settings;
}

// Works on convertible formats only and returns nothing if there are none. Without a size the
// active format is kept if it can be converted, otherwise the largest is taken. With a size the
// active format plays no part.
std::optional<VideoStreamFormat> USBDevicePlayer::chooseFormat(const std::vector<VideoStreamFormat>& formats,
                                                               const std::optional<VideoStreamFormat>& active,
                                                               const std::optional<QSize>& size)
{
    std::vector<VideoStreamFormat> usable;
    std::copy_if(formats.begin(), formats.end(), std::back_inserter(usable),
                 [](const VideoStreamFormat& f) { return FrameConverter::canConvert(f.pixelFormat); });
    if (!size) {
        if (active && FrameConverter::canConvert(active->pixelFormat))
            return active;
        if (usable.empty())
            return std::nullopt;
        return *std::min_element(usable.begin(), usable.end(), [](const auto& a, const auto& b) {
            return area(a) != area(b) ? area(a) > area(b) : isBetterFormat(a, b);
        });
    }
    if (usable.empty())
        return std::nullopt;
    const qint64 wantedArea = qint64(size->width()) * qint64(size->height());
    // Exact size first, then the smallest format that covers the size, then the largest there is.
    auto rank = [&](const VideoStreamFormat& f) {
        // Pairs compare by class first, then by distance. For 1920x1080 among 1280x720, 2592x1944
        // and 3840x2160 the ranks are (2, -921600), (1, 2965248) and (1, 6220800), so 2592x1944 is
        // taken.
        if (f.width == size->width() && f.height == size->height())
            return std::pair<int, qint64>(0, 0);
        if (f.width >= size->width() && f.height >= size->height())
            return std::pair<int, qint64>(1, area(f) - wantedArea);
        return std::pair<int, qint64>(2, -area(f));
    };
    // Formats of equal rank, such as one size in two pixel formats, are settled by
    // isBetterFormat(); if that ties too, the device's own order decides.
    return *std::min_element(usable.begin(), usable.end(), [&](const auto& a, const auto& b) {
        const auto rankA = rank(a);
        const auto rankB = rank(b);
        return rankA != rankB ? rankA < rankB : isBetterFormat(a, b);
    });
}

// Returns at once; the outcome arrives as captureSessionOpened or captureFailed. A running stream
// is stopped and not started again by itself, so the caller has to call play() afterwards. A
// play() that was waiting for an earlier open is carried over to this one.
void USBDevicePlayer::setCaptureSession()
{
    if (!m_captureDevice) {
        VLOG_ERROR(QStringLiteral("No capture device for ") + modelName());
        emit captureFailed(captureErrorMessage(cameraName(), ENODEV));
        return;
    }
    // A streaming device keeps its format; the capture thread lets go of it first.
    if (isRunning())
        stop();
    // The new serial makes the result of an earlier open stale in sessionOpened(), and storing it
    // in the gate lets an earlier open that has not begun give up.
    const quint64 session = ++m_sessionSerial;
    m_session = Session::Opening;
    m_gate->wanted = session;
    const bool makerCamera = m_uvcCamera != nullptr;
    // A maker camera's size comes from the preferences, read here; any other device's from its active format.
    const std::optional<QSize> size = makerCamera ? videoSettings().size : std::nullopt;
    // The player may go while the open runs, so the job holds gate and device itself, and the
    // player is looked at only back on the main thread.
    QPointer<USBDevicePlayer> self(this);
    runOn(sessionQueue(),
        [self, gate = m_gate, device = m_captureDevice, session, makerCamera, size, name = cameraName()] {
            std::lock_guard lock(gate->mutex);
            // Checked after the lock is taken, since a newer session may have replaced this one
            // while it waited.
            if (gate->wanted != session)
                return;
            const OpenedSession opened = openSession(*device, makerCamera, size, name);
            onMain([self, session, opened] {
                if (self)
                    self->sessionOpened(session, opened);
            });
        });
}

// Runs on the pool with the gate's mutex held and takes all it needs as arguments, so it does not
// touch the player. Each failing step returns with ok still false and its error filled in.
USBDevicePlayer::OpenedSession USBDevicePlayer::openSession(VideoCaptureSource& device, bool makerCamera,
                                                            const std::optional<QSize>& size, const QString& name)
{
    OpenedSession opened;
    if (!device.open(&opened.error)) {
        VLOG_ERROR(QStringLiteral("Could not open ") + name + QStringLiteral(": ") + errorText(opened.error));
        return opened;
    }
    const std::vector<VideoStreamFormat> formats = device.formats();
    std::optional<QSize> wanted = size;
    if (!makerCamera) {
        // chooseFormat() may answer with a neighbouring size, so 720p is set only on an exact
        // match. Otherwise the device stays in its active format, and that format's size becomes
        // the wanted one.
        const auto hd = chooseFormat(formats, std::nullopt, QSize(1280, 720));
        if (hd && hd->width == 1280 && hd->height == 720 && device.setActiveFormat(*hd, &opened.error))
            VLOG_INFO(QStringLiteral("canSetSessionPreset(.hd1280x720)"));
        wanted = settingsForActiveFormat(device.activeFormat()).size;
    }
    const std::optional<VideoStreamFormat> format = chooseFormat(formats, device.activeFormat(), wanted);
    if (!format) {
        opened.error = ENOTSUP;
        return opened;
    }
    if (!device.setActiveFormat(*format, &opened.error)) {
        VLOG_ERROR(QStringLiteral("Could not set the format of ") + name + QStringLiteral(": ")
                   + errorText(opened.error));
        return opened;
    }
    opened.ok = true;
    // The wanted size wins over the chosen format's: if 1920x1080 was wanted and 2592x1944 is the
    // nearest format, frames arrive at 2592x1944 and the converter is given 1920x1080.
    opened.outputSize = wanted.value_or(QSize(format->width, format->height));
    return opened;
}

void USBDevicePlayer::sessionOpened(quint64 session, const OpenedSession& opened)
{
    // A later setCaptureSession() has taken over; its own result will set the state.
    if (session != m_sessionSerial)
        return;
    if (!opened.ok) {
        m_session = Session::Closed;
        m_playWhenOpen = false;
        emit captureFailed(captureErrorMessage(cameraName(), opened.error));
        return;
    }
    // Has to come before play(), which would otherwise see Opening and merely note the wish again.
    m_session = Session::Open;
    {
        QMutexLocker locker(&m_deliveryMutex);
        m_outputSize = opened.outputSize;
    }
    // The wish is cleared as it is read, so one early play() starts one run. The capture thread is
    // started before captureSessionOpened is emitted.
    if (std::exchange(m_playWhenOpen, false))
        play();
    emit captureSessionOpened();
}

QSize USBDevicePlayer::outputSize() const
{
    QMutexLocker locker(&m_deliveryMutex);
    return m_outputSize;
}

// A capture thread that ended after a failure still has its object but does not count as running,
// so play() can start a new one without a stop() in between.
bool USBDevicePlayer::isRunning() const
{
    return m_captureQueue && !m_captureQueue->isFinished();
}

// During an open the wish is kept and sessionOpened() carries it out; stop() or a failed open
// drops it. With no open session, or while already running, the call does nothing.
void USBDevicePlayer::play()
{
    if (m_session == Session::Opening) {
        m_playWhenOpen = true;
        return;
    }
    if (!m_captureDevice || m_session != Session::Open || isRunning())
        return;
    m_fpsTimer->stop();
    configureCameraForLowerFrameRate();
}

// Ends the run and waits for the capture thread; the session stays open for another play(). The
// caller must not hold m_deliveryMutex, because the thread may need it to finish its last frame.
void USBDevicePlayer::stop()
{
    m_playWhenOpen = false;
    // Makes a frameRateApplied() already posted by this run stale, so it cannot start the rate
    // timer after the stop.
    ++m_captureRun;
    if (m_captureQueue) {
        // Set before the interrupt, so that a read that is woken finds the flag when the loop
        // tests it.
        m_stopRequested = true;
        if (m_captureDevice)
            m_captureDevice->interrupt();
        joinWorkerThread(*m_captureQueue);
        m_captureQueue.reset();
    }
    m_fpsTimer->stop();
    // m_useLowerFrameRate is deliberately not among the values reset here: after the fallback in
    // updateFPS() the next run has to find it still set.
    m_frameRateThreshold = 0;
    m_nFPS = 0;
    m_lowerFPSCnt = 0;
}

bool USBDevicePlayer::isRateCheckActive() const
{
    return m_fpsTimer->isActive();
}

// Picks the duration for a run and the frame count below which a check is slow. Several ranges are
// treated as separate rates, fastest first, with the second as the fallback; a single range is
// stepped down within itself. No result means that no range may be chosen and the device keeps its
// rate.
std::optional<USBDevicePlayer::RateChoice> USBDevicePlayer::chooseFrameRate(
    const std::vector<FrameRateRange>& allRanges, const std::optional<FrameDuration>& activeDuration,
    bool useLowerFrameRate, int frameRateThreshold)
{
    std::vector<FrameRateRange> ranges;
    std::copy_if(allRanges.begin(), allRanges.end(), std::back_inserter(ranges),
                 [](const FrameRateRange& r) { return r.minFrameRate <= kHighestChosenMinimumRate; });
    if (ranges.empty())
        return std::nullopt;
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const auto& a, const auto& b) { return a.minFrameRate > b.minFrameRate; });

    RateChoice choice;
    choice.useLowerFrameRate = useLowerFrameRate;
    choice.frameRateThreshold = frameRateThreshold;
    if (ranges.size() == 1) {
        const FrameRateRange& range = ranges.front();
        // A range whose shortest and longest durations are equal is one fixed rate, with nothing
        // lower to fall back to.
        choice.canUseLowerFPS = range.minFrameDuration != range.maxFrameDuration;
        if (useLowerFrameRate) {
            // One level down from the rate the device runs at now.
            const qint64 current = activeDuration ? activeDuration->timescale : 0;
            // Used when the current rate is below about 11 fps or unknown: the slowest the range
            // allows. Otherwise a current timescale of 60000240 gives 30000030, and 30000030 gives
            // 15000015, about 15 fps. The comparison relies on durations having the value 1000000.
            qint64 timescale = range.maxFrameDuration.timescale;
            if (current > 60999999)
                timescale = 60000240;
            else if (current > 30999999)
                timescale = kThirtyFramesTimescale;
            else if (current > 15999999)
                timescale = 15000015;
            else if (current > 10999999)
                timescale = 10000000;
            choice.duration = FrameDuration{kDurationValue, timescale};
            // The step down is used up, so a later run chooses from the top again. The threshold
            // stays as passed in; after the fallback it is 0, and no frame count is below that.
            choice.useLowerFrameRate = false;
        } else {
            // The shortest duration is the fastest rate, held to 30 fps. The threshold is 85
            // percent of it: 30000030 * 0.85 / 1000000 is 25.5, cut to 25, so a check with 24
            // frames is slow.
            choice.duration = range.minFrameDuration;
            if (choice.duration.timescale >= kThirtyFramesTimescale + 1)
                choice.duration = FrameDuration{kDurationValue, kThirtyFramesTimescale};
            choice.frameRateThreshold = int(double(choice.duration.timescale) * 0.85 / double(kDurationValue));
        }
        return choice;
    }
    // The filtered ranges are sorted by falling minimum rate, so index 1 is the next slower one;
    // it exists because a single range has returned above. From there no further step down is
    // offered.
    const FrameRateRange& range = useLowerFrameRate ? ranges[1] : ranges[0];
    choice.canUseLowerFPS = !useLowerFrameRate;
    // The longest duration belongs to the minimum rate, so duration and threshold describe the
    // same speed: 30 fps gives 25.
    choice.frameRateThreshold = int(range.minFrameRate * 0.85);
    choice.duration = range.maxFrameDuration;
    return choice;
}

void USBDevicePlayer::configureCameraForLowerFrameRate()
{
    if (!m_captureDevice || m_session != Session::Open || isRunning())
        return;
    // No fallback until the new run has reported its own choice in frameRateApplied().
    m_canUseLowerFPS = false;
    // A thread that ended by itself is still joined before its object is replaced, and the stop
    // flag is cleared only after that.
    if (m_captureQueue)
        joinWorkerThread(*m_captureQueue);
    m_stopRequested = false;
    const quint64 run = m_captureRun;
    QPointer<USBDevicePlayer> self(this);
    // Copied here so that the capture thread does not read fields that belong to the main thread.
    const bool useLowerFrameRate = m_useLowerFrameRate;
    const int frameRateThreshold = m_frameRateThreshold;
    // The thread may use the player directly because stop(), which the destructor calls, joins it.
    // The call posted to the main thread can outlive the player and therefore goes through the
    // guarded pointer.
    m_captureQueue = newWorkerThread(QStringLiteral("CaptureQueue"), [this, self, run, useLowerFrameRate,
                                                                      frameRateThreshold] {
        // The rate is set before captureLoop() starts the stream.
        const RateSetting setting = applyFrameRate(*m_captureDevice, useLowerFrameRate, frameRateThreshold);
        if (setting.choice) {
            QMutexLocker locker(&m_deliveryMutex);
            m_activeDurationText = setting.active ? setting.active->description() : QStringLiteral("nil");
        }
        onMain([self, run, setting] {
            if (self)
                self->frameRateApplied(run, setting);
        });
        captureLoop();
    });
    m_captureQueue->start(QThread::HighestPriority);
}

// A duration the device refuses is only logged and the capture goes on; the active duration is
// read back so that the rest works with what the device really runs at.
USBDevicePlayer::RateSetting USBDevicePlayer::applyFrameRate(VideoCaptureSource& device, bool useLowerFrameRate,
                                                             int frameRateThreshold)
{
    RateSetting setting;
    const std::optional<VideoStreamFormat> format = device.activeFormat();
    if (format)
        setting.choice = chooseFrameRate(format->frameRateRanges, device.activeFrameDuration(), useLowerFrameRate,
                                         frameRateThreshold);
    if (setting.choice && !device.setActiveFrameDuration(setting.choice->duration))
        VLOG_ERROR(QStringLiteral("Could not set the frame duration ") + setting.choice->duration.description());
    setting.active = device.activeFrameDuration();
    if (setting.choice) {
        const QString activeText = setting.active ? setting.active->description() : QStringLiteral("nil");
        // The device runs at one duration, so its shortest and longest are the same.
        VLOG_ERROR(QStringLiteral("device.activeVideoMinFrameDuration ") + activeText);
        VLOG_ERROR(QStringLiteral("device.activeVideoMaxFrameDuration ") + activeText);
    }
    return setting;
}

void USBDevicePlayer::frameRateApplied(quint64 run, const RateSetting& setting)
{
    // stop() was called after this result was posted, so its values belong to a run that has
    // ended.
    if (run != m_captureRun)
        return;
    m_activeDuration = setting.active;
    if (setting.choice) {
        m_canUseLowerFPS = setting.choice->canUseLowerFPS;
        m_useLowerFrameRate = setting.choice->useLowerFrameRate;
        m_frameRateThreshold = setting.choice->frameRateThreshold;
        // The rate is watched only if one was chosen, as there is no threshold otherwise.
        m_fpsTimer->stop();
        m_fpsTimer->start(Timing::ms(kRateCheckSeconds));
        m_fpsUptime = systemUptime();
    }
    // Tells that the run has its rate settled; the first frame may still be to come.
    emit captureStarted();
}

// Counts slow checks and, after enough of them, asks the delegate for a restart at a lower rate.
// The decision rests on the number of frames; the computed rate is for the log.
void USBDevicePlayer::updateFPS()
{
    const double start = m_fpsUptime;
    m_fpsUptime = systemUptime();
    const int frames = m_nFPS.load();
    const double elapsed = m_fpsUptime - start;
    // Guards the division when two checks carry the same time.
    const double rate = elapsed == 0.0 ? 5.0 : frames / elapsed;
    VLOG_ERROR(QStringLiteral("fps %1 threshold %2 nFPS %3 elapsed %4 (%5 to %6)")
                   .arg(rate, 0, 'f', 2)
                   .arg(m_frameRateThreshold)
                   .arg(frames)
                   .arg(elapsed, 0, 'f', 3)
                   .arg(start, 0, 'f', 3)
                   .arg(m_fpsUptime, 0, 'f', 3));

    // Slow checks add up over the whole run; a fast one in between does not forgive the earlier ones.
    if (m_canUseLowerFPS && !m_useLowerFrameRate && frames < m_frameRateThreshold) {
        ++m_lowerFPSCnt;
        if (m_lowerFPSCnt >= kSlowChecksBeforeFallback) {
            // Set before restart(), so that a play() made inside it already starts at the lower
            // rate. Without a delegate the flag waits for the next run.
            m_useLowerFrameRate = true;
            m_canUseLowerFPS = false;
            m_fpsTimer->stop();
            m_frameRateThreshold = 0;
            m_nFPS = 0;
            m_lowerFPSCnt = 0;
            if (m_bufferDelegate)
                m_bufferDelegate->restart();
        }
    }
    m_nFPS = 0;
}

// Body of the capture thread. A read that brings neither a frame nor a failure just goes round
// again, which lets the stop flag be seen while the camera is silent. Both a stop and a failed
// read end in stopStreaming(); a stream that did not start is only reported.
void USBDevicePlayer::captureLoop()
{
    int error = 0;
    if (!m_captureDevice->startStreaming(&error)) {
        reportCaptureFailure(error);
        return;
    }
    while (!m_stopRequested.load()) {
        RawFrame frame;
        int dropped = 0;
        const auto status = m_captureDevice->readFrame(kReadTimeoutMs, &frame, &dropped, &error);
        if (dropped > 0)
            qDebug().noquote() << QStringLiteral("----- [SampleBuffer] drop reason: %1").arg(dropped);
        if (status == VideoCaptureSource::ReadStatus::Failed) {
            reportCaptureFailure(error);
            break;
        }
        if (status == VideoCaptureSource::ReadStatus::Frame)
            captureOutput(frame);
    }
    m_captureDevice->stopStreaming();
}

// Runs on the capture thread. The lock is let go during the conversion, so the main thread does
// not wait for it, and taken again for the delivery.
void USBDevicePlayer::captureOutput(const RawFrame& frame)
{
    QSize outputSize;
    {
        QMutexLocker locker(&m_deliveryMutex);
        outputSize = m_outputSize;
    }
    QImage image = m_converter.convert(frame, outputSize, m_pictureSizeWish.wanted());
    QMutexLocker locker(&m_deliveryMutex);
    VLOG_INFO(QStringLiteral("activeVideoMaxFrameDuration = ") + m_activeDurationText);
    if (image.isNull()) {
        qDebug("could not get a pixel buffer");
        VLOG_ERROR(modelName() + QStringLiteral("could not get a pixel buffer"));
        return;
    }
    // Counts converted images, with or without a receiver; a frame that could not be converted
    // lowers the measured rate.
    ++m_nFPS;
    if (m_bufferDelegate) {
        // Called on the capture thread with m_deliveryMutex held, which is what lets
        // setBufferDelegate() cut off the old receiver cleanly.
        m_bufferDelegate->didReceiveUSBBuffer(image);
        askPictureSizeWanted();
    }
}

void USBDevicePlayer::askPictureSizeWanted()
{
    // The tile answers from its widgets, so it is asked on the main thread; frames arriving faster than the main
    // thread turns share one question.
    if (m_pictureSizeAsked.exchange(true))
        return;
    onMain(this, [this] {
        // Cleared before the delegate is asked, so a frame arriving during the answer can post a
        // new question.
        m_pictureSizeAsked = false;
        m_pictureSizeWish.set(m_bufferDelegate ? m_bufferDelegate->pictureSizeWanted() : QSize());
    });
}

void USBDevicePlayer::reportCaptureFailure(int error)
{
    onMain(this, [this, error] { handleCaptureFailure(error); });
}

// Main thread end of a capture failure. The session stays open and the finished thread is joined
// by the next start or by stop(), so play() may be tried again.
void USBDevicePlayer::handleCaptureFailure(int error)
{
    VLOG_ERROR(QStringLiteral("Capture from ") + cameraName() + QStringLiteral(" stopped: ")
               + QString::fromLocal8Bit(std::strerror(error)));
    // Without frames each further check would count as a slow one.
    m_fpsTimer->stop();
    // An unplugged camera answers no status reads either.
    if (error == ENODEV || error == ENXIO || error == ENOENT)
        invalidateInfoUpdates();
    emit captureFailed(captureErrorMessage(cameraName(), error));
}

// MARK: status poll and camera buttons

std::array<USBDevicePlayer::Bit, 8> USBDevicePlayer::bits(quint8 byte)
{
    // Index 0 is the lowest bit: 0x0A has ones at 1 and 3.
    std::array<Bit, 8> result{};
    for (int i = 0; i < 8; ++i)
        result[std::size_t(i)] = (byte >> i) & 1 ? Bit::one : Bit::zero;
    return result;
}

// Turns a status block into actions without side effects. Each family has its own layout, and a
// block too short for it gives no action, which also keeps byteAt() within bounds.
USBDevicePlayer::ButtonActions USBDevicePlayer::decodeButtons(quint16 productId, const QByteArray& block,
                                                               bool isFreezeEnabled)
{
    ButtonActions actions;
    auto byteAt = [&](int index) { return quint8(block.at(index)); };
    switch (USBModel::familyOf(productId)) {
    case USBModelFamily::A:
    case USBModelFamily::B: {
        if (block.size() < 41)
            break;
        // These families report the freeze state itself, so it is set by each complete block,
        // pressed button or not.
        actions.freezeState = bits(byteAt(1))[5] == Bit::one;
        actions.capture = byteAt(40) != 0;
        break;
    }
    case USBModelFamily::C: {
        if (block.size() < 1)
            break;
        const auto b = bits(byteAt(0));
        // Zoom in, zoom out and turn exclude each other in this order, while capture is read
        // separately: 0x0A gives zoom in and a capture.
        if (b[1] == Bit::one)
            actions.zoomIn = true;
        else if (b[2] == Bit::one)
            actions.zoomOut = true;
        else if (b[0] == Bit::one)
            actions.turnLeft = true;
        actions.capture = b[3] == Bit::one;
        break;
    }
    case USBModelFamily::D: {
        if (block.size() < 1)
            break;
        const auto b = bits(byteAt(0));
        // One action per block here, capture before record before freeze.
        if (b[3] == Bit::one)
            actions.capture = true;
        else if (b[4] == Bit::one)
            actions.record = true;
        else if (b[5] == Bit::one) {
            actions.toggleFreeze = true;
            // The block tells only that the button was pressed, so the new state is the opposite
            // of the one the player holds.
            actions.freezeState = !isFreezeEnabled;
        }
        break;
    }
    case USBModelFamily::E: {
        if (block.size() < 4)
            break;
        actions.capture = byteAt(3) != 0;
        break;
    }
    case USBModelFamily::Other:
        break;
    }
    return actions;
}

void USBDevicePlayer::scheduleInfoUpdates(double intervalSeconds)
{
    m_updateInfoTimer->stop();
    m_updateInfoTimer->start(Timing::ms(intervalSeconds));
}

// Starts the poll and, once the camera's defaults have been read, applies the automatic settings,
// which need them.
void USBDevicePlayer::startInfoUpdates()
{
    if (!m_uvcCamera)
        return;
    // A resume still pending from a capture would replace the interval set here with the longer
    // one.
    m_resumeTimer->stop();
    scheduleInfoUpdates(kInfoPollSeconds);

    const CameraRead readDefaults = [](USBDeviceControl& camera) {
        QVariantMap defaults;
        for (const QString& type : {QStringLiteral("Brightness"), QStringLiteral("Contrast")}) {
            // Caught per control, so a failed Brightness read does not keep Contrast from being
            // read.
            try {
                const QByteArray reply = camera.getDEFCommand(type);
                // Only the first byte of the reply is used, as a number from 0 to 255.
                if (!reply.isEmpty())
                    defaults.insert(type, int(quint8(reply.at(0))));
            } catch (const DeviceError& error) {
                VLOG_ERROR(type + QStringLiteral(" default: ") + QString::fromStdString(error.what()));
            }
        }
        return QVariant(defaults);
    };
    askCamera(this, readDefaults, [this](const USBRequestQueue::Reply& reply) {
        // A default that could not be read leaves the one read before in use.
        const QVariantMap defaults = reply.value.toMap();
        if (defaults.contains(QStringLiteral("Brightness")))
            GlobalVariables::usbDefaultBrightness() = defaults.value(QStringLiteral("Brightness")).toInt();
        if (defaults.contains(QStringLiteral("Contrast")))
            GlobalVariables::usbDefaultContrast() = defaults.value(QStringLiteral("Contrast")).toInt();
        applyAutomaticSettings();
    });
}

// Automatic brightness and contrast mean writing the camera's default value; exposure has a real
// automatic mode.
void USBDevicePlayer::applyAutomaticSettings()
{
    Preferences& preferences = Preferences::shared();
    const QString brightnessKey = QLatin1String(PreferenceKeys::kBrightnessAutoState);
    const QString contrastKey = QLatin1String(PreferenceKeys::kContrastAutoState);
    const QString exposureKey = QLatin1String(PreferenceKeys::kExposureAutoState);
    const int brightness = GlobalVariables::usbDefaultBrightness();
    const int contrast = GlobalVariables::usbDefaultContrast();
    const auto set = [this](const QString& type, int value) {
        sendToCamera([type, value](USBDeviceControl& camera) { camera.setCommand(type, value); });
    };
    // With the general switch on, the stored key alone counts, even if its value is false; a
    // control without a key is left as it is.
    if (storedBoolean(QLatin1String(PreferenceKeys::kAutoSwitchState)) == true) {
        // The general switch makes every control that was ever switched take its automatic value.
        if (preferences.contains(brightnessKey))
            set(QStringLiteral("Brightness"), brightness);
        if (preferences.contains(contrastKey))
            set(QStringLiteral("Contrast"), contrast);
        if (preferences.contains(exposureKey))
            setExposureAuto(true);
        return;
    }
    if (storedBoolean(brightnessKey) == true)
        set(QStringLiteral("Brightness"), brightness);
    if (storedBoolean(contrastKey) == true)
        set(QStringLiteral("Contrast"), contrast);
    // Unlike the other two, exposure is written in either case: if it was stored as off or not
    // stored, automatic exposure is switched off.
    setExposureAuto(storedBoolean(exposureKey) == true);
}

// Families A and B take the vendor command, the others the standard control. Needs a control
// object, which startInfoUpdates() has checked on the way here.
void USBDevicePlayer::setExposureAuto(bool state)
{
    const bool vendorUnit = isFamilyAorB(m_uvcCamera->deviceInfo.productId);
    sendToCamera([vendorUnit, state](USBDeviceControl& camera) {
        if (vendorUnit)
            camera.setExposureAuto(state);
        else
            camera.setExposureAutoUVCSTD(state);
    });
}

// For writes without an answer to wait for. The reply still passes through noteAnswer(), so a
// camera that stopped answering is noticed here too.
void USBDevicePlayer::sendToCamera(std::function<void(USBDeviceControl&)> write)
{
    askCamera(nullptr,
              [write = std::move(write)](USBDeviceControl& camera) {
                  write(camera);
                  return QVariant();
              },
              {});
}

// The one way from the player to the camera's controls. The read runs off the main thread and must
// not touch the player; the answer is skipped if a given context has gone. Without a control
// object nothing is sent and the answer is not called.
void USBDevicePlayer::askCamera(const QObject* context, CameraRead read, USBRequestQueue::Done answer)
{
    if (!m_uvcCamera)
        return;
    // The request holds the camera itself: a camera that never answers keeps it on the queue's worker.
    m_uvcCamera->requests().submit(
        this, [camera = m_uvcCamera, read = std::move(read)] { return read(*camera); },
        [this, guard = QPointer<const QObject>(context), guarded = context != nullptr,
         answer = std::move(answer)](const USBRequestQueue::Reply& reply) {
            // Noted before and apart from the answer, so the state of the camera is kept up even
            // when nobody waits for the reply any more.
            noteAnswer(reply);
            // The guard is null both for a context that has gone and for one that was not given;
            // the flag tells the two apart.
            if (answer && (!guarded || guard))
                answer(reply);
        });
}

// Only a timeout counts as not answering; a reply carrying another error still proves that the
// camera responds. Signals mark changes: three timeouts with the same text emit controlFailed
// once, and the next answer emits controlAnswering once.
void USBDevicePlayer::noteAnswer(const USBRequestQueue::Reply& reply)
{
    if (reply.timedOut) {
        if (m_controlError != reply.error) {
            m_controlError = reply.error;
            emit controlFailed(m_controlError);
        }
    } else if (!m_controlError.isEmpty()) {
        m_controlError.clear();
        emit controlAnswering();
    }
}

void USBDevicePlayer::updateInfo()
{
    // One status read at a time: a poll that is still waiting is not joined by another.
    if (!m_uvcCamera || m_pollOutstanding)
        return;
    m_pollOutstanding = true;
    // Remembered so that a reply to a poll from before invalidateInfoUpdates() is ignored; it must
    // not clear the flag of a newer poll.
    const int generation = m_pollGeneration;
    askCamera(
        this, [](USBDeviceControl& camera) { return QVariant(camera.getUpdateInfo()); },
        [this, generation](const USBRequestQueue::Reply& reply) {
            if (generation != m_pollGeneration)
                return;
            // Cleared before the result is looked at, so a failed read does not block the polls
            // after it.
            m_pollOutstanding = false;
            if (!reply.answered()) {
                qWarning().noquote() << QStringLiteral(" ") + reply.error;
                return;
            }
            statusBlockArrived(reply.value.toByteArray());
        });
}

// Stores the raw block in the preferences, then acts on what it decodes to.
void USBDevicePlayer::statusBlockArrived(const QByteArray& block)
{
    QStringList numbers;
    for (const char byte : block)
        numbers << QString::number(quint8(byte));
    qInfo().noquote() << QStringLiteral("cameraInfo [") + numbers.join(QStringLiteral(", ")) + QStringLiteral("]");
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kUsbUpdateInfo), block);

    const ButtonActions actions = decodeButtons(m_uvcCamera->deviceInfo.productId, block, m_isFreezeEnabled);
    if (actions.freezeState) {
        // Kept for the next block too, since a toggling button is decoded against it.
        m_isFreezeEnabled = *actions.freezeState;
        if (m_playerDelegate)
            m_playerDelegate->updateFreezeState(m_isFreezeEnabled);
    }
    if (m_controlDelegate) {
        if (actions.zoomIn)
            m_controlDelegate->zoomInIBAction(m_controlDelegate);
        if (actions.zoomOut)
            m_controlDelegate->zoomOutIBAction(m_controlDelegate);
        if (actions.turnLeft)
            m_controlDelegate->turnLeftIBAction(m_controlDelegate);
    }
    if (actions.record && m_playerDelegate)
        m_playerDelegate->recorderAction();
    // Comes last because it halts the poll, after the other actions of the block are done.
    if (actions.capture)
        captureSequence();
}

// Polling pauses so that a button still reported as pressed does not take picture after picture.
// The timer then starts anew, so the next status read comes about 8 seconds after the capture: 5
// of pause and 3 of interval.
void USBDevicePlayer::captureSequence()
{
    m_updateInfoTimer->stop();
    if (m_playerDelegate)
        m_playerDelegate->takeScreenshot();
    // The resume timer belongs to the player, so a resume never outlives it; invalidateInfoUpdates() cancels it.
    m_resumeTimer->start(Timing::ms(kCapturePauseSeconds));
}

// The poll stays at this longer interval until startInfoUpdates() is called again.
void USBDevicePlayer::resumeInfoUpdates()
{
    scheduleInfoUpdates(kResumedInfoPollSeconds);
}

// Ends the poll together with a pending resume. A read already sent cannot be called back; the new
// generation makes its reply be ignored, and the cleared flag lets a later start poll at once.
void USBDevicePlayer::invalidateInfoUpdates()
{
    m_updateInfoTimer->stop();
    m_resumeTimer->stop();
    ++m_pollGeneration;
    m_pollOutstanding = false;
}

bool USBDevicePlayer::isInfoUpdating() const
{
    return m_updateInfoTimer->isActive();
}

// Gives the last interval set even while the poll is stopped; isInfoUpdating() tells whether it
// runs.
int USBDevicePlayer::infoUpdateIntervalMs() const
{
    return m_updateInfoTimer->interval();
}

bool USBDevicePlayer::isResumePending() const
{
    return m_resumeTimer->isActive();
}
