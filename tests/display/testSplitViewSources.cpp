#include "display/SplitViewToolBarDelegate.h"
#include "display/SplitView.h"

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
#include "fakes/StreamingSource.h"

namespace {


struct ClosingDelegate : SplitViewToolBarDelegate {
    std::optional<TileCamera> closed;
    void closeSplitViewCamera(const TileCamera& camera) override { closed = camera; }
};

TEST(SplitViewSources, ACaptureDeviceStreamsIntoTheTileAtItsOwnRateAndStopsWithIt)
{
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
        EXPECT_EQ(tile.theFPS(), 15);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tile.convertImage().isNull(); }, 5000));
        EXPECT_EQ(tile.convertImage().source().size(), QSize(32, 24));
        EXPECT_EQ(tile.videoImageView->preferredFramesPerSecond(), 15);

        tile.select();
        EXPECT_TRUE(tile.autoFocusButton->isHidden());  // image tools for a device without vendor control
        tile.closeSplitViewItemIBAction();
        ASSERT_TRUE(delegate.closed.has_value());
        EXPECT_EQ(std::get<VideoCaptureSource*>(*delegate.closed), source.get());
    }
    // The tile stopped its player: the device is closed and no frame is read after it.
    EXPECT_FALSE(source->isOpen());
}

TEST(SplitViewSources, AWiFiCameraGetsItsOwnConnectionAndShowsConnectingUntilItAnswers)
{
    WiFiCamera item;
    item.macAddress = QStringLiteral("11-22-33-44-55-66");
    item.ipAddress = QStringLiteral("127.0.0.1");
    item.name = QStringLiteral("Lab camera");
    item.isCameraMirror = true;
    SplitView tile;
    tile.setUpCamera(item);
    ASSERT_NE(tile.wifiCamera(), nullptr);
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
    Timing::setScale(0.02);
    WiFiCamera item;
    item.macAddress = QStringLiteral("11-22-33-44-55-67");
    item.ipAddress = QStringLiteral("127.0.0.1");
    auto* tile = new SplitView;
    tile->setUpCamera(item);
    QPointer<RTSPPlayer> player = tile->wifiCamera()->videoRTSPPlayer();
    ASSERT_FALSE(player.isNull());
    delete tile;
    // Not joined on the main thread with the tile: released once its threads have had their time.
    EXPECT_FALSE(player.isNull());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return player.isNull(); }, 3000));
    Timing::setScale(1.0);
}

class NoCaptureDevices : public CaptureDeviceSource {
public:
    QList<CaptureDevice> videoDevices() override { return {}; }
    QList<CaptureFormat> formats(const CaptureDevice&) override { return {}; }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return std::nullopt; }
};

TEST(SplitViewSources, AUSBCameraThatNeverAnswersLeavesTheTileResponsiveAndSaysSo)
{
    NoCaptureDevices devices;
    CaptureDeviceSource::setShared(&devices);
    Timing::setScale(0.25);  // polls every 0.5 s, requests time out after 0.25 s
    auto silent = std::make_shared<SilentTransport>();
    auto camera = std::make_shared<USBDeviceControl>(silentCamera(0x0818, silent));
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
        TestEnvironment::waitFor([] { return false; }, Timing::ms(2.0) * 3);
        probe.stop();
        EXPECT_LT(probe.longestGapMs(), 500.0) << qPrintable(probe.longestGapStage());
        EXPECT_GT(probe.beats(), 10);
        EXPECT_EQ(silent->asked(), 1);
        EXPECT_FALSE(tile.connectStatusView->isHidden());

        silent->answerAgain();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return tile.connectStatusView->isHidden(); }));
    }
    Timing::setScale(1.0);
    CaptureDeviceSource::setShared(nullptr);
}
}
