/*
 * Drives a SplitView tile through each kind of source it accepts: Wi-Fi camera, local file, cloud
 * item and raw frames. The fixture gives the tile a recording delegate and a fake alert display,
 * then each test feeds a source and reads back the converted picture, the labels, the tool state
 * or the recorded calls. Decoding, downloads and frame conversion finish on other threads or on a
 * later turn of the event loop, so tests wait or process events before they check a picture.
 * Alerts, vision engine, cloud source and the file count are static and shared, so they are put
 * back after each test.
 */
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "display/TileCloudSource.h"
#include "display/VisionEngine.h"

#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamSocketConnectionTestAccess.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/NotificationCenter.h"
#include "core/Timing.h"
#include "support/TestEnvironment.h"
#include "widgets/Alert.h"

#include "../widgets/FakeAlertDisplay.h"
#include "MarkedImage.h"
#include "support/CaseName.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMediaPlayer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using MarkedImage::Corner;

namespace {

// Writes each callback as one line of text in order of arrival, so a test can compare the whole
// sequence, including calls that should not be there.
struct RecordingDelegate : SplitViewToolBarDelegate {
    QStringList calls;
    void selectSplitView(const QString& id) override { calls << QStringLiteral("select ") + id; }
    void fullScreenSplitView(const QString& id, bool on) override
    {
        // The flag is formatted as a number, so entering full screen ends in 1 and leaving it in
        // 0.
        calls << QStringLiteral("fullScreen %1 %2").arg(id).arg(on);
    }
    void closeSplitViewCamera(const TileCamera& camera) override
    {
        calls << QStringLiteral("closeCamera %1").arg(camera.index());
    }
    // Keeps just the last part of the path, which makes the entry independent of the test's home
    // folder.
    void closeSplitViewFile(const QUrl& url) override { calls << QStringLiteral("closeUrl ") + url.fileName(); }
    void closeSplitViewFile(const QVariantMap& dict) override
    {
        calls << QStringLiteral("closeDict ") + dict.value(QStringLiteral("name")).toString();
    }
    void openCameraList(const TileCamera& camera) override
    {
        calls << QStringLiteral("openCameraList %1").arg(camera.index());
    }
    void passcodeCheckFailed(WiFiCamera* camera) override
    {
        calls << QStringLiteral("passcode ") + camera->macAddress.value_or(QString());
    }
    void showAIErrorAlert() override { calls << QStringLiteral("aiError"); }
};

// Counts requests and produces no result, so a request stays open until a test posts the result
// itself. The counters are atomic because the tile may submit from a thread other than the one
// that reads them.
struct RecordingVisionEngine : VisionEngine {
    std::atomic<int> resolutionCalls{0};
    std::atomic<int> correctionCalls{0};
    void makeIncreasesResolution(const QImage&) override { ++resolutionCalls; }
    void makeAutomaticCorrection(const QImage&, bool) override { ++correctionCalls; }
};

// Answers each download from a thread of its own, as a drive service does.
struct ThreadedCloudSource : TileCloudSource {
    // Must be filled before the first download, since the worker threads read it without a lock.
    QByteArray bytes;
    std::vector<std::thread> threads;
    // Joins before the members go away: the threads still read bytes, and destroying a std::thread
    // that is joinable ends the program.
    ~ThreadedCloudSource() override
    {
        for (auto& t : threads)
            t.join();
    }
    void download(const QString&, std::function<void(std::optional<QByteArray>)> completion) override
    {
        // The completion runs on the new thread, not on the caller's. Empty bytes are reported as
        // nullopt, the failed download.
        threads.emplace_back([this, completion] { completion(bytes.isEmpty() ? std::nullopt : std::optional(bytes)); });
    }
};

// One colour throughout, so reading any single pixel tells which frame is shown.
QImage filled(QColor color)
{
    QImage image(64, 36, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

class SplitViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two files stand for a real split. A test about a tile that is alone sets this to 1.
        SplitScreenState::countOfSelectedFiles() = 2;
        AlertDisplay::setShared(&alerts);
        tile.setDelegate(&delegate);
        // The letterbox and scale figures in the tests below are worked out from this size.
        tile.setGeometry(0, 0, 480, 320);
    }
    // Runs while the fixture's members still exist, so the shared alert display is released before
    // alerts is destroyed, and nothing set here leaks into the next test.
    void TearDown() override
    {
        AlertDisplay::resetShared();
        Alert::resetShared();
        VisionEngine::setShared(nullptr);
        TileCloudSource::setShared(nullptr);
        SplitScreenState::countOfSelectedFiles() = 0;
    }

    QUrl imageFile(const QString& name, const QImage& image = MarkedImage::make(160, 80))
    {
        // The content is PNG whatever the name says, so a test can vary the extension freely.
        // Files with the same name overwrite each other.
        const QString path = QDir(TestEnvironment::home()).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }

    // A Wi-Fi camera whose connection and player exist but do not run, as the live window hands one over.
    void attachWiFiCamera()
    {
        // The MAC address becomes the tile's uniqueID, while the IP address is what passcode and
        // status callbacks are matched against.
        base.macAddress = QStringLiteral("AA-BB-CC-DD-EE-FF");
        base.ipAddress = QStringLiteral("127.0.0.1");
        base.name = QStringLiteral("Desk camera");
        camera = std::make_unique<WiFiCamera>(base, &connection, &player, nullptr);
        connection.setConnectedIPAddress(QStringLiteral("127.0.0.1"));
        tile.attachCamera(camera.get());
    }

    // Runs the event loop briefly so that queued repaints are done before a widget is grabbed.
    static void settle() { QTest::qWait(20); }
    // Sets a file tile up and waits for its picture, which is read off the main thread.
    static void showFile(SplitView& view, const QUrl& url)
    {
        view.setUpURL(url);
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        ASSERT_TRUE(TestEnvironment::waitFor([&view] { return !view.convertImage().isNull(); }));
    }

    // Members are destroyed in reverse order: the camera goes before the player and connection it
    // points to, and the tile goes before the delegate it calls.
    FakeAlertDisplay alerts;
    RecordingDelegate delegate;
    SplitView tile;
    WiFiCamera base;
    CamSocketConnection connection;
    RTSPPlayer player;
    std::unique_ptr<WiFiCamera> camera;
};

TEST_F(SplitViewTest, AStillWithACapitalExtensionIsReadOffTheMainThreadAndDrawnLetterboxedTheRightWayUp)
{
    tile.show();
    tile.setUpURL(imageFile(QStringLiteral("board.PNG")));
    // A local file is identified by its full URL text, while the label shows just the file name.
    EXPECT_EQ(tile.uniqueID, tile.url.toString());
    EXPECT_EQ(tile.itemNameLabel->text(), QStringLiteral("board.PNG"));
    // A photo takes a while to decode: the tile names it at once and draws it when a worker has read it.
    EXPECT_TRUE(tile.convertImage().isNull());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !tile.convertImage().isNull(); }));
    // The picture is ready, but the repaint it causes may still be queued.
    settle();
    const QImage shown = tile.videoImageView->grab().toImage();
    // 160 x 80 in 480 x 320: 480 x 240 with 40-pixel bars above and below.
    EXPECT_EQ(tile.resizeRect(), QRectF(0, 40, 480, 240));
    // Row 20 lies inside the upper bar, which covers rows 0 to 39.
    EXPECT_EQ(shown.pixelColor(240, 20), QColor(Qt::black));
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(shown, Corner::topLeft, QRect(0, 40, 480, 240)), MarkedImage::kTopLeft));
    // Each axis is the view's side over the image's, 480 / 160 = 3 and 320 / 80 = 4. The bars are
    // not taken into account, so the two differ.
    EXPECT_EQ(tile.imageToViewScale(), QSizeF(3.0, 4.0));
}

TEST_F(SplitViewTest, ALocalMovieIsHeardAtTheSystemVolume)
{
    tile.setUpURL(QUrl::fromLocalFile(QDir(TestEnvironment::home()).filePath(QStringLiteral("lesson.mp4"))));
    // The player exists as soon as setUpURL returns, so there is no wait here as there is for a
    // still.
    ASSERT_NE(tile.avPlayer(), nullptr);
    QAudioOutput* sound = tile.avPlayer()->audioOutput();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isMuted());
    // QAudioOutput volume runs from 0 to 1, so 1 leaves the loudness to the system setting.
    EXPECT_EQ(sound->volume(), 1.0f);
}

TEST_F(SplitViewTest, ACameraPictureThatStopsIsMarkedAtTheNextWatchAndUnmarkedWhenItComesBack)
{
    // The scale outlives this test, so the last line sets it back to 1.0. The checks in between
    // are EXPECTs, which do not return early, so that line is reached even when one fails.
    Timing::setScale(0.02);
    attachWiFiCamera();
    const QImage frame = MarkedImage::make(160, 80);
    // Sends a frame about every 10 ms. The wait between frames also runs the event loop, which
    // lets the tile's own timers fire while the stream is alive.
    auto feedFor = [&](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            tile.didReceiveRTSPBuffer(frame);
            QTest::qWait(10);
        }
    };
    feedFor(200);
    EXPECT_TRUE(tile.connectStatusView->isHidden());
    // The stream goes quiet: marked well before any reconnect would start.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !tile.connectStatusView->isHidden(); }, 1000));
    EXPECT_EQ(tile.cannectStatusLabel->text(), QStringLiteral("Picture stopped"));
    // New frames alone must clear the mark, without any reconnect call.
    feedFor(200);
    EXPECT_TRUE(tile.connectStatusView->isHidden());
    Timing::setScale(1.0);
}

TEST_F(SplitViewTest, TurnToolsRotateAStillAtOnceAndTurningRightFromZeroGivesMinusOne)
{
    showFile(tile, imageFile(QStringLiteral("board.png")));
    tile.turnRightIBAction();
    // Right turns count down and left turns count up, in quarter turns.
    EXPECT_EQ(tile.rotate, -1);
    const QImage right = tile.convertImage().render();
    // A quarter turn swaps the sides, 160 x 80 to 80 x 160, and carries the top-left marker to the
    // top right.
    ASSERT_EQ(right.size(), QSize(80, 160));
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(right, Corner::topRight), MarkedImage::kTopLeft));
    // Two left turns take the count from -1 through 0 to 1. The marker then sits at the bottom
    // left, which proves the direction as well as the number.
    tile.turnLeftIBAction();
    tile.turnLeftIBAction();
    EXPECT_EQ(tile.rotate, 1);
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(tile.convertImage().render(), Corner::bottomLeft),
                                   MarkedImage::kTopLeft));
}

TEST_F(SplitViewTest, ZoomStepsStopAtFifteenAndLeavingTheZoomRecentresThePan)
{
    showFile(tile, imageFile(QStringLiteral("board.png")));
    tile.zoomInIBAction();
    // Sets a pan by hand. The step back to zoom 0 must clear it, since an unzoomed picture has
    // nothing to pan over.
    tile.transX = 1;
    tile.zoomOutIBAction();
    EXPECT_EQ(tile.resize, 0);
    EXPECT_EQ(tile.transX, 0);
    // Twenty steps from 0 overshoot the limit on purpose.
    for (int i = 0; i < 20; ++i)
        tile.zoomInIBAction();
    EXPECT_EQ(tile.resize, 15);
    // Each step takes off a sixteenth of the width, so 16 - 15 = 1 sixteenth of 160 remains, which
    // is 10. A sixteenth step would leave no picture at all.
    EXPECT_NEAR(tile.convertImage().size().width(), 160.0 / 16, 0.01);
}

TEST_F(SplitViewTest, ATileWithNothingToShowIgnoresTheZoom)
{
    // No source has been set up, so there is no picture to crop and the step must not be counted.
    tile.zoomInIBAction();
    EXPECT_EQ(tile.resize, 0);
}

TEST_F(SplitViewTest, AWiFiTileLeavesZoomToTheCameraButTurnsItsPictureItself)
{
    attachWiFiCamera();
    tile.zoomInIBAction();
    tile.zoomOutIBAction();
    EXPECT_EQ(tile.resize, 0);
    // Turning is done on the received picture, so it works for a camera even though zooming is
    // left to the device.
    tile.turnLeftIBAction();
    EXPECT_EQ(tile.rotate, 1);
    EXPECT_EQ(tile.uniqueID, QStringLiteral("AA-BB-CC-DD-EE-FF"));
    EXPECT_FALSE(tile.openCameraListButton->isHidden());
}

TEST_F(SplitViewTest, ADoubleClickSelectsThenTogglesFullScreen)
{
    showFile(tile, imageFile(QStringLiteral("board.png")));
    // The window system delivers a double click as a press and release, then the double-click event.
    QTest::mouseClick(&tile, Qt::LeftButton);
    QTest::mouseDClick(&tile, Qt::LeftButton);
    // An ASSERT, because first() and last() need a list that is not empty.
    ASSERT_FALSE(delegate.calls.isEmpty());
    EXPECT_TRUE(delegate.calls.first().startsWith(QStringLiteral("select ")));
    EXPECT_TRUE(tile.isSelected);
    EXPECT_TRUE(tile.isFullScreen);
    // The click selects first, so the full-screen call comes last, with 1 for on.
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("fullScreen %1 1").arg(tile.uniqueID));
    EXPECT_EQ(tile.toFullScreenButton->property("imageName").toString(), QStringLiteral("shrink"));
    tile.toFullScreenIBAction();
    EXPECT_EQ(tile.toFullScreenButton->property("imageName").toString(), QStringLiteral("fullscreen"));
}

TEST_F(SplitViewTest, AloneCameraTileInformsTheWindowButStaysUnselectedWhileALoneImageIsSelected)
{
    // With a single file there is nothing to tell apart, so a camera tile must not mark itself as
    // selected.
    SplitScreenState::countOfSelectedFiles() = 1;
    attachWiFiCamera();
    tile.clickOnceInSplitMode();
    // The window is told all the same, with the camera's MAC address as the id.
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("select AA-BB-CC-DD-EE-FF")});
    EXPECT_FALSE(tile.isSelected);

    // This tile has no delegate, which shows that selection does not depend on one.
    SplitView image;
    showFile(image, imageFile(QStringLiteral("board.png")));
    image.clickOnceInSplitMode();
    EXPECT_TRUE(image.isSelected);
}

TEST_F(SplitViewTest, ATileWithoutIdentityIgnoresClicksAndKeepsFullScreenToItself)
{
    // Nothing was set up, so uniqueID is empty and there is no id to report. Full screen still
    // flips the tile's own flag.
    tile.clickOnceInSplitMode();
    tile.toFullScreenIBAction();
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_FALSE(tile.isSelected);
    EXPECT_TRUE(tile.isFullScreen);
}

// The two flags say whether a tool group is visible after selection, and the numbers are left
// offsets. An offset is checked even when its group is hidden.
struct LayoutCase {
    const char* name;
    bool autoFocus;
    bool zoomRotate;
    int autoFocusLeft, zoomRotateLeft, otherLeft;
};

TEST_F(SplitViewTest, SelectionShowsTheToolsThatSuitTheSourceAndDeselectionHidesThem)
{
    // Tests isHidden() rather than isVisible(), because a child of a window that was not shown is
    // not visible whatever its own setting. Ends deselected, so the same view could be checked
    // again.
    auto check = [](SplitView& view, const LayoutCase& c) {
        view.select();
        EXPECT_EQ(!view.autoFocusButton->isHidden(), c.autoFocus) << c.name;
        EXPECT_EQ(!view.zoomRotateStackView->isHidden(), c.zoomRotate) << c.name;
        EXPECT_FALSE(view.otherToolStackView->isHidden()) << c.name;
        EXPECT_EQ(view.autoFocusLeftConstraint, c.autoFocusLeft) << c.name;
        EXPECT_EQ(view.zoomRotateLeftConstraint, c.zoomRotateLeft) << c.name;
        EXPECT_EQ(view.otherToolLeftConstraont, c.otherLeft) << c.name;
        view.deselect();
        EXPECT_TRUE(view.autoFocusButton->isHidden() && view.zoomRotateStackView->isHidden() &&
                    view.otherToolStackView->isHidden())
            << c.name;
    };
    attachWiFiCamera();
    // All three groups are shown, in a row from left to right at 10, 65 and 280.
    check(tile, {"camera", true, true, 10, 65, 280});

    SplitView still;
    showFile(still, imageFile(QStringLiteral("board.png")));
    // Without auto focus the zoom group moves from 65 to 10, and the other tools move up from 280
    // to 230.
    check(still, {"image", false, true, 10, 10, 230});

    SplitView cloudVideo;
    // No cloud source is set in this test. The tile is checked right after set-up, without waiting
    // for any content.
    cloudVideo.setUpDict({{QStringLiteral("name"), QStringLiteral("Lesson")},
                          {QStringLiteral("fileID"), QStringLiteral("f1")},
                          {QStringLiteral("fileExtension"), QStringLiteral(".mp4")}});
    // Only the other tools are shown, so they start at 10. The hidden zoom group keeps its offset
    // of 65.
    check(cloudVideo, {"video", false, false, 10, 65, 10});
}

TEST_F(SplitViewTest, TheSelectionBorderIsDrawnOnTheNextTurnOfTheEventLoop)
{
    tile.show();
    showFile(tile, imageFile(QStringLiteral("board.png")));
    tile.select();
    // The border is not painted inside select(), so a grab without this wait could miss it.
    settle();
    const QImage shown = tile.grab().toImage();
    // Row 2 is at the top edge, inside the black bar above the picture, so this colour can only
    // come from the border. The last argument leaves some room for rounding.
    EXPECT_TRUE(MarkedImage::close(shown.pixelColor(240, 2), QColor::fromRgbF(0, 0.83f, 0.65f), 10));
    tile.deselect();
    settle();
    EXPECT_FALSE(MarkedImage::close(tile.grab().toImage().pixelColor(240, 2), QColor::fromRgbF(0, 0.83f, 0.65f), 10));
}

TEST_F(SplitViewTest, CloseAndCameraListToolsNameTheTilesSource)
{
    // The fixture sets no index on the camera, so it is reported as 0.
    attachWiFiCamera();
    tile.closeSplitViewItemIBAction();
    tile.openCameraListVC();

    SplitView still;
    still.setDelegate(&delegate);
    showFile(still, imageFile(QStringLiteral("board.png")));
    still.closeSplitViewItemIBAction();
    // Must add nothing: the expected list has no camera-list entry for a still.
    still.openCameraListVC();

    SplitView cloud;
    cloud.setDelegate(&delegate);
    // There is no file extension here, and closing still hands the item's dictionary back to the
    // window.
    cloud.setUpDict({{QStringLiteral("name"), QStringLiteral("Notes")}, {QStringLiteral("fileID"), QStringLiteral("x")}});
    cloud.closeSplitViewItemIBAction();

    EXPECT_EQ(delegate.calls, (QStringList{QStringLiteral("closeCamera 0"), QStringLiteral("openCameraList 0"),
                                           QStringLiteral("closeUrl board.png"), QStringLiteral("closeDict Notes")}));
}

TEST_F(SplitViewTest, ACloudItemWithoutATextFileIDOnlyTakesItsName)
{
    // The id is a number here, not text. The name is taken, but the tile gets no identity, so it
    // would ignore clicks like an empty one.
    tile.setUpDict({{QStringLiteral("name"), QStringLiteral("Notes")}, {QStringLiteral("fileID"), 12}});
    EXPECT_EQ(tile.itemNameLabel->text(), QStringLiteral("Notes"));
    EXPECT_TRUE(tile.uniqueID.isEmpty());
}

TEST_F(SplitViewTest, ADownloadedCloudImageReachesTheTileFromTheDownloadThread)
{
    ThreadedCloudSource cloud;
    // Writes the PNG straight into the source's bytes. This has to happen before setUpDict, which
    // starts the thread that reads them.
    QBuffer buffer(&cloud.bytes);
    MarkedImage::make(40, 20).save(&buffer, "PNG");
    TileCloudSource::setShared(&cloud);
    tile.setUpDict({{QStringLiteral("name"), QStringLiteral("Chart")},
                    {QStringLiteral("fileID"), QStringLiteral("id-7")},
                    {QStringLiteral("fileExtension"), QStringLiteral(".png")}});
    // The identity is set at once, before the download has delivered anything.
    EXPECT_EQ(tile.uniqueID, QStringLiteral("id-7"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tile.convertImage().isNull(); }, 3000));
    EXPECT_EQ(tile.inputImage().size(), QSize(40, 20));
    // A cloud image takes the zoom tools like a local one.
    tile.zoomInIBAction();
    EXPECT_EQ(tile.resize, 1);
}

TEST_F(SplitViewTest, FourRefusedPasscodesEndTheConnectionWithAnAlertAndThreeAskTheWindow)
{
    attachWiFiCamera();
    // Three failures are still within the limit, so the window is asked for another passcode.
    CamSocketConnectionTestAccess::setPassCodeFailCount(connection, 3);
    tile.cameraPasscodeCheckFailWithIpAddress(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("passcode AA-BB-CC-DD-EE-FF")});

    // The fourth failure ends the tries: the count returns to 0 for a fresh start, the tile shows
    // the message and the alert follows later.
    CamSocketConnectionTestAccess::setPassCodeFailCount(connection, 4);
    tile.cameraPasscodeCheckFailWithIpAddress(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection.cameraPassCodeFailCount(), 0);
    EXPECT_EQ(tile.cannectStatusLabel->text(), QStringLiteral("Reached maximum tries. Please try again."));
    EXPECT_FALSE(tile.connectStatusView->isHidden());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.shown.size() == 1; }, 2000));
    EXPECT_EQ(alerts.shown.first().panel.informativeText, QStringLiteral("Reached maximum tries. Please try again."));
    // Still the single entry from the third failure, so the window was not asked again.
    EXPECT_EQ(delegate.calls.size(), 1);
}

TEST_F(SplitViewTest, APasscodeFailureOrStatusForAnotherCameraLeavesTheTileAlone)
{
    attachWiFiCamera();
    CamSocketConnectionTestAccess::setPassCodeFailCount(connection, 1);
    // The last digit differs from the connected address, so neither call may touch the tile,
    // although a failure is on record.
    tile.cameraPasscodeCheckFailWithIpAddress(QStringLiteral("127.0.0.2"));
    tile.displayCameraStatusWithIpAddress(QStringLiteral("127.0.0.2"), QStringLiteral("Connecting to Camera"));
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_TRUE(tile.connectStatusView->isHidden());

    tile.displayCameraStatusWithIpAddress(QStringLiteral("127.0.0.1"), QStringLiteral("Connecting to Camera"));
    EXPECT_FALSE(tile.connectStatusView->isHidden());
    // An empty status text means there is nothing to report, and hides the view.
    tile.displayCameraStatusWithIpAddress(QStringLiteral("127.0.0.1"), QString());
    EXPECT_TRUE(tile.connectStatusView->isHidden());
}

TEST_F(SplitViewTest, FrozenTileShowsTheHeldFrameOnceOneIsHeld)
{
    // Frames are handed over through the event loop, so it is run before the pixel is read.
    auto shownColour = [&] {
        QCoreApplication::processEvents();
        return tile.convertImage().source().pixelColor(0, 0);
    };
    // Freezing before any frame has arrived leaves nothing to hold, so the tile keeps following
    // the stream.
    tile.setFreeze(true);
    tile.didReceiveUSBBuffer(filled(Qt::red));
    EXPECT_EQ(shownColour(), QColor(Qt::red));
    tile.didReceiveUSBBuffer(filled(Qt::green));
    EXPECT_EQ(shownColour(), QColor(Qt::green));  // nothing held yet: each frame as it comes

    tile.setFreeze(false);
    // Arrives while the tile is not frozen, and is therefore the frame that the next freeze holds.
    // The yellow one must not show.
    tile.didReceiveRTSPBuffer(filled(Qt::blue));
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
    tile.setFreeze(true);
    tile.didReceiveUSBBuffer(filled(Qt::yellow));
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
}

TEST_F(SplitViewTest, AFrozenPictureAtTheDrawnSizeIsTradedOnceForTheNextWholeOne)
{
    // Builds a 1920 x 1080 picture delivered at a fraction of its size. A ratio of 0.25 gives 480
    // x 270 pixels, and the same value as device pixel ratio keeps the logical size at 1920 x
    // 1080, so a ratio below 1 marks a reduced picture.
    auto picture = [](Qt::GlobalColor colour, double ratio) {
        QImage image(QSize(1920, 1080) * ratio, QImage::Format_RGB32);
        image.fill(colour);
        image.setDevicePixelRatio(ratio);
        return image;
    };
    auto shown = [&] {
        QCoreApplication::processEvents();
        return tile.convertImage().source();
    };
    tile.didReceiveRTSPBuffer(picture(Qt::blue, 0.25));
    // Called for its event processing alone: the tile must have taken in the picture before it can
    // name a drawn size.
    shown();
    const QSize drawn = tile.pictureSizeWanted();
    ASSERT_FALSE(drawn.isEmpty());

    tile.setFreeze(true);
    EXPECT_TRUE(tile.pictureSizeWanted().isEmpty()) << "frozen on a reduced picture: the next one comes whole";
    tile.didReceiveRTSPBuffer(picture(Qt::red, 0.25));
    EXPECT_EQ(shown().pixelColor(0, 0), QColor(Qt::blue)) << "a reduced picture never replaces the held one";
    // The first whole picture replaces the held blue one, which gives a frozen tile full detail to
    // zoom into.
    tile.didReceiveRTSPBuffer(picture(Qt::green, 1.0));
    EXPECT_EQ(shown().size(), QSize(1920, 1080));
    EXPECT_EQ(tile.pictureSizeWanted(), drawn) << "whole picture held: later ones come at the drawn size again";
    // Whole again, but the trade has already been made, so green stays.
    tile.didReceiveRTSPBuffer(picture(Qt::yellow, 1.0));
    tile.didReceiveRTSPBuffer(picture(Qt::yellow, 0.25));
    EXPECT_EQ(shown().pixelColor(0, 0), QColor(Qt::green)) << "traded once only";
}

TEST_F(SplitViewTest, FramesFromACaptureThreadReachTheMainThreadNewestFirst)
{
    // The last of the fifty frames is magenta and the others are grey, so the colour shows whether
    // the newest one won.
    std::thread capture([&] {
        for (int i = 0; i < 50; ++i)
            tile.didReceiveUSBBuffer(filled(i == 49 ? Qt::magenta : Qt::gray));
    });
    // Joined before the main thread runs its event loop, so frames pile up and older ones can be
    // replaced without being converted.
    capture.join();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.statistics().transformed > 0; }, 2000));
    QCoreApplication::processEvents();
    const SplitView::Statistics statistics = tile.statistics();
    EXPECT_EQ(statistics.received, 50u);
    // No frame may be lost from the books: each one is either converted or replaced by a newer
    // one. If just the last were converted, that would be 1 + 49 = 50.
    EXPECT_EQ(statistics.received, statistics.transformed + statistics.superseded);
    EXPECT_EQ(tile.convertImage().source().pixelColor(0, 0), QColor(Qt::magenta));
}

TEST_F(SplitViewTest, OneVisionRequestIsInFlightUntilItsResultArrives)
{
    RecordingVisionEngine engine;
    VisionEngine::setShared(&engine);
    tile.startVisionWatchdog();
    tile.resolution = true;
    // Five pictures are offered while the first request is still open, and a single call must come
    // of it.
    for (int i = 0; i < 5; ++i) {
        tile.display(filled(Qt::red));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile.isVisionRequestInFlight(); }, 2000));
    // Gives a wrongly sent second request time to arrive before the count is read.
    QTest::qWait(50);
    EXPECT_EQ(engine.resolutionCalls.load(), 1);
    EXPECT_TRUE(tile.chosenPicture().isNull());  // no result yet: nothing new is drawn

    // Plays the engine's part: the result travels as a notification carrying the image, and its
    // arrival is what closes the request.
    NotificationCenter::shared().post(QStringLiteral("RefreshFetchDidDetectNotification"),
                                      QVariant::fromValue(filled(Qt::cyan)));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tile.isVisionRequestInFlight(); }, 2000));
    EXPECT_EQ(tile.chosenPicture().source().pixelColor(0, 0), QColor(Qt::cyan));

    // With the request closed, the next picture must be submitted, which brings the count to 2.
    tile.display(filled(Qt::red));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return engine.resolutionCalls.load() == 2; }, 2000));
}

TEST_F(SplitViewTest, TheTileAsksForPicturesAtTheSizeItDrawsThemAndForWholeOnesWhenZoomedOrSeenByTheEngine)
{
    // As in the freeze test, the ratio shrinks the pixels but keeps the logical size at 1920 x
    // 1080.
    auto frame = [](double deliveredRatio) {
        QImage image(QSize(1920, 1080) * deliveredRatio, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.setDevicePixelRatio(deliveredRatio);
        return image;
    };
    auto wantedAfter = [&](const QImage& image) {
        tile.didReceiveRTSPBuffer(image);
        QCoreApplication::processEvents();
        return tile.pictureSizeWanted();
    };
    EXPECT_TRUE(tile.pictureSizeWanted().isEmpty()) << "nothing shown yet: the stream's own size";

    const QSize canvas = tile.videoImageView->size();
    const QSize fitted = wantedAfter(frame(1.0));
    // The picture touches the canvas on at least one side and exceeds it on neither. On a canvas
    // of 480 x 320, a 1920 x 1080 picture fits as 480 x 270.
    EXPECT_TRUE(fitted.width() == canvas.width() || fitted.height() == canvas.height()) << fitted.width();
    EXPECT_LE(fitted.width(), canvas.width());
    EXPECT_LE(fitted.height(), canvas.height());
    EXPECT_EQ(wantedAfter(frame(0.25)), fitted) << "what the tile draws does not depend on the pixels it got";

    tile.resize = 8;  // half the width kept
    const QSize zoomed = wantedAfter(frame(0.25));
    // With 8 of 16 parts kept, half the width fills the same space, so the full picture is needed
    // at twice the size. The margin of 2 absorbs rounding.
    EXPECT_NEAR(zoomed.width(), 2 * fitted.width(), 2);

    RecordingVisionEngine engine;
    VisionEngine::setShared(&engine);
    tile.resolution = true;
    // An empty size asks for the stream's own size, because the engine needs all the pixels.
    EXPECT_TRUE(tile.pictureSizeWanted().isEmpty());
    // A picture converted before the engine was turned on is passed by; the next whole one goes to the engine.
    tile.display(frame(0.25));
    QCoreApplication::processEvents();
    // Time for a wrong submission to show up, since a count of zero read at once would prove
    // little.
    QTest::qWait(50);
    EXPECT_EQ(engine.resolutionCalls.load(), 0);
    tile.display(frame(1.0));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return engine.resolutionCalls.load() == 1; }, 2000));
}

TEST_F(SplitViewTest, OnHoldTheLiveFrameIsDrawnAndNothingIsSubmitted)
{
    RecordingVisionEngine engine;
    VisionEngine::setShared(&engine);
    tile.correction = true;
    // Hold wins over correction: the picture bypasses the engine and is drawn as it came.
    tile.viewInHold = true;
    tile.display(filled(Qt::red));
    QTest::qWait(50);
    EXPECT_EQ(engine.correctionCalls.load(), 0);
    EXPECT_EQ(tile.chosenPicture().source().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(SplitViewTest, TheWatchdogFiresOnItsTwentiethQuietTickAndNeverInAreaSelection)
{
    // Started so that the later isActive() check proves the watchdog stopped it. The ticks
    // themselves are called by hand, so no real time has to pass.
    tile.resetTimer.start();
    for (int i = 0; i < 19; ++i)
        tile.restartDidDialog();
    EXPECT_TRUE(delegate.calls.isEmpty());
    tile.restartDidDialog();
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("aiError")});
    EXPECT_FALSE(tile.resetTimer.isActive());
    // The count starts over after firing, so a later run again gets its full twenty ticks.
    EXPECT_EQ(tile.resetCount, 0);

    tile.areaSelect = true;
    // Twice the limit, so even a count that was merely delayed would have fired by now.
    for (int i = 0; i < 40; ++i)
        tile.restartDidDialog();
    EXPECT_EQ(delegate.calls.size(), 1);
}

// A frame duration as a fraction of a second, value over timescale, so the rate is timescale over
// value.
struct RateCase {
    qint64 value;
    qint64 timescale;
    int fps;
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, FollowsTheDevicesFrameDuration)
{
    EXPECT_EQ(SplitView::restrictFrames({GetParam().value, GetParam().timescale}), GetParam().fps);
}

// The rate is cut to a whole number, not rounded: 30000030 / 1000000 gives 30, and 14999990 /
// 1000000 = 14.99999 gives 14. A duration of 0 has no rate to divide out and yields 5.
INSTANTIATE_TEST_SUITE_P(Durations, FrameRate,
                         ::testing::Values(RateCase{1, 30, 30}, RateCase{1, 15, 15}, RateCase{0, 30, 5},
                                           RateCase{1000000, 30000030, 30}, RateCase{1000000, 14999990, 14}),
                         CaseName::by([](const RateCase& c) {
                             // Gives texts such as 1 over 30. GoogleTest does not accept spaces in
                             // a case name, so the wrapper has to turn them into a valid one.
                             return std::to_string(c.value) + " over " + std::to_string(c.timescale);
                         }));

TEST_F(SplitViewTest, WithoutACaptureDeviceTheTileDrawsAtThirtyFrames)
{
    // With no device there is no frame duration to derive a rate from, so a fixed 30 applies.
    EXPECT_EQ(tile.theFPS(), 30);
}
}
