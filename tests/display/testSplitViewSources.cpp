/*
 * Drives a SplitView tile with webcams, WiFi cameras and USB control cameras, using fake sources
 * and transports, and checks what the user would see. Devices open and deliver off the main
 * thread, so the tests wait on the tile's own state instead of expecting results at once. Scopes
 * matter: sources, delegates and the shared device list are declared before the tile so that they
 * outlive it. The time scale is global, so a test that shortens it sets it back to 1.0 at its end.
 */
#include "display/SplitViewToolBarDelegate.h"
#include "display/SplitView.h"

#include "camera/live/PictureSizeWish.h"
#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/USBRequestQueue.h"
#include "camera/usb/VideoCaptureSource.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/Timing.h"
#include "fakes/SilentTransport.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"

#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include "fakes/StreamingSource.h"

namespace {


// Keeps the camera named by the latest close request; an empty optional means the tile never
// asked.
struct ClosingDelegate : SplitViewToolBarDelegate {
    std::optional<TileCamera> closed;
    void closeSplitViewCamera(const TileCamera& camera) override { closed = camera; }
};

TEST(SplitViewSources, ACaptureDeviceStreamsIntoTheTileAtItsOwnRateAndStopsWithIt)
{
    // Source and delegate live outside the inner scope, so the source can still be asked whether
    // it is open after the tile's destructor has run.
    auto source = std::make_shared<StreamingSource>();
    ClosingDelegate delegate;
    {
        SplitView tile;
        tile.setDelegate(&delegate);
        tile.mirror = -1;
        tile.setUpCamera(std::shared_ptr<VideoCaptureSource>(source));
        EXPECT_EQ(tile.uniqueID, QStringLiteral("0x1400000-046d-0825"));
        EXPECT_EQ(tile.itemNameLabel->text(), QStringLiteral("Desk Webcam"));
        EXPECT_EQ(tile.mirror, -1);  // a plain capture device keeps the tile's mirror
        EXPECT_FALSE(tile.openCameraListButton->isHidden());
        // The device opens off the main thread; the tile takes its rate once it has.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.theFPS() == 15; }));
        // The rate is known as soon as the device is open, but the first picture comes later, so
        // it needs a wait of its own.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tile.convertImage().isNull(); }, 5000));
        EXPECT_EQ(tile.convertImage().source().size(), QSize(32, 24));
        EXPECT_EQ(tile.videoImageView->preferredFramesPerSecond(), 15);

        tile.select();
        EXPECT_TRUE(tile.autoFocusButton->isHidden());  // image tools for a device without vendor control
        tile.closeSplitViewItemIBAction();
        ASSERT_TRUE(delegate.closed.has_value());
        // Compares addresses: the delegate must be given the very source handed in, not an equal
        // one.
        EXPECT_EQ(std::get<VideoCaptureSource*>(*delegate.closed), source.get());
    }
    // The tile stopped its player: the device is closed and no frame is read after it.
    EXPECT_FALSE(source->isOpen());
}

// A webcam of 1280 x 720, more pixels than a small tile draws.
class WideSource : public StreamingSource {
public:
    WideSource()
    {
        // The range starts and ends at the same duration, so 15 frames a second is the only rate
        // offered.
        const FrameDuration d = frameDurationForRate(15);
        m_wide = VideoStreamFormat{kPixelFormatYUYV, 1280, 720, {frameRateRange(d, d)}};
        // YUYV takes two bytes a pixel, so a frame is 1280 x 720 x 2 = 1843200 bytes. With every
        // byte at 128 the picture is an even mid grey.
        m_wideBytes.assign(std::size_t(1280 * 720 * 2), 128);
    }
    std::vector<VideoStreamFormat> formats() const override { return {m_wide}; }
    std::optional<VideoStreamFormat> activeFormat() const override { return m_wide; }
    ReadStatus readFrame(int timeoutMs, RawFrame* frame, int* dropped, int* error) override
    {
        // The base class still decides the timing and the outcome of the read; only a delivered
        // frame is swapped for the wide one. The frame points into m_wideBytes without copying,
        // which works because that buffer is not resized after construction.
        const ReadStatus status = StreamingSource::readFrame(timeoutMs, frame, dropped, error);
        if (status == ReadStatus::Frame)
            *frame = RawFrame{kPixelFormatYUYV, 1280, 720, 1280 * 2, m_wideBytes.data(), m_wideBytes.size()};
        return status;
    }

private:
    VideoStreamFormat m_wide;
    std::vector<uchar> m_wideBytes;
};

TEST(SplitViewSources, ACaptureDevicesPicturesComeAtTheSizeTheTileDrawsThemAndWholeWhenZoomedIn)
{
    auto source = std::make_shared<WideSource>();
    SplitView tile;
    tile.setGeometry(0, 0, 480, 320);
    tile.show();
    tile.setUpCamera(std::shared_ptr<VideoCaptureSource>(source));
    const QSize camera(1280, 720);
    auto received = [&] { return tile.convertImage().source(); };

    // Once the tile has said how large it draws, the player converts straight to that size; the picture still
    // reads as the camera's whole frame.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !received().isNull() && received().size() != camera; }, 5000));
    // Later frames keep replacing the tile's picture, so the checks below share one held copy. Its
    // pixel ratio carries the reduction: a picture 480 wide with ratio 0.375 has a device
    // independent width of 480 / 0.375 = 1280.
    const QImage drawn = received();
    EXPECT_EQ(drawn.size(), PictureSizeWish::pictureSizeFor(camera, tile.pictureSizeWanted()));
    EXPECT_LT(drawn.width(), 481);
    EXPECT_EQ(drawn.deviceIndependentSize(), QSizeF(camera));
    const QSizeF canvas = tile.videoImageView->size();
    // The scale is counted from the camera's pixels, not the delivered ones: a canvas 480 wide
    // would give 480 / 1280 = 0.375.
    EXPECT_EQ(tile.imageToViewScale(), QSizeF(canvas.width() / camera.width(), canvas.height() / camera.height()));

    // Zoomed in far, the tile draws more than the camera has: it gets the camera's own pixels.
    tile.resize = 15;
    // Step 15 keeps a sixteenth of the width, 80 of 1280 pixels. Drawing those 480 wide would need
    // a whole frame of 7680 pixels, so the wish exceeds the camera and the full frame comes
    // through.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return received().size() == camera; }, 5000));
    EXPECT_EQ(received().devicePixelRatio(), 1.0);
}

TEST(SplitViewSources, AWiFiCameraGetsItsOwnConnectionAndShowsConnectingUntilItAnswers)
{
    WiFiCamera item;
    item.macAddress = QStringLiteral("11-22-33-44-55-66");
    item.ipAddress = QStringLiteral("127.0.0.1");
    item.name = QStringLiteral("Lab camera");
    // A mirrored camera must turn up as -1 in the tile's mirror, which is checked below.
    item.isCameraMirror = true;
    SplitView tile;
    tile.setUpCamera(item);
    ASSERT_NE(tile.wifiCamera(), nullptr);
    // The tile works on a WiFiCamera of its own, not on the caller's item.
    EXPECT_NE(tile.wifiCamera(), &item);
    EXPECT_NE(tile.wifiCamera()->socketConnection(), nullptr);
    EXPECT_NE(tile.wifiCamera()->videoRTSPPlayer(), nullptr);
    EXPECT_EQ(tile.uniqueID, QStringLiteral("11-22-33-44-55-66"));
    EXPECT_EQ(tile.mirror, -1);
    EXPECT_EQ(tile.itemNameLabel->text(), QStringLiteral("Lab camera"));
    EXPECT_FALSE(tile.connectStatusView->isHidden());
    EXPECT_EQ(tile.cannectStatusLabel->text(), QStringLiteral("Connecting to Camera"));
}

TEST(SplitViewSources, AWiFiTilesOwnPlayerIsLetGoLaterNotWithTheTile)
{
    // Shrinks the delay before the release so that it fits well inside the 3 second wait below.
    Timing::setScale(0.02);
    WiFiCamera item;
    item.macAddress = QStringLiteral("11-22-33-44-55-67");
    item.ipAddress = QStringLiteral("127.0.0.1");
    auto* tile = new SplitView;
    tile->setUpCamera(item);
    // A QPointer turns null when its object is destroyed, so it watches the player without keeping
    // it alive. It has to be taken now, since the tile is the way to reach the player.
    QPointer<RTSPPlayer> player = tile->wifiCamera()->videoRTSPPlayer();
    ASSERT_FALSE(player.isNull());
    delete tile;
    // Not joined on the main thread with the tile: released once its threads have had their time.
    EXPECT_FALSE(player.isNull());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return player.isNull(); }, 3000));
    Timing::setScale(1.0);
}

// The maker camera's capture device, streamed by the source the test hands in.
class OneMakerCaptureDevice : public CaptureDeviceSource {
public:
    // Puts itself in place as the shared device list and makes the factory return the given source
    // whatever it is asked for. Both settings are process-wide, so one such object should exist at
    // a time, declared before the tile that uses it.
    explicit OneMakerCaptureDevice(std::shared_ptr<VideoCaptureSource> source)
    {
        CaptureDevice device;
        device.devicePath = QStringLiteral("/dev/video-test");
        // ProductID_2072 is the decimal form of the 0x0818 that makerCamera() passes on.
        device.modelID = QStringLiteral("UVC Camera VendorID_3466 ProductID_2072");
        device.uniqueID = kSilentUniqueID;
        device.localizedName = QStringLiteral("DC-Silent");
        m_devices = {device};
        CaptureDeviceSource::setShared(this);
        VideoCaptureSource::setFactory([source](const QString&, const QString&, const QString&, const QString&) {
            return source;
        });
    }
    ~OneMakerCaptureDevice() override
    {
        // Takes back both settings, so that nothing later reaches this object once it is gone;
        // clearing the factory also lets go of its hold on the source.
        VideoCaptureSource::setFactory({});
        CaptureDeviceSource::setShared(nullptr);
    }
    QList<CaptureDevice> videoDevices() override { return m_devices; }
    QList<CaptureFormat> formats(const CaptureDevice&) override { return {}; }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return std::nullopt; }

    static inline const QString kSilentUniqueID = QStringLiteral("0x14100000d8a0818");

private:
    QList<CaptureDevice> m_devices;
};

// Builds the control side of the camera. It carries the same unique ID as the capture device
// above, which ties the two halves together.
std::shared_ptr<USBDeviceControl> makerCamera(std::shared_ptr<UVCTransport> transport)
{
    USBDevice device = silentCamera(0x0818, std::move(transport));
    device.uniqueID = OneMakerCaptureDevice::kSilentUniqueID;
    return std::make_shared<USBDeviceControl>(device);
}

TEST(SplitViewSources, AUSBCameraThatNeverAnswersLeavesTheTileResponsiveAndSaysSo)
{
    OneMakerCaptureDevice devices(std::make_shared<StreamingSource>());
    Timing::setScale(0.25);  // polls every 0.5 s, requests time out after 0.25 s
    auto silent = std::make_shared<SilentTransport>();
    auto camera = makerCamera(silent);
    {
        SplitView tile;
        UiStallProbe probe;
        probe.start();
        tile.setUpCamera(camera);  // the poll starts with the defaults read, which never comes back
        tile.autoFocus();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tile.connectStatusView->isHidden(); }));
        EXPECT_EQ(tile.cannectStatusLabel->text(), USBRequestQueue::noAnswerMessage(QStringLiteral("DC-Silent")));

        // The user keeps pressing and the poll keeps ticking; nothing waits for the camera.
        for (int press = 0; press < 5; ++press)
            tile.autoFocus();
        // The condition is never true, so this simply runs the event loop for three poll periods:
        // 2 s x 0.25 = 0.5 s each, 1.5 s in all.
        TestEnvironment::waitFor([] { return false; }, Timing::ms(2.0) * 3);
        probe.stop();
        EXPECT_LT(probe.longestGapMs(), 500.0) << qPrintable(probe.longestGapStage());
        // Guards the gap check above: a probe that hardly ran would report no long gap either.
        EXPECT_GT(probe.beats(), 10);
        // Six presses and several polls later the transport has still been asked once: the
        // unanswered request holds back the rest.
        EXPECT_EQ(silent->asked(), 1);
        EXPECT_FALSE(tile.connectStatusView->isHidden());

        silent->answerAgain();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return tile.connectStatusView->isHidden(); }));
    }
    Timing::setScale(1.0);
}

// A capture device that cannot be opened, or that fails after its first frames.
class FailingSource : public StreamingSource {
public:
    // An error of 0 turns that failure off, so (EBUSY, 0) fails to open and (0, ENODEV) opens and
    // fails while reading.
    FailingSource(int openError, int readError)
        : StreamingSource(OneMakerCaptureDevice::kSilentUniqueID, QStringLiteral("DC-Silent"))
        , m_openError(openError)
        , m_readError(readError)
    {
    }
    bool open(int* error) override
    {
        if (m_openError == 0)
            return StreamingSource::open(error);
        *error = m_openError;
        return false;
    }
    ReadStatus readFrame(int timeoutMs, RawFrame* frame, int* dropped, int* error) override
    {
        // Reads 1 to 3 go through, the fourth and all later ones fail.
        if (m_readError != 0 && ++m_reads > 3) {
            *error = m_readError;
            return ReadStatus::Failed;
        }
        return StreamingSource::readFrame(timeoutMs, frame, dropped, error);
    }

private:
    int m_openError;
    int m_readError;
    std::atomic<int> m_reads{0};
};

// One way to fail, as errno values, with the exact text the label must show.
struct CaptureFailureCase {
    const char* name;
    int openError;
    int readError;
    const char* shown;
};

class USBTileCaptureFailure : public ::testing::TestWithParam<CaptureFailureCase> {};

// The tile tells the user why a USB camera shows no picture, until another camera takes the tile.
TEST_P(USBTileCaptureFailure, TheTileShowsWhyThereIsNoPicture)
{
    const CaptureFailureCase& c = GetParam();
    OneMakerCaptureDevice devices(std::make_shared<FailingSource>(c.openError, c.readError));
    auto answering = std::make_shared<SilentTransport>();
    // Controls answer from the start, so the capture failure is the only thing to report.
    answering->answerAgain();
    SplitView tile;
    tile.setUpCamera(makerCamera(answering));
    const QString expected = QString::fromUtf8(c.shown);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.cannectStatusLabel->text() == expected; }))
        << qPrintable(tile.cannectStatusLabel->text());
    EXPECT_FALSE(tile.connectStatusView->isHidden());

    // Checked without a wait: the old message must be gone by the time setUpCamera() returns.
    tile.setUpCamera(std::shared_ptr<VideoCaptureSource>(std::make_shared<StreamingSource>()));
    EXPECT_TRUE(tile.connectStatusView->isHidden());
}

// A camera that also stops answering its controls says that first; once it answers again the capture failure is
// still shown, not hidden with the control message.
TEST(SplitViewSources, ACaptureFailureOutlastsAControlFailure)
{
    OneMakerCaptureDevice devices(std::make_shared<FailingSource>(EBUSY, 0));
    Timing::setScale(0.25);
    auto silent = std::make_shared<SilentTransport>();
    {
        SplitView tile;
        tile.setUpCamera(makerCamera(silent));
        const QString inUse = USBDevicePlayer::captureErrorMessage(QStringLiteral("DC-Silent"), EBUSY);
        // The three waits follow one label in order: capture failure, then no answer, then capture
        // failure again.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.cannectStatusLabel->text() == inUse; }));
        const QString noAnswer = USBRequestQueue::noAnswerMessage(QStringLiteral("DC-Silent"));
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.cannectStatusLabel->text() == noAnswer; }));
        silent->answerAgain();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.cannectStatusLabel->text() == inUse; }));
        EXPECT_FALSE(tile.connectStatusView->isHidden());
    }
    Timing::setScale(1.0);
}

// The case name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Failures, USBTileCaptureFailure,
    ::testing::Values(
        CaptureFailureCase{"InUse", EBUSY, 0,
                           "The camera \"DC-Silent\" is in use by another program. Close that program and try again."},
        CaptureFailureCase{"UnpluggedWhileStreaming", 0, ENODEV, "The camera \"DC-Silent\" is no longer connected."}),
    [](const auto& info) { return std::string(info.param.name); });
}
