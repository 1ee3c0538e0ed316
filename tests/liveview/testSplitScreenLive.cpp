// The live window's split screen against three simulated cameras on loopback addresses, each with its own RTSP
// stream of a different pattern: two cameras and a local image live in three tiles, a closed tile re-lays the rest,
// a fifth pick is refused, and the camera picker puts the third camera in place of a tile's camera. With
// VELMO_SCREENSHOT_DIR set, the window is saved there at each stage (run under xvfb-run with QT_QPA_PLATFORM=xcb
// to see the tiles as drawn on a display).
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/FakeSecretStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "core/InstallSettings.h"
#include "display/SplitCamera.h"
#include "display/SplitScreenCell.h"
#include "display/SplitScreenDisplay.h"
#include "liveview/CameraFullScreenSplitScreen.h"
#include "liveview/CameraListTableCellView.h"
#include "liveview/CameraListVC.h"
#include "peers/RtspTestServer.h"
#include "sim/CameraSimulator.h"
#include "store/GlobalObjects.h"
#include "widgets/AlertMessageViewController.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Does nothing unless the variable is set and a window exists, so ordinary runs skip both the
// pause and the file. The file name joins a fixed prefix and the stage: "0-picker" becomes
// split-0-picker.png.
void screenshot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    if (dir.isEmpty() || !window)
        return;
    QDir().mkpath(dir);
    // The condition is false by design, so this runs out its 400 ms timeout and gives the tiles
    // time to paint before the grab. The result carries no meaning and is dropped.
    TestEnvironment::waitFor([] { return false; }, 400);
    window->grab().save(dir + QLatin1Char('/') + QStringLiteral("split-") + name + QStringLiteral(".png"));
}

// One camera of the test with its two servers: sim takes the commands and stream sends the
// picture, both on the same loopback address. The servers belong to this struct alone, while
// listed is shared with the entry in the global device list.
struct SimulatedCamera {
    QString address;
    QString name;
    QString mac;
    QString pattern;
    std::unique_ptr<CameraSimulator> sim;
    std::unique_ptr<RtspTestServer> stream;
    std::shared_ptr<WiFiCamera> listed;  // as the camera grid lists it
};

} // namespace

// Starts the three cameras, lists them as the grid would and points the app's port settings at
// them. A test calls connectAndOpen() first, because window and split are used only after the
// first camera has been connected and opened.
class SplitScreenLive : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        Timing::setScale(0.25);
        SecretStore::setShared(&store);
        CameraFullScreenSplitScreen::install(nullptr);
        GlobalObjects::shared().defaultSelectedDrive = QStringLiteral("My Drive");
        const struct {
            const char* address;
            const char* name;
            const char* mac;
            const char* pattern;
        } known[] = {{"127.0.0.1", "QorxView Desk", "A0B1C2D3E401", "smpte"},
                     {"127.0.0.2", "QorxView Lab", "A0B1C2D3E402", "colors"},
                     {"127.0.0.3", "QorxView Stage", "A0B1C2D3E403", "checkers-8"}};
        cameras.resize(std::size(known));
        for (std::size_t i = 0; i < std::size(known); ++i) {
            cameras[i].address = QString::fromLatin1(known[i].address);
            cameras[i].name = QString::fromLatin1(known[i].name);
            cameras[i].mac = QString::fromLatin1(known[i].mac);
            cameras[i].pattern = QString::fromLatin1(known[i].pattern);
        }
        quint16 commandPort = 0;
        quint16 httpPort = 0;
        int streamPort = 0;
        for (int i = 0; i < int(cameras.size()); ++i) {
            SimulatedCamera& c = cameras[i];
            c.sim = std::make_unique<CameraSimulator>();
            c.sim->state().name = c.name;
            c.sim->state().macAddress = c.mac;
            // The MAC in lower case forms the last twelve digits, so each camera has its own
            // identifier: A0B1C2D3E402 gives one that ends in a0b1c2d3e402.
            c.sim->state().udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-") + c.mac.toLower();
            CameraSimulator::Config config;
            config.address = QHostAddress(c.address);
            config.commandPort = commandPort;
            config.httpPort = httpPort;
            // Announcing is off, so the cameras become known through the entries appended to
            // arrDevices() below.
            config.ssdp = false;
            ASSERT_TRUE(c.sim->start(config)) << c.address.toStdString();
            commandPort = c.sim->commandPort();
            httpPort = c.sim->httpPort();
            RtspTestServer::Options options;
            options.address = c.address;
            options.port = streamPort;
            options.width = 640;
            options.height = 360;
            options.pattern = c.pattern;
            c.stream = std::make_unique<RtspTestServer>(options);
            ASSERT_TRUE(c.stream->start()) << c.address.toStdString();
            streamPort = c.stream->port();

            WiFiCamera record;
            record.ipAddress = c.address;
            record.macAddress = c.mac;
            record.udn = c.sim->state().udn;
            record.name = c.name;
            if (i == 0) {
                // The first camera is the one the grid connected and opened.
                c.listed = std::make_shared<WiFiCamera>(record, &connection, &player, nullptr);
            } else {
                // The other two are plain records without the fixture's connection or player, as
                // cameras that the grid has listed but not opened.
                c.listed = std::make_shared<WiFiCamera>();
                c.listed->ipAddress = record.ipAddress;
                c.listed->macAddress = record.macAddress;
                c.listed->udn = record.udn;
                c.listed->name = record.name;
            }
            GlobalVariables::arrDevices().append(SplitCamera::entry(c.listed));
        }
        // Read back from the servers once they run, since the numbers are not known before. These
        // are overrides, which TearDown clears.
        InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), commandPort);
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), httpPort);
        InstallSettings::shared().set(QString(WiFiCameraKeys::kRtspPort), streamPort);
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override
    {
        // The window goes first, while the cameras, the connection and the player it was opened
        // with still exist. Sending the deferred deletes at once finishes off widgets that were
        // only marked for deletion, before the servers stop.
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (SimulatedCamera& c : cameras) {
            // The first record was built with pointers to connection and player. Those members are
            // declared after cameras and so are destroyed before it, which is why the reference is
            // dropped here and not left to the destructor.
            c.listed.reset();
            c.stream.reset();
            // An assertion that fails in SetUp ends it early, yet TearDown still runs, so later
            // cameras may have no simulator.
            if (c.sim)
                c.sim->stop();
        }
        // From here on the state is shared by the whole process; what stayed behind would reach
        // the next test. The secret store must be unset too, because store dies with the fixture.
        LiveSplitScreen::setFactory({});
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        GlobalObjects::shared().splitScreenDataSource.clear();
        GlobalObjects::shared().splitScreenFilesDataSource.clear();
        Alert::resetShared();
        LiveWindowTest::TearDown();
    }

    // Connects the first camera and waits for the connection's notification before opening the
    // window, so the window starts with a camera that is already connected.
    void connectAndOpen()
    {
        connection.setUPnPDiscovery(&discovery);
        isCameraFullScreenOpen() = true;
        QStringList done;
        QObject context;
        NotificationCenter::shared().addObserver(QStringLiteral("tCPConnectionDone"), &context,
                                                 [&](const Notification& n) { done << n.object.toString(); });
        connection.connectTo(cameras[0].address, cameras[0].mac);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !done.isEmpty(); }, 10000));
        open(cameras[0].listed);  // the window adds its camera to the chosen ones
        // The cast gives null if the window was built with another kind of split screen, and the
        // assertion stops there before split is used.
        split = dynamic_cast<CameraFullScreenSplitScreen*>(window->splitScreen());
        ASSERT_NE(split, nullptr);
    }

    // Writes a picture that shows its own file name, so a tile can be recognised in the
    // screenshots. The subfolder allows two files of the same name, which the lists must keep
    // apart.
    QUrl image(const QString& subfolder, const QString& name, const QColor& colour)
    {
        QDir(folder.path()).mkpath(subfolder);
        const QString path = folder.path() + QLatin1Char('/') + subfolder + QLatin1Char('/') + name;
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(colour);
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Open Sans"), 64));
        painter.drawText(picture.rect(), Qt::AlignCenter, name);
        // Painting has to end before the picture is saved.
        painter.end();
        picture.save(path);
        return QUrl::fromLocalFile(path);
    }

    // The cast is unchecked: the index must exist and the item must be a SplitScreenCell. The cell
    // is looked up on each call, so a reload of the list leaves no old pointer in use.
    SplitScreenCell* fileCell(int i) { return static_cast<SplitScreenCell*>(split->splitscreenCollectionView->item(i)); }
    SplitScreenCell* cameraCell(int i)
    {
        return static_cast<SplitScreenCell*>(split->splitscreenCameraCollectionView->item(i));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // Finds a tile by its camera's address and passes over empty entries and tiles without a Wi-Fi
    // camera. Null means that no tile shows the camera, which the test also uses to check that a
    // replaced camera is gone.
    SplitView* cameraTileFor(const QString& address) const
    {
        for (const auto& tile : window->splitTiles().selectedFilesFromCameraSplitViewList())
            if (tile && tile->wifiCamera() && tile->wifiCamera()->ipAddress == address)
                return tile;
        return nullptr;
    }
    // The tile's picture keeps arriving from its own camera.
    static bool isLive(SplitView* tile)
    {
        if (!tile)
            return false;
        // Counts from the present figure, so pictures received earlier prove nothing: a tile at 42
        // must reach 52 within 15 seconds, and one that has frozen at 42 fails.
        const quint64 before = tile->statistics().received;
        return TestEnvironment::waitFor([&] { return tile->statistics().received >= before + 10; }, 15000);
    }
    // Camera tiles come before file tiles, the order in which SplitScreenDisplay::frames() gives
    // out the places. With Desk, Lab and one image the list is Desk, Lab, image.
    QList<QRect> frames() const
    {
        QList<QRect> result;
        for (const auto& tile : window->splitTiles().selectedFilesFromCameraSplitViewList())
            result.append(tile->geometry());
        for (const auto& tile : window->splitTiles().selectedFilesFromVideoSplitViewList())
            result.append(tile->geometry());
        return result;
    }

    FakeSecretStore store;
    std::vector<SimulatedCamera> cameras;
    UPnPDiscovery discovery;
    CamSocketConnection connection;
    RTSPPlayer player;
    QTemporaryDir folder;
    CameraFullScreenSplitScreen* split = nullptr;
};

// One long run in which each stage starts from the tiles the last one left: 1, 3, 2, 4, then 4
// again after the replacement. A changed stage therefore shifts the counts and cell indexes of
// those after it.
TEST_F(SplitScreenLive, TwoCamerasAndAnImageLiveSideBySideThenClosedLimitedAndReplaced)
{
    connectAndOpen();
    ASSERT_TRUE(isLive(window->mainTile()));
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 1);

    // The camera list button opens the picker in normal mode: the second camera joins the chosen ones.
    window->toggleFilesSelectionView();
    click(split->cameraListBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() != nullptr; }));
    CameraListVC* picker = split->cameraList();
    picker->selectFilter(picker->cameraBtn);  // Wi-Fi: Desk, Lab, Stage by name
    screenshot(window, QStringLiteral("0-picker"));
    // Rows start at 0, so row 1 is Lab. Desk needs no tick because opening the window already
    // chose it.
    picker->tableView(picker->cameraListTableview, 1);
    EXPECT_EQ(picker->selectedCameraLabel->text(), QStringLiteral("QorxView Desk, QorxView Lab"));
    click(picker->doneBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() == nullptr; }));
    ASSERT_EQ(GlobalVariables::selectedDevicesList().size(), 2);
    split->reloadLists();
    // The chosen two first, then the other camera the grid knows, offered without the picker.
    ASSERT_EQ(split->splitscreenCameraCollectionView->numberOfItems(), 3);
    EXPECT_EQ(cameraCell(1)->titleLbl->text(), QStringLiteral("Lab"));
    EXPECT_EQ(cameraCell(2)->titleLbl->text(), QStringLiteral("Stage"));

    // Check the second camera and a local image: three tiles, each live.
    click(cameraCell(1)->btnClick);
    GlobalObjects::shared().splitScreenFilesDataSource = {image(QStringLiteral("one"), QStringLiteral("page.png"), QColor(30, 90, 160)),
                                                         image(QStringLiteral("two"), QStringLiteral("page.png"), QColor(160, 60, 30)),
                                                         image(QStringLiteral("one"), QStringLiteral("map.png"), QColor(40, 130, 60))};
    // Takes over the files from the shared list, so that list must be filled before this call.
    split->dismissControler(true);
    ASSERT_EQ(split->splitscreenCollectionView->numberOfItems(), 3);  // same name, two folders: both kept
    // Only the screenshot needs the thumbnail, so a timeout here does not fail the test.
    TestEnvironment::waitFor([&] { return !fileCell(2)->iconImageView->pixmap().isNull(); }, 3000);
    screenshot(window, QStringLiteral("0-lists"));
    click(fileCell(0)->btnClick);
    // The opened Desk camera, the checked Lab camera and one image make three.
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 3);
    EXPECT_EQ(frames(), SplitScreenDisplay::frames(3, viewOf<QWidget>(*window, "videoView")->rect(), true));
    SplitView* desk = cameraTileFor(cameras[0].address);
    SplitView* lab = cameraTileFor(cameras[1].address);
    EXPECT_TRUE(isLive(desk));
    EXPECT_TRUE(isLive(lab));
    EXPECT_FALSE(window->splitTiles().selectedFilesFromVideoSplitViewList().first()->inputImage().isNull());
    window->toggleFilesSelectionView();
    split->splitscreenPositionBtnAction();  // side by side
    screenshot(window, QStringLiteral("1-three-tiles-live"));

    // Closing the Lab tile re-lays the other two.
    lab->closeSplitViewItemIBAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return SplitScreenState::countOfSelectedFiles() == 2; }));
    // The position button was pressed earlier, so the expected layout uses the direction the
    // window reports now and not a fixed one.
    EXPECT_EQ(frames(), SplitScreenDisplay::frames(2, viewOf<QWidget>(*window, "videoView")->rect(), window->splitTiles().isHorizontalDisplay()));
    EXPECT_TRUE(isLive(desk));
    screenshot(window, QStringLiteral("2-closed-one"));

    // Four tiles, then a fifth pick is refused.
    window->toggleFilesSelectionView();
    // Cell 1 is Lab again, unchecked since its tile was closed. With the second image the count
    // goes from 2 to 4, the limit.
    click(cameraCell(1)->btnClick);
    click(fileCell(1)->btnClick);
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 4);
    click(fileCell(2)->btnClick);
    EXPECT_FALSE(fileCell(2)->isChecked);
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 4);
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }));
    screenshot(window, QStringLiteral("3-fifth-refused"));
    // The alert has to be gone before the test goes on to click a button on a tile.
    click(Alert::shared().presentedCustomAlert()->cancelButton());
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() == nullptr; }, 2000));

    // The Desk tile's camera-list button: the picker in replace mode puts the Stage camera in its place.
    window->toggleFilesSelectionView();
    desk = cameraTileFor(cameras[0].address);
    ASSERT_NE(desk, nullptr);
    // Remembered before the swap, to show later that the new camera took this very place and was
    // not added at the end.
    const int deskIndex = int(window->splitTiles().selectedFilesFromCameraSplitViewList().indexOf(desk));
    click(desk->openCameraListButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return split->cameraList() != nullptr; }));
    picker = split->cameraList();
    EXPECT_EQ(picker->youHaveSelecteLabel->text(), QStringLiteral("Please select the camera you want to replace"));
    picker->selectFilter(picker->cameraBtn);
    EXPECT_DOUBLE_EQ(picker->cameraListTableview->cellView(1)->alphaValue(), 0.4);  // Lab, kept by its tile
    screenshot(window, QStringLiteral("4-replace-picker"));
    // Row 2 is Stage, the one camera of the three that no tile shows yet.
    picker->tableView(picker->cameraListTableview, 2);
    click(picker->doneBtn);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return cameraTileFor(cameras[2].address) != nullptr; }));
    SplitView* stage = cameraTileFor(cameras[2].address);
    EXPECT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().indexOf(stage), deskIndex);
    EXPECT_EQ(cameraTileFor(cameras[0].address), nullptr);
    EXPECT_TRUE(isLive(stage));
    EXPECT_TRUE(isLive(cameraTileFor(cameras[1].address)));
    // A replacement is neither a pick nor a close, so the count stays at the limit of four and is
    // not refused.
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 4);
    screenshot(window, QStringLiteral("5-replaced"));
}
