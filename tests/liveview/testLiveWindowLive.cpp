// The live window against the camera simulator and the loopback RTSP server: the picture, the pad and toolbar
// commands in the camera's log, battery and the keep-alive freeze bit, the reconnect cycle and the close back to
// the home window. With VELMO_SCREENSHOT_DIR set, the window is saved there at each stage.
#include "LiveWindowLiveFixture.h"
#include "fakes/LiveWindowViews.h"

#include "sim/SimPacket.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "support/UiStallProbe.h"

#include <QDateTime>
#include <QImageReader>
#include <QRegularExpression>

TEST_F(LiveWindowLive, ShowsTheCameraSteersItFollowsItsStateReconnectsAndClosesToTheGrid)
{
    connectAndOpen();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return framesShown() >= 5; }, 10000));
    screenshot(window, QStringLiteral("1-live"));

    // Zoom and pan from the pads, the pan following the turned picture.
    click(viewOf<QPushButton>(*window, "panBtn"));
    ASSERT_FALSE(window->zoomView()->isHidden());
    click(window->plusView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().zoomLevel == 1; }));
    click(window->minusView());
    click(window->minusView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().zoomLevel == -1; }));
    // The tile's own zoom tool asks the camera as well and leaves the picture's zoom step alone.
    window->mainTile()->zoomInIBAction();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().zoomLevel == 0; }));
    EXPECT_EQ(window->mainTile()->resize, 0);
    window->mainTile()->zoomOutIBAction();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().zoomLevel == -1; }));
    screenshot(window, QStringLiteral("2-pads"));
    click(window->leftView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().pans.size() == 1; }));
    EXPECT_EQ(sim.state().pans.last(), 2); // left

    // Rotation turns the picture; the pad then asks for the direction as drawn.
    click(window->toolbarCell(ToolbarItemList::rotate));
    SplitView* tile = window->mainTile();
    EXPECT_EQ(tile->rotate, 1);
    ASSERT_TRUE(TestEnvironment::waitFor([tile] {
        const QSizeF size = tile->chosenPicture().size();
        return size.height() > size.width();
    }));
    screenshot(window, QStringLiteral("3-rotated"));
    click(viewOf<QPushButton>(*window, "panBtn"));
    click(viewOf<QPushButton>(*window, "panBtn"));
    click(window->leftView());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().pans.size() == 2; }));
    EXPECT_EQ(sim.state().pans.last(), 0); // up

    // Freeze from the toolbar: the camera holds its picture.
    click(window->toolbarCell(ToolbarItemList::freeze));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().frozen; }));
    EXPECT_TRUE(window->isFrozen());
    EXPECT_FALSE(viewOf<QPushButton>(*window, "profileBtn")->isEnabled());
    click(window->toolbarCell(ToolbarItemList::freeze));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !sim.state().frozen; }));

    // Battery levels from the camera's replies.
    sim.state().battery = 4;
    connection.batteryTimerSelectorWithTimer();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->batteryLevel() == 4; }));
    EXPECT_TRUE(window->isBlinking(viewOf<QPushButton>(*window, "batteryBtn")));
    sim.state().battery = 1;
    connection.batteryTimerSelectorWithTimer();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->batteryLevel() == 1; }));
    EXPECT_EQ(viewOf<QPushButton>(*window, "batteryBtn")->property("imageName").toString(), QStringLiteral("Battery-Green"));
    EXPECT_FALSE(window->isBlinking(viewOf<QPushButton>(*window, "batteryBtn")));

    // The camera's own freeze button: its keep-alive status block carries the freeze bit.
    sim.state().frozen = true;
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->isFrozen(); }));
    EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("FreezeSelected"));
    screenshot(window, QStringLiteral("4-frozen-by-camera"));
    sim.state().frozen = false;
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !window->isFrozen(); }));

    // The camera and its stream go away: the camera object starts its reconnect cycle; when they come back the
    // picture returns in the same window.
    QPointer<CameraFullScreenVC> same = window;
    sim.stop();
    stream->stop();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return camera->isReconnectStart; }, 15000));
    CameraSimulator::Config config;
    config.commandPort = commandPort;
    ASSERT_TRUE(sim.start(config));
    ASSERT_TRUE(startStream());
    const quint64 before = framesShown();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return framesShown() >= before + 5; }, 20000));
    EXPECT_EQ(window, same);
    EXPECT_EQ(connection.camSocketConnectionDelegate(), static_cast<CamSocketConnectionDelegate*>(&window->cameraRelay()));
    screenshot(window, QStringLiteral("5-reconnected"));

    // Closing hands the home window back its grid.
    click(viewOf<QPushButton>(*window, "closeBtn"));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return home.calls.size() == 2; }));
    EXPECT_EQ(home.calls, (QStringList{QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents"),
                                       QStringLiteral("buttonClickedFromCameraView")}));
    EXPECT_FALSE(isCameraFullScreenOpen());
}

// The camera closes its command connection while its picture plays: the picture plays on, the tile says that the
// controls are unavailable, Freeze says why it cannot freeze instead of doing nothing, and the connection comes back
// on the reconnect cycle's schedule with the controls working again.
TEST_F(LiveWindowLive, ALostCommandConnectionComesBackWhileThePictureKeepsPlayingAndTheTeacherIsTold)
{
    UiStallProbe probe;
    probe.start();
    connectAndOpen();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return framesShown() >= 5; }, 10000));
    SplitView* tile = window->mainTile();
    const int accepted = sim.acceptedPasscodeChecks();

    probe.setStage(QStringLiteral("link lost"));
    sim.stop(); // the command port goes away; the picture comes from the stream, which plays on
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tile->connectStatusView->isVisible(); }, 10000));
    EXPECT_EQ(tile->cannectStatusLabel->text(), QStringLiteral("Camera controls unavailable: reconnecting to the camera..."));
    screenshot(window, QStringLiteral("link-lost"));
    click(window->toolbarCell(ToolbarItemList::freeze));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }));
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Camera controls unavailable"));
    alerts.answer(0);
    EXPECT_FALSE(window->isFrozen());
    EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("Freeze"));
    quint64 before = framesShown();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return framesShown() >= before + 5; }, 10000));

    probe.setStage(QStringLiteral("link back"));
    CameraSimulator::Config config;
    config.commandPort = commandPort;
    ASSERT_TRUE(sim.start(config));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sim.acceptedPasscodeChecks() > accepted; }, 20000));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tile->connectStatusView->isVisible(); }, 10000));
    EXPECT_EQ(window->mainTile(), tile);
    before = framesShown();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return framesShown() >= before + 5; }, 10000));
    click(window->toolbarCell(ToolbarItemList::freeze));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return sim.state().frozen; }));
    probe.stop();
    EXPECT_LT(probe.longestGapMs(), 1000.0) << qPrintable(probe.longestGapStage());
}

namespace {
// Waits until the wall clock enters a new second, so the next still gets a name of its own.
void waitForNextSecond()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    TestEnvironment::waitFor([now] { return QDateTime::currentSecsSinceEpoch() > now; }, 2000);
}

// A still read by its content, which must be the format its name says.
QImage readStill(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray named = path.endsWith(QLatin1String(".png")) ? "png" : "jpeg";
    return reader.format() == named ? reader.read() : QImage();
}
}

// The capture road: the toolbar's Screenshot item, the camera's capture button and a snip each write one still
// named "Screen_" + time stamp into the library's "Screens Capture" folder, and the library lists them; a second
// still within the same second is refused and the user told.
TEST_F(LiveWindowLive, StillsFromTheToolbarTheCameraButtonAndASnipLandInTheLibrary)
{
    connectAndOpen();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return framesShown() >= 5; }, 10000));
    const QDir captures(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture"));
    const QRegularExpression stillName(QStringLiteral("^Screen_\\d{2}-\\d{2}-\\d{4}_\\d{6}\\.jpg$"));
    const auto files = [&captures] { return captures.entryList(QDir::Files, QDir::Name); };
    const qsizetype before = files().size();

    // The toolbar's Screenshot item: the picture area, as shown.
    waitForNextSecond();
    click(window->toolbarCell(ToolbarItemList::screenshot));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return files().size() == before + 1; }));
    QString still = captures.filePath(files().last());
    EXPECT_TRUE(stillName.match(files().last()).hasMatch()) << qPrintable(files().last());
    // The file appears when the writer opens it; its bytes follow.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !readStill(still).isNull(); }));
    QImage image = readStill(still);
    EXPECT_EQ(image.size(), viewOf<QWidget>(*window, "videoView")->size());
    EXPECT_FALSE(viewOf<QPushButton>(*window, "closeBtn")->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    screenshot(window, QStringLiteral("6-still-saved"));

    // Again within the same second: refused, the first file untouched.
    click(window->toolbarCell(ToolbarItemList::screenshot));
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_EQ(files().size(), before + 1);

    // The camera's capture button.
    waitForNextSecond();
    sim.state().captureButtonPresses = 1;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return files().size() == before + 2; }, 5000));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !readStill(captures.filePath(files().last())).isNull(); }));
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return !window->isTakingButtonStill(); }));

    // A snip of a 300 x 200 region.
    waitForNextSecond();
    click(window->toolbarCell(ToolbarItemList::snipping));
    ASSERT_TRUE(viewOf<QWidget>(*window, "screenshotImgView")->isVisible());
    viewOf<QWidget>(*window, "screenshotImgView")->setProperty("selectedRect", QRectF(100, 80, 300, 200));
    viewOf<QWidget>(*window, "screenshotImgView")->repaint();
    screenshot(window, QStringLiteral("7-snipping"));
    auto* confirm = viewOf<QWidget>(*window, "snippingClickView")->findChild<QPushButton*>(QStringLiteral("snippingClickBtn"));
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return files().size() == before + 3; }, 5000));
    QStringList byTime = captures.entryList(QDir::Files, QDir::Time);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !readStill(captures.filePath(byTime.first())).isNull(); }));
    EXPECT_EQ(readStill(captures.filePath(byTime.first())).size(), QSize(284, 184));
    EXPECT_TRUE(viewOf<QWidget>(*window, "screenshotImgView")->isVisible());

    // The library lists the three.
    const auto listing = Utilize::shared().listLocalMediaFiles(captures.path(), GlobalObjects::shared().imageFormates,
                                                              GlobalObjects::shared().videoFormates);
    QStringList listed;
    for (const QVariant& item : listing.items)
        listed << item.toUrl().fileName();
    for (const QString& name : files())
        EXPECT_TRUE(listed.contains(name)) << qPrintable(name);
    EXPECT_TRUE(window->hasCapturedContents());

    // The stills themselves, for a look.
    if (const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR"); !dir.isEmpty())
        for (const QString& name : files())
            QFile::copy(captures.filePath(name), dir + QStringLiteral("/capture-") + name);
}
