/*
 * Drives a USB camera player against fakes and checks its rate choice, output size, format choice,
 * frame delivery, slow-rate fallback, session opening and error messages. The player reads the
 * fake source on its capture thread while the test steers it from the main thread, so the frame
 * queue and the recorded durations sit behind a mutex. A fake tile at the far end takes the
 * images, answers with the size it wants and restarts the player when told to. The usual order is
 * source, tile, session, play, wait for captureStarted, push frames, then call the rate check by
 * hand. Results from other threads are polled with waitFor, since they arrive later than the call
 * that caused them.
 */
#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceBufferDelegate.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoCaptureSource.h"

#include "core/GlobalVariables.h"
#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Both ends are the same duration, so exactly one rate fits. For 30 that is 1000000/30000000 of a
// second, the value and timescale the rate table expects.
FrameRateRange fixedRate(double fps)
{
    const FrameDuration d = frameDurationForRate(fps);
    return frameRateRange(d, d);
}

// Ranges are built from durations, so the ends swap: the fastest rate has the shortest duration
// and goes first. rateSpan(5, 60) passes the duration of 60 fps, then that of 5 fps.
FrameRateRange rateSpan(double slowest, double fastest)
{
    return frameRateRange(frameDurationForRate(fastest), frameDurationForRate(slowest));
}

VideoStreamFormat format(quint32 pixelFormat, int width, int height, std::vector<FrameRateRange> ranges)
{
    return VideoStreamFormat{pixelFormat, width, height, std::move(ranges)};
}

// A camera whose frames the test hands out one by one, or as fast as the player takes them.
class FakeSource : public VideoCaptureSource {
public:
    // The default is two separate fixed rates, which leaves the player a lower one to fall back
    // to; tests that need no fallback, or a single span, pass their own list.
    explicit FakeSource(std::vector<FrameRateRange> ranges = {fixedRate(30), fixedRate(15)})
    {
        formatList = {format(kPixelFormatYUYV, 32, 24, std::move(ranges))};
        active = formatList.front();
        // Written directly and not through setActiveFrameDuration(), so durationsSet stays empty
        // until the player itself asks for a rate.
        duration = frameDurationForRate(30);
    }

    QString uniqueID() const override { return m_uniqueID; }
    QString modelID() const override { return QStringLiteral("Fake"); }
    QString localizedName() const override { return QStringLiteral("Desk Camera"); }

    bool open(int* error) override
    {
        // The error fields hold errno values and zero means the step succeeds. A refused open
        // leaves m_open as it was.
        if (openError) {
            *error = openError;
            return false;
        }
        m_open = true;
        return true;
    }
    bool isOpen() const override { return m_open; }
    void close() override { m_open = false; }

    std::vector<VideoStreamFormat> formats() const override { return formatList; }
    std::optional<VideoStreamFormat> activeFormat() const override { return active; }
    bool setActiveFormat(const VideoStreamFormat& f, int* error) override
    {
        // The flag is sticky, so one request from the main thread is enough to be seen at the end
        // of a test. It is noted before the error is looked at, so a refused request counts too.
        formatSetOnMainThread = formatSetOnMainThread || isMainThread();
        if (formatError) {
            *error = formatError;
            return false;
        }
        active = f;
        return true;
    }

    std::optional<FrameDuration> activeFrameDuration() const override
    {
        std::unique_lock locker(m_mutex);
        return duration;
    }
    bool setActiveFrameDuration(const FrameDuration& d) override
    {
        std::unique_lock locker(m_mutex);
        durationSetOnMainThread = durationSetOnMainThread || isMainThread();
        // Requests are kept in order: durations().back() is the latest rate asked for, and an
        // empty list means the player never set one.
        durationsSet.push_back(d);
        duration = d;
        return true;
    }

    bool startStreaming(int* error) override
    {
        if (streamError) {
            *error = streamError;
            return false;
        }
        ++streamStarts;
        return true;
    }

    // Reports one thing per call, in a fixed priority: an interrupt first, then a read error, then
    // a frame, and a timeout if there is none of these.
    ReadStatus readFrame(int timeoutMs, RawFrame* frame, int* dropped, int* error) override
    {
        *dropped = 0;
        std::unique_lock locker(m_mutex);
        // Waits only when there is nothing to report yet. The wait has no predicate, so an early
        // wake just falls through to the checks below and returns Timeout if no frame is pending.
        // An interrupt that came before the read is not lost, because its flag is tested before
        // waiting.
        if (!continuous && m_pending == 0 && !m_interrupted && readError == 0)
            m_wake.wait_for(locker, std::chrono::milliseconds(timeoutMs));
        if (m_interrupted) {
            // Cleared here, so one interrupt ends one read. A read error is not cleared and fails
            // the later reads as well.
            m_interrupted = false;
            return ReadStatus::Interrupted;
        }
        if (readError) {
            *error = readError;
            return ReadStatus::Failed;
        }
        if (!continuous) {
            if (m_pending == 0)
                return ReadStatus::Timeout;
            --m_pending;
        }
        // Frames alternate black and white so a held image shows whether it was written over.
        const uchar luma = (m_frameIndex++ % 2) ? 235 : 16;
        // 32 x 24 pixels at two bytes each make 1536 bytes, 64 to a row. In YUYV the even bytes
        // are luma and the odd ones chroma; 128 is neutral chroma, so the picture is pure grey.
        // The buffer is reused, so the pointer handed out in the frame describes this picture only
        // until the next read.
        m_bytes.assign(std::size_t(32 * 24 * 2), 128);
        for (std::size_t i = 0; i < m_bytes.size(); i += 2)
            m_bytes[i] = luma;
        *frame = RawFrame{kPixelFormatYUYV, 32, 24, 64, m_bytes.data(), m_bytes.size()};
        // Unlocked before the pause below, so that a main-thread call such as durations() need not
        // wait through it. The pause keeps continuous mode from spinning.
        locker.unlock();
        if (continuous)
            QThread::usleep(200);
        return ReadStatus::Frame;
    }
    void stopStreaming() override {}
    void interrupt() override
    {
        std::unique_lock locker(m_mutex);
        m_interrupted = true;
        m_wake.notify_all();
    }

    // Adds to what is still pending; a read takes one frame, so push(3) serves three reads. Has no
    // effect on delivery in continuous mode, which never looks at the count.
    void push(int frames)
    {
        std::unique_lock locker(m_mutex);
        m_pending += frames;
        m_wake.notify_all();
    }
    void failReads(int error)
    {
        std::unique_lock locker(m_mutex);
        readError = error;
        m_wake.notify_all();
    }
    // Returns a copy made under the lock, as the player may add a duration from another thread
    // while the test looks at the list.
    std::vector<FrameDuration> durations() const
    {
        std::unique_lock locker(m_mutex);
        return durationsSet;
    }

    // The format list, the active format and the open, format and stream errors are used without a
    // lock, so a test sets them before it opens the session. Read errors can come in mid-stream
    // and go through failReads().
    std::vector<VideoStreamFormat> formatList;
    std::optional<VideoStreamFormat> active;
    std::optional<FrameDuration> duration;
    std::vector<FrameDuration> durationsSet;
    int openError = 0;
    int formatError = 0;
    int streamError = 0;
    int readError = 0;
    std::atomic<bool> continuous{false};
    std::atomic<int> streamStarts{0};
    // A device request the main thread made, which would hold the window while the camera answers.
    std::atomic<bool> formatSetOnMainThread{false};
    std::atomic<bool> durationSetOnMainThread{false};
    QString m_uniqueID = QStringLiteral("0x14100000d8a1004");

private:
    // Guards the pending count, the interrupt flag, the read error and the durations. Mutable
    // because const getters lock it too.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_pending = 0;
    bool m_interrupted = false;
    std::atomic<bool> m_open{false};
    int m_frameIndex = 0;
    std::vector<uchar> m_bytes;
};

// The tile: counts frames, keeps the first one, and restarts the player as the tile does after a fallback. It asks
// for pictures at the size in wanted (set and read on the main thread).
class Tile : public USBDeviceBufferDelegate {
public:
    // The method is const, so its counters are mutable. asks lets a test wait until a given answer
    // has been taken, and askedOffMain stays set after a single call from the wrong thread.
    QSize pictureSizeWanted() const override
    {
        askedOffMain = askedOffMain || !isMainThread();
        ++asks;
        return wanted;
    }
    void didReceiveUSBBuffer(const QImage& image) override
    {
        std::unique_lock locker(mutex);
        // Copying a QImage shares its pixels. If the sender reused that memory for a later frame,
        // the held first image would change from black to white, which the copy test looks for.
        if (first.isNull())
            first = image;
        last = image;
        threadName = QThread::currentThread()->objectName();
        ++frames;
    }
    // Runs inside the player's updateFPS(), so a test that calls the check by hand can look at
    // restarts right after it. player must be set before the first check.
    void restart() override
    {
        ++restarts;
        player->stop();
        player->play();
    }
    int frameCount()
    {
        std::unique_lock locker(mutex);
        return frames;
    }

    USBDevicePlayer* player = nullptr;
    int starts = 0;  // captureStarted(): the rate of a run is set
    QSize wanted;
    mutable std::atomic<int> asks{0};
    mutable std::atomic<bool> askedOffMain{false};
    std::mutex mutex;
    QImage first;
    QImage last;
    QString threadName;
    int frames = 0;
    int restarts = 0;
};

// A camera that takes its time to open (a USB device waking up): open() waits until the test lets it go, or five
// seconds at most. It notes what was asked of it, in order, and whether the main thread ever asked or two threads
// asked at once.
class SlowToOpenSource : public FakeSource {
public:
    // The call counter goes up before the gate lock is taken, so a call that arrives while another
    // is waiting is noted as overlapping. The wait gives up the lock, which lets isOpening(),
    // calls() and release() work in the meantime.
    bool open(int* error) override
    {
        const bool overlapping = ++m_inside > 1;
        {
            std::unique_lock locker(m_gateMutex);
            note(QStringLiteral("open"), overlapping);
            m_opening = true;
            // A release is permanent: a second open after it passes straight through, and a
            // release that comes before the first open is not missed.
            if (!m_released)
                m_gate.wait_for(locker, std::chrono::seconds(5));
        }
        const bool opened = FakeSource::open(error);
        // Lowered only after the base class is done, so the overlap check covers the whole call
        // and not just the wait.
        --m_inside;
        return opened;
    }
    void close() override
    {
        const bool overlapping = ++m_inside > 1;
        {
            std::unique_lock locker(m_gateMutex);
            note(QStringLiteral("close"), overlapping);
        }
        FakeSource::close();
        --m_inside;
    }

    // Stays true once the first open has begun. It tells that an open was entered, not that one is
    // still under way.
    bool isOpening()
    {
        std::unique_lock locker(m_gateMutex);
        return m_opening;
    }
    void release()
    {
        std::unique_lock locker(m_gateMutex);
        m_released = true;
        m_gate.notify_all();
    }
    // "open, close", with " on the main thread" or " while busy" after a call that was.
    QString calls()
    {
        std::unique_lock locker(m_gateMutex);
        return m_calls.join(QStringLiteral(", "));
    }
    int callCount()
    {
        std::unique_lock locker(m_gateMutex);
        return int(m_calls.size());
    }

private:
    // The caller holds m_gateMutex, which guards the list. A close made from the main thread
    // during an open would read "close on the main thread while busy"; a bare "close" therefore
    // proves both that it ran elsewhere and that it ran alone.
    void note(const QString& call, bool overlapping)
    {
        m_calls.append(call + (isMainThread() ? QStringLiteral(" on the main thread") : QString())
                       + (overlapping ? QStringLiteral(" while busy") : QString()));
    }

    std::atomic<int> m_inside{0};
    std::mutex m_gateMutex;
    std::condition_variable m_gate;
    bool m_opening = false;
    bool m_released = false;
    QStringList m_calls;
};

// Offers only the device list; formats are left empty. setShared() takes a plain pointer, so tests
// declare this object before the player and it outlives the player.
class FakeDevices : public CaptureDeviceSource {
public:
    QList<CaptureDevice> videoDevices() override { return devices; }
    QList<CaptureFormat> formats(const CaptureDevice&) override { return {}; }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return std::nullopt; }
    QList<CaptureDevice> devices;
};

// Builds the control object for a camera of vendor 3466. Product 0x1004 is 4100 in decimal, the
// number that appears in the device entries of the unique ID test, and the default unique ID is
// the one FakeSource reports.
std::shared_ptr<USBDeviceControl> makerCamera(quint16 productId, quint16 deviceSpeed = 2,
                                              const QString& uniqueID = QStringLiteral("0x14100000d8a1004"))
{
    USBDevice device;
    device.vendorId = 3466;
    device.productId = productId;
    device.modelName = QStringLiteral("DC-Test");
    device.name = QStringLiteral("QorxView DC-Test");
    device.uniqueID = uniqueID;
    device.deviceSpeed = deviceSpeed;
    return std::make_shared<USBDeviceControl>(device);
}

// Begins with the modelName set in makerCamera(); change one and the stored resolution no longer
// reaches the player.
const QString kResolutionKey = QStringLiteral("DC-TestResolution");

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The check period is one second times the scale, so 0.02 gives 20 ms and 1000 puts the
        // first timed check about 1000 seconds away. Checks called by hand are then the only ones
        // that count.
        Timing::setScale(1000.0);  // the rate check runs only when a test calls it
        // Preferences are shared by the tests in the process, so a resolution stored by an earlier
        // case would otherwise change the sizes expected here.
        Preferences::shared().removeObjectForKey(kResolutionKey);
    }
    void TearDown() override
    {
        Timing::setScale(1.0);
        // The shared device source and the factory refer to locals of the test body, which are
        // gone by now; clearing them keeps the next test from reaching them.
        CaptureDeviceSource::setShared(nullptr);
        VideoCaptureSource::setFactory({});
    }

    // A started player on the fake source, with the tile as its buffer delegate; the session opens off the main
    // thread and play() starts the stream once it has.
    std::unique_ptr<USBDevicePlayer> startedPlayer(const std::shared_ptr<FakeSource>& source, Tile& tile)
    {
        // The caller owns the player, which keeps a plain pointer to the tile. Tests declare the
        // tile first, so the player is destroyed before it.
        auto player = std::make_unique<USBDevicePlayer>(std::shared_ptr<VideoCaptureSource>(source));
        tile.player = player.get();
        player->setBufferDelegate(&tile);
        QObject::connect(player.get(), &USBDevicePlayer::captureStarted, [&tile] { ++tile.starts; });
        player->setCaptureSession();
        player->play();
        // ASSERT macros return void and cannot be used in a function that returns a value. On a
        // timeout the failure is recorded and the test goes on with the player as it is.
        EXPECT_TRUE(TestEnvironment::waitFor([&tile] { return tile.starts >= 1; }));
        return player;
    }

    // Hands out n frames, waits until the tile has them all, then runs one rate check.
    static void checkAfterFrames(USBDevicePlayer& player, FakeSource& source, Tile& tile, int n)
    {
        // The count is taken before the push so that only the new frames are waited for. With n =
        // 0 the wait ends at once and the check sees no new frame, the slowest result there is.
        // The check must come after the tile has them all, or frames still on their way would make
        // a fast run look slow.
        const int before = tile.frameCount();
        source.push(n);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.frameCount() == before + n; }, 5000));
        player.updateFPS();
    }
};

// MARK: rate choice

struct RateCase {
    const char* name;
    // The input: the ranges a format offers, the duration now active and whether an earlier
    // fallback already chose the lower rate.
    std::vector<FrameRateRange> ranges;
    std::optional<FrameDuration> active;
    bool useLower;
    // When false, no rate may be chosen and the expected fields below are not looked at.
    bool expectChoice;
    // The rate in fps times 1000000, since the duration's value is expected to be 1000000
    // throughout: 15000000 stands for 15 fps.
    qint64 timescale;
    bool canUseLower;
    bool useLowerAfter;
    // The frame count below which a check is slow; 0 means no check can be slow. The nonzero
    // entries match five sixths of the rate, rounded down: 30 gives 25, 24 gives 20 and 15 gives
    // 12.
    int threshold;
};

class RateChoice : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateChoice, PicksTheDurationAndThreshold)
{
    const RateCase& c = GetParam();
    const auto choice = USBDevicePlayer::chooseFrameRate(c.ranges, c.active, c.useLower, 0);
    ASSERT_EQ(choice.has_value(), c.expectChoice);
    // Both sides agree that there is no rate, and reading an empty optional would be undefined.
    if (!choice)
        return;
    EXPECT_EQ(choice->duration.value, 1000000);
    EXPECT_EQ(choice->duration.timescale, c.timescale);
    EXPECT_EQ(choice->canUseLowerFPS, c.canUseLower);
    EXPECT_EQ(choice->useLowerFrameRate, c.useLowerAfter);
    EXPECT_EQ(choice->frameRateThreshold, c.threshold);
}

// Two kinds of fallback are covered. With separate ranges the lower one is taken,
// useLowerFrameRate stays set and no further step is left. With one span the rate drops one level
// from the active one: 61 to 60, 30 to 15, 20 to 15, 12 to 10, and 8 to 5, the span's slowest.
// There the flag ends up false and the threshold 0. A span that reaches past 30 is capped at 30,
// while fixed rates above 31 are left out.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RateChoice,
    ::testing::Values(
        // 60 is above 31 and left out; 30 is chosen with threshold 25, then 15 with threshold 12 after a fallback.
        RateCase{"ThreeRates", {fixedRate(60), fixedRate(30), fixedRate(15)}, {}, false, true, 30000000, true, false, 25},
        RateCase{"ThreeRatesFallback", {fixedRate(15), fixedRate(60), fixedRate(30)}, {}, true, true, 15000000, false, true, 12},
        RateCase{"AllAbove31", {fixedRate(60), fixedRate(50)}, {}, false, false, 0, false, false, 0},
        RateCase{"OneFixedRate", {fixedRate(30)}, {}, false, true, 30000000, false, false, 25},
        RateCase{"OneSpanCappedAt30", {rateSpan(5, 60)}, {}, false, true, 30000030, true, false, 25},
        RateCase{"OneSpanBelow30", {rateSpan(5, 24)}, {}, false, true, 24000000, true, false, 20},
        RateCase{"StepDownFrom30", {rateSpan(5, 30)}, FrameDuration{1000000, 30000030}, true, true, 15000015, true, false, 0},
        RateCase{"StepDownFrom61", {rateSpan(5, 30)}, FrameDuration{1000000, 61000000}, true, true, 60000240, true, false, 0},
        RateCase{"StepDownFrom20", {rateSpan(5, 30)}, FrameDuration{1000000, 20000000}, true, true, 15000015, true, false, 0},
        RateCase{"StepDownFrom12", {rateSpan(5, 30)}, FrameDuration{1000000, 12000000}, true, true, 10000000, true, false, 0},
        RateCase{"StepDownToSlowest", {rateSpan(5, 30)}, FrameDuration{1000000, 8000000}, true, true, 5000000, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// MARK: output settings and format

struct SettingsCase {
    const char* name;
    quint16 productId;
    quint16 speed;
    // Empty means nothing is stored, which differs from a stored text that cannot be parsed.
    std::optional<QString> stored;
    // The sizes expected from the first and second videoSettings() call on one player; empty means
    // no size is asked for. They differ only for the case where the first load is smaller.
    std::optional<QSize> first;
    std::optional<QSize> second;
};

class OutputSettings : public PlayerTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(OutputSettings, FollowTheStoredResolutionAndModel)
{
    const SettingsCase& c = GetParam();
    if (c.stored)
        Preferences::shared().setValue(kResolutionKey, *c.stored);
    FakeDevices devices;
    // The list is empty, so the player has no capture device here; the settings must come from the
    // stored text, the model and the speed alone.
    CaptureDeviceSource::setShared(&devices);
    // Set beforehand so that the last check proves the player cleared it.
    GlobalVariables::isUSBCameraRestarting() = true;

    USBDevicePlayer player(makerCamera(c.productId, c.speed));
    EXPECT_EQ(player.videoSettings().size, c.first);
    EXPECT_EQ(player.videoSettings().size, c.second);
    EXPECT_EQ(player.videoSettings().pixelFormat, USBDevicePlayer::kPixelFormatBGRA);
    EXPECT_FALSE(GlobalVariables::isUSBCameraRestarting());
}

const QSize k720(1280, 720);
const QSize k1080(1920, 1080);

// A stored text needs a capital X between two positive numbers. A malformed one gives no size at
// all and does not fall back to the model: product 0x0817 gets 1080p with nothing stored, but no
// size for "1280x720". The smaller first load needs both product 0x1004 and speed 3; changing
// either gives 1080p on both calls.
INSTANTIATE_TEST_SUITE_P(
    Cameras, OutputSettings,
    ::testing::Values(SettingsCase{"Stored720", 0x0817, 2, QStringLiteral("1280X720"), k720, k720},
                      SettingsCase{"LowerCaseX", 0x0817, 2, QStringLiteral("1280x720"), {}, {}},
                      SettingsCase{"NothingAfterX", 0x0817, 2, QStringLiteral("1280X"), {}, {}},
                      SettingsCase{"NonNumericWidth", 0x0817, 2, QStringLiteral("wideX720"), {}, {}},
                      SettingsCase{"NegativeWidth", 0x0817, 2, QStringLiteral("-1280X720"), {}, {}},
                      SettingsCase{"OwnSizeModel", 0x0812, 2, {}, {}, {}},
                      SettingsCase{"FullHDModel", 0x0817, 2, {}, k1080, k1080},
                      SettingsCase{"SuperSpeedFamilyCFirstLoad", 0x1004, 3, QStringLiteral("1920X1080"), k720, k1080},
                      SettingsCase{"HighSpeedFamilyC", 0x1004, 2, QStringLiteral("1920X1080"), k1080, k1080},
                      SettingsCase{"SuperSpeedOutsideFamilyC", 0x1005, 3, {}, k1080, k1080}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, OtherDevicesTakeTheActiveFormatOr720p)
{
    auto source = std::make_shared<FakeSource>();
    // The active format stays 32 x 24, so a 720p result can only come from the preset and not from
    // what the camera already had. The low rate of 10 must not put it off.
    source->formatList.push_back(format(kPixelFormatYUYV, 1280, 720, {fixedRate(10)}));
    // Braces are needed: with parentheses this line would declare a function that takes a
    // parameter named source.
    USBDevicePlayer withDevice{std::shared_ptr<VideoCaptureSource>(source)};
    withDevice.setCaptureSession();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return withDevice.isSessionOpen(); }));
    EXPECT_EQ(withDevice.videoSettings().size, QSize(1280, 720));  // the 720p preset where offered
    EXPECT_EQ(withDevice.outputSize(), QSize(1280, 720));

    USBDevicePlayer withoutDevice{std::shared_ptr<VideoCaptureSource>()};
    EXPECT_EQ(withoutDevice.videoSettings().size, QSize(1280, 720));
}

// Rates break ties between formats of one size: at 1920 x 1080 MJPEG with 30 beats YUYV with 5,
// while at 640 x 480 both reach 30 and YUYV wins. H264 is never chosen, even as the only exact
// 720p match or as the active format, so a list holding nothing else gives no choice.
TEST(FormatChoice, PrefersTheWantedSizeAtItsBestRate)
{
    const std::vector<VideoStreamFormat> formats = {
        format(kPixelFormatYUYV, 1920, 1080, {fixedRate(5)}),
        format(kPixelFormatMJPEG, 1920, 1080, {fixedRate(30), fixedRate(15)}),
        format(kPixelFormatYUYV, 640, 480, {fixedRate(30)}),
        format(kPixelFormatMJPEG, 640, 480, {fixedRate(30)}),
        format(kPixelFormatMJPEG, 3840, 2160, {fixedRate(15)}),
        format(fourCC('H', '2', '6', '4'), 1280, 720, {fixedRate(30)}),
    };
    // No choice becomes a tuple of zeros, so a miss shows up as an ordinary mismatch. The 0u gives
    // both branches the same tuple type.
    auto chosen = [&](std::optional<QSize> size, std::optional<VideoStreamFormat> active = std::nullopt) {
        const auto f = USBDevicePlayer::chooseFormat(formats, active, size);
        return f ? std::make_tuple(f->pixelFormat, f->width, f->height) : std::make_tuple(0u, 0, 0);
    };
    EXPECT_EQ(chosen(QSize(1920, 1080)), std::make_tuple(kPixelFormatMJPEG, 1920, 1080));
    EXPECT_EQ(chosen(QSize(640, 480)), std::make_tuple(kPixelFormatYUYV, 640, 480));   // same rate: no decoding
    EXPECT_EQ(chosen(QSize(1280, 720)), std::make_tuple(kPixelFormatMJPEG, 1920, 1080));  // smallest that covers
    EXPECT_EQ(chosen(QSize(5000, 3000)), std::make_tuple(kPixelFormatMJPEG, 3840, 2160));  // else the largest
    EXPECT_EQ(chosen(std::nullopt, formats[2]), std::make_tuple(kPixelFormatYUYV, 640, 480));
    EXPECT_EQ(chosen(std::nullopt, formats[5]), std::make_tuple(kPixelFormatMJPEG, 3840, 2160));
    EXPECT_FALSE(USBDevicePlayer::chooseFormat({formats[5]}, std::nullopt, QSize(1280, 720)));
}

// MARK: capture, rate check and fallback

TEST_F(PlayerTest, DeliversConvertedFramesOnTheCaptureQueueAsCopiesTheTileOwns)
{
    auto source = std::make_shared<FakeSource>();
    Tile tile;
    auto player = startedPlayer(source, tile);
    ASSERT_TRUE(player->isRunning());

    source->push(1);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.frameCount() == 1; }));
    source->push(3);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.frameCount() == 4; }));

    // The capture thread is still running and writes these fields under the same lock. Declared
    // after the player, the lock is released before the player is destroyed.
    std::unique_lock locker(tile.mutex);
    EXPECT_EQ(tile.threadName, QStringLiteral("CaptureQueue"));
    EXPECT_EQ(tile.first.format(), FrameConverter::kImageFormat);
    EXPECT_EQ(tile.first.size(), QSize(32, 24));
    // The first frame was black, the last white: the held first image was never written over.
    EXPECT_LT(qGray(tile.first.pixel(5, 5)), 10);
    // Video-range luma is stretched to full range: 16 becomes about 0 and 235 about 255. Of four
    // frames the last has index 3, which is odd and so white.
    EXPECT_GT(qGray(tile.last.pixel(5, 5)), 245);
}

TEST_F(PlayerTest, FramesComeAtTheSizeTheTileDrawsThemWithTheCamerasLogicalSize)
{
    auto source = std::make_shared<FakeSource>();
    Tile tile;
    tile.wanted = QSize(17, 20);
    auto player = startedPlayer(source, tile);
    // The tile is asked after each frame it gets; the next frame is converted at its answer.
    auto frameAfterAnAsk = [&] {
        const int frames = tile.frameCount();
        for (int i = 1; i <= 2; ++i) {
            const int asks = tile.asks;
            source->push(1);
            EXPECT_TRUE(TestEnvironment::waitFor([&] { return tile.frameCount() == frames + i && tile.asks > asks; }));
        }
        std::unique_lock locker(tile.mutex);
        return tile.last;
    };

    const QImage drawn = frameAfterAnAsk();
    {
        std::unique_lock locker(tile.mutex);
        EXPECT_EQ(tile.first.size(), QSize(32, 24)) << "nothing asked before the first frame: the camera's size";
    }
    // 17 is rounded down to the even 16, and the height follows the camera's shape: 24 x 16 / 32 =
    // 12. The wanted height of 20 plays no part.
    EXPECT_EQ(drawn.size(), QSize(16, 12)) << "the width rules and stays even";
    // The image carries a device pixel ratio of 0.5, so 16 / 0.5 = 32 and 12 / 0.5 = 24: the
    // logical size stays that of the camera.
    EXPECT_EQ(drawn.deviceIndependentSize(), QSizeF(32, 24));
    EXPECT_GT(qGray(drawn.pixel(8, 6)), 245);  // the second frame, white

    // A tile zoomed in past the camera's pixels gets them all.
    tile.wanted = QSize(64, 48);
    const QImage whole = frameAfterAnAsk();
    EXPECT_EQ(whole.size(), QSize(32, 24));
    EXPECT_EQ(whole.devicePixelRatio(), 1.0);

    // Another receiver gets the camera's own size until it has been asked.
    tile.wanted = QSize(8, 6);
    EXPECT_EQ(frameAfterAnAsk().size(), QSize(8, 6));
    Tile other;
    other.wanted = QSize(8, 6);
    player->setBufferDelegate(&other);
    source->push(1);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return other.frameCount() == 1; }));
    {
        std::unique_lock locker(other.mutex);
        EXPECT_EQ(other.first.size(), QSize(32, 24));
    }
    // The next frame must wait for this answer, or it could still be converted at the camera's own
    // size.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return other.asks == 1; }));
    source->push(1);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return other.frameCount() == 2; }));
    {
        std::unique_lock locker(other.mutex);
        EXPECT_EQ(other.last.size(), QSize(8, 6));
    }
    EXPECT_FALSE(tile.askedOffMain);
    EXPECT_FALSE(other.askedOffMain);
    player->stop();
    // other was declared after the player and so is destroyed before it; the player must not be
    // left holding a pointer to it.
    player->setBufferDelegate(nullptr);
}

TEST_F(PlayerTest, SixSlowChecksSpreadOverTheRunStepDownOnce)
{
    auto source = std::make_shared<FakeSource>();
    Tile tile;
    auto player = startedPlayer(source, tile);
    ASSERT_TRUE(player->canUseLowerFPS());
    ASSERT_EQ(player->frameRateThreshold(), 25);
    ASSERT_EQ(source->durations().back(), frameDurationForRate(30));

    // Fast checks in between do not forgive the slow ones.
    const int pattern[] = {3, 30, 0, 30, 10, 24, 30, 30, 1};
    for (int frames : pattern)
        checkAfterFrames(*player, *source, tile, frames);
    EXPECT_EQ(tile.restarts, 0);
    EXPECT_EQ(player->lowerFPSCnt(), 5);

    checkAfterFrames(*player, *source, tile, 0);  // the sixth
    EXPECT_EQ(tile.restarts, 1);
    // The restart itself has already happened inside the check, but the new rate is set by the new
    // run, so the duration can be read only after the second captureStarted.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.starts == 2; }));
    EXPECT_EQ(source->durations().back(), frameDurationForRate(15));
    EXPECT_EQ(player->frameRateThreshold(), 12);
    EXPECT_FALSE(player->canUseLowerFPS());
    EXPECT_TRUE(player->useLowerFrameRate());
    EXPECT_TRUE(player->isRunning());

    // Stays on the lower range for the rest of the player's life.
    for (int i = 0; i < 8; ++i)
        checkAfterFrames(*player, *source, tile, 0);
    EXPECT_EQ(tile.restarts, 1);
}

TEST_F(PlayerTest, ARateCheckBeforeAnyFrameCountsAsSlow)
{
    auto source = std::make_shared<FakeSource>();
    Tile tile;
    auto player = startedPlayer(source, tile);
    player->updateFPS();
    EXPECT_EQ(player->lowerFPSCnt(), 1);
}

// Eight checks without frames are more than the six that trigger a fallback elsewhere, so zero
// restarts means the player had no lower rate to go to.
TEST_F(PlayerTest, OneFixedRateNeverFallsBack)
{
    auto source = std::make_shared<FakeSource>(std::vector<FrameRateRange>{fixedRate(30)});
    Tile tile;
    auto player = startedPlayer(source, tile);
    EXPECT_FALSE(player->canUseLowerFPS());
    for (int i = 0; i < 8; ++i)
        checkAfterFrames(*player, *source, tile, 0);
    EXPECT_EQ(tile.restarts, 0);
}

// Unlike separate ranges, the step down inside one span holds only for the run that the fallback
// restarted. The sequence is 30, then 15 after six slow checks, then 30 again after an ordinary
// stop and play.
TEST_F(PlayerTest, OneSpanStepsDownOneLevelThenReturnsOnTheNextPlay)
{
    auto source = std::make_shared<FakeSource>(std::vector<FrameRateRange>{rateSpan(5, 30)});
    Tile tile;
    auto player = startedPlayer(source, tile);
    for (int i = 0; i < 6; ++i)
        checkAfterFrames(*player, *source, tile, 0);
    ASSERT_EQ(tile.restarts, 1);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.starts == 2; }));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(source->durations().back(), (FrameDuration{1000000, 15000015}));
    EXPECT_EQ(player->frameRateThreshold(), 0);  // no second fallback while this run lasts
    EXPECT_FALSE(player->useLowerFrameRate());

    player->stop();
    player->play();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.starts == 3; }));
    EXPECT_EQ(source->durations().back(), frameDurationForRate(30));
    EXPECT_EQ(player->frameRateThreshold(), 25);
}

// With no usable rate the player still streams, at whatever rate the camera has, but sets no
// duration and starts no check.
TEST_F(PlayerTest, RatesAllAbove31StartNoRateCheck)
{
    auto source = std::make_shared<FakeSource>(std::vector<FrameRateRange>{fixedRate(60)});
    Tile tile;
    auto player = startedPlayer(source, tile);
    EXPECT_TRUE(player->isRunning());
    EXPECT_FALSE(player->isRateCheckActive());
    EXPECT_TRUE(source->durations().empty());
}

TEST_F(PlayerTest, SlowFramesRestartThePlayerOnShrunkTimers)
{
    // Set before the player is made, so its timer already uses the short period. No frame is ever
    // pushed, so the timed checks are slow and six of them take roughly 120 ms.
    Timing::setScale(0.02);  // a rate check every 20 ms
    auto source = std::make_shared<FakeSource>();
    Tile tile;
    auto player = startedPlayer(source, tile);
    ASSERT_TRUE(player->isRateCheckActive());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.restarts == 1; }, 5000));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.starts == 2; }));
    EXPECT_EQ(source->durations().back(), frameDurationForRate(15));
    // The stream is started on another thread, so its count may trail captureStarted and has to be
    // waited for.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return source->streamStarts == 2; }));
}

TEST_F(PlayerTest, FastFramesKeepTheRate)
{
    Timing::setScale(0.2);  // 200 ms checks; the fake delivers a frame about every 0.2 ms
    auto source = std::make_shared<FakeSource>();
    source->continuous = true;
    Tile tile;
    auto player = startedPlayer(source, tile);
    // The condition is never true, so this is a plain delay that lets 1500 / 200 = 7 checks pass,
    // enough for a fallback if they were slow. The result is ignored on purpose.
    TestEnvironment::waitFor([] { return false; }, 1500);
    EXPECT_EQ(tile.restarts, 0);
    EXPECT_GT(tile.frameCount(), 100);
}

TEST_F(PlayerTest, StopEndsTheCaptureThreadAndPlayStartsItAgain)
{
    auto source = std::make_shared<FakeSource>();
    Tile tile;
    auto player = startedPlayer(source, tile);
    player->stop();
    EXPECT_FALSE(player->isRunning());
    EXPECT_FALSE(player->isRateCheckActive());
    // The session is still open after stop(), so play() takes effect at once and isRunning() can
    // be checked without a wait.
    player->play();
    EXPECT_TRUE(player->isRunning());
    source->push(1);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return tile.frameCount() == 1; }));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return source->streamStarts == 2; }));
}

// MARK: the session opens off the main thread

TEST_F(PlayerTest, TheDeviceIsOpenedAndSetUpOffTheMainThreadAndAPlayAskedMeanwhileStartsOnceItIsOpen)
{
    auto source = std::make_shared<SlowToOpenSource>();
    Tile tile;
    USBDevicePlayer player{std::shared_ptr<VideoCaptureSource>(source)};
    tile.player = &player;
    player.setBufferDelegate(&tile);
    // The spies are attached before the session is asked for, so no signal can be missed.
    QSignalSpy opened(&player, &USBDevicePlayer::captureSessionOpened);
    QSignalSpy started(&player, &USBDevicePlayer::captureStarted);
    QSignalSpy failed(&player, &USBDevicePlayer::captureFailed);
    player.setCaptureSession();
    player.play();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return source->isOpening(); }));
    // The bare word says that the open was made off the main thread and alone. Since it is still
    // held at the gate, the session is not open and the earlier play() has not started anything.
    EXPECT_EQ(source->calls(), QStringLiteral("open"));
    EXPECT_FALSE(player.isSessionOpen());
    EXPECT_FALSE(player.isRunning());

    source->release();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return opened.count() == 1; }));
    EXPECT_TRUE(player.isRunning());
    EXPECT_EQ(player.outputSize(), QSize(32, 24));
    source->push(1);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return tile.frameCount() == 1; }));
    EXPECT_EQ(failed.count(), 0);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return started.count() == 1; }));
    EXPECT_EQ(player.activeFrameDuration(), frameDurationForRate(30));
    EXPECT_FALSE(source->formatSetOnMainThread);
    EXPECT_FALSE(source->durationSetOnMainThread);
    player.stop();
    player.setBufferDelegate(nullptr);
}

// The device belongs to one session at a time: a player that goes, or asks for its session again, while an open is
// under way leaves the open to finish and then closes the device, or opens it once more, never alongside it.
TEST_F(PlayerTest, APlayerThatGoesWhileTheDeviceOpensClosesItAfterwards)
{
    auto source = std::make_shared<SlowToOpenSource>();
    auto player = std::make_unique<USBDevicePlayer>(std::shared_ptr<VideoCaptureSource>(source));
    player->setCaptureSession();
    player->play();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return source->isOpening(); }));
    // The player goes while the open is still held at the gate, and release() comes only
    // afterwards. The test keeps its own reference to the source, so the calls can be read when
    // the player is gone.
    player.reset();
    source->release();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return source->callCount() == 2; }));
    EXPECT_EQ(source->calls(), QStringLiteral("open, close"));
    EXPECT_FALSE(source->isOpen());
    // The play() asked for earlier is dropped with the player: the late open must not start a
    // stream.
    EXPECT_EQ(source->streamStarts, 0);
}

// The second request drops the result of the first, so the opened signal comes once, from the
// second open. "open, open" without "while busy" shows that the two ran one after the other. The
// second does not wait at the gate, which stays released.
TEST_F(PlayerTest, ASessionAskedForAgainWhileTheDeviceOpensIsTheOneThatCounts)
{
    auto source = std::make_shared<SlowToOpenSource>();
    USBDevicePlayer player{std::shared_ptr<VideoCaptureSource>(source)};
    QSignalSpy opened(&player, &USBDevicePlayer::captureSessionOpened);
    player.setCaptureSession();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return source->isOpening(); }));
    player.setCaptureSession();
    player.play();
    source->release();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return opened.count() == 1; }));
    EXPECT_TRUE(player.isRunning());
    EXPECT_EQ(source->calls(), QStringLiteral("open, open"));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return source->streamStarts == 1; }));
    player.stop();
}

// MARK: errors reach the screen

struct ErrorCase {
    const char* name;
    // One errno per step, zero for a step that succeeds; each case lets a single step fail. The
    // same errno gives the same phrase whether it comes from setting the format or from starting
    // the stream.
    int openError;
    int formatError;
    int streamError;
    const char* phrase;
};

class CaptureErrors : public PlayerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(CaptureErrors, GiveTheUserAClearMessage)
{
    const ErrorCase& c = GetParam();
    auto source = std::make_shared<FakeSource>();
    source->openError = c.openError;
    source->formatError = c.formatError;
    source->streamError = c.streamError;
    USBDevicePlayer player{std::shared_ptr<VideoCaptureSource>(source)};
    QSignalSpy failed(&player, &USBDevicePlayer::captureFailed);
    player.setCaptureSession();
    player.play();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return failed.count() == 1; }, 2000));
    // The first argument of the first signal is the text for the user. It must name the camera as
    // well, here the source's localizedName().
    const QString message = failed.first().first().toString();
    EXPECT_TRUE(message.contains(QLatin1String(c.phrase))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("Desk Camera"))) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Devices, CaptureErrors,
                         ::testing::Values(ErrorCase{"NoPermission", EACCES, 0, 0, "permission"},
                                           ErrorCase{"BusyOnFormat", 0, EBUSY, 0, "in use by another program"},
                                           ErrorCase{"BusyOnStream", 0, 0, EBUSY, "in use by another program"},
                                           ErrorCase{"Unplugged", ENODEV, 0, 0, "no longer connected"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AMakerCameraFindsItsDeviceByUniqueIdAndItsPollEndsWhenUnplugged)
{
    FakeDevices devices;
    // Only the last entry fits on both counts. The first has the right unique ID but belongs to
    // another camera, and the second has the maker's numbers under a different unique ID, so
    // matching on one of them alone would open the wrong path.
    devices.devices = {
        CaptureDevice{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Webcam"), QStringLiteral("0x14100000d8a1004"),
                      QStringLiteral("Webcam")},
        CaptureDevice{QStringLiteral("/dev/video2"), QStringLiteral("UVC Camera VendorID_3466 ProductID_4100"),
                      QStringLiteral("0x14200000d8a1004"), QStringLiteral("Other Qorx")},
        CaptureDevice{QStringLiteral("/dev/video4"), QStringLiteral("UVC Camera VendorID_3466 ProductID_4100"),
                      QStringLiteral("0x14100000d8a1004"), QStringLiteral("QorxView DC-Test")}};
    CaptureDeviceSource::setShared(&devices);
    auto source = std::make_shared<FakeSource>();
    QString openedPath;
    // Captures locals by reference, so it is valid only during this test; TearDown() removes it.
    // The path is noted when the player is constructed, before any session is asked for.
    VideoCaptureSource::setFactory([&](const QString& path, const QString&, const QString&, const QString&) {
        openedPath = path;
        return source;
    });

    USBDevicePlayer player(makerCamera(0x1004));
    EXPECT_EQ(openedPath, QStringLiteral("/dev/video4"));
    ASSERT_EQ(player.captureDevice(), source.get());

    QSignalSpy failed(&player, &USBDevicePlayer::captureFailed);
    player.setCaptureSession();
    player.startInfoUpdates();
    player.play();
    ASSERT_TRUE(player.isInfoUpdating());
    // The error wakes a waiting read and stays set, so the failure arrives even if the stream
    // starts only after this line.
    source->failReads(ENODEV);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return failed.count() == 1; }));
    EXPECT_TRUE(failed.first().first().toString().contains(QLatin1String("no longer connected")));
    // Checked without a further wait: by the time the failure is reported, the info poll has
    // already been ended.
    EXPECT_FALSE(player.isInfoUpdating());
}

TEST_F(PlayerTest, AMakerCameraThatIsNotAttachedReportsIt)
{
    FakeDevices devices;
    CaptureDeviceSource::setShared(&devices);
    USBDevicePlayer player(makerCamera(0x1004));
    EXPECT_EQ(player.captureDevice(), nullptr);
    QSignalSpy failed(&player, &USBDevicePlayer::captureFailed);
    player.setCaptureSession();
    player.play();
    // No wait is needed, because without a device nothing has to be opened on another thread.
    // Asking for a session and then for play reports the failure once, not twice.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QLatin1String("no longer connected")));
}

}  // namespace
