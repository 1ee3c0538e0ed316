// The live window as the host of its tools: what it tells them (selected camera, freeze, panels put away, camera
// replies, closing) and what it offers them (the selected camera and tile, the picture, the toolbar slot, the panel
// place), with the real window.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "camera/live/LiveCamera.h"
#include "camerasettings/CameraSettingVC.h"
#include "camerasettings/CameraSettingsTool.h"
#include "fakes/StreamingSource.h"
#include "camera/wifi/CamUtils.h"
#include "livehost/LiveToolEvents.h"
#include "sim/SimPacket.h"

#include <QFrame>
#include <QSignalSpy>

namespace {

QVariantMap reply(quint32 command, const QByteArray& data)
{
    return CamUtils::parseResponse(QString::fromLatin1(SimPacket::build(command, data).toHex()));
}

// The keep-alive status block with the freeze bit as given.
QVariantMap aliveReply(bool frozen)
{
    QByteArray data(44, '\0');
    data[0] = char(frozen ? 0x20 : 0x00);
    return reply(0x80000411, data);
}

} // namespace

class LiveToolHostTest : public LiveWindowTest {
protected:
    std::shared_ptr<FakeUSBCamera> openUSB(quint16 productId)
    {
        const QString id = QStringLiteral("0x14100000d8a%1").arg(productId, 4, 16);
        plugIn(id);
        auto camera = std::make_shared<FakeUSBCamera>(productId, id);
        open(camera);
        return camera;
    }
    LiveToolHost& host() { return *window; }
    void click(int tag) { window->toolbarItemAction(cell(tag)); }
};

TEST_F(LiveToolHostTest, OffersTheSelectedCameraTileAndPicture)
{
    openUSB(0x1008);
    SplitView* tile = window->mainTile();
    EXPECT_EQ(host().selectedTile(), tile);
    auto camera = host().selectedCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->pictureSource(), tile->usbCameraPlayer());
    EXPECT_EQ(camera->zoomSteering(), LiveCamera::Steering::picture);

    EXPECT_TRUE(host().currentPicture().isNull());
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::green);
    tile->didReceiveUSBBuffer(frame);
    EXPECT_EQ(host().currentPicture(), frame);
    // Frozen, the picture is the one held.
    tile->setFreeze(true);
    QImage later(64, 48, QImage::Format_RGB32);
    later.fill(Qt::red);
    tile->didReceiveUSBBuffer(later);
    EXPECT_EQ(host().currentPicture(), frame);
}

TEST_F(LiveToolHostTest, WiFiCameraIsOfferedAndFileOrNoTileGivesNone)
{
    open(offlineWiFiCamera());
    auto camera = host().selectedCamera();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->pictureSource(), window->mainTile()->wifiCamera()->videoRTSPPlayer());
    EXPECT_FALSE(camera->status().connected);
    delete window;
    resetModuleValues();

    open();
    EXPECT_EQ(host().selectedTile(), nullptr);
    EXPECT_EQ(host().selectedCamera(), nullptr);
    EXPECT_TRUE(host().currentPicture().isNull());
}

TEST_F(LiveToolHostTest, ToolbarSlotAndPanelPlace)
{
    openUSB(0x1008);
    host().selectToolbarItem(ToolbarItemList::screenshot);
    EXPECT_EQ(window->selectedToolbarItem(), int(ToolbarItemList::screenshot));
    host().setToolbarItem(ToolbarItemList::screenshot, false);
    EXPECT_EQ(imageOf(ToolbarItemList::screenshot), QStringLiteral("toolbar_screenshot"));
    host().setToolbarItem(ToolbarItemList::screenshot, true);
    EXPECT_EQ(imageOf(ToolbarItemList::screenshot), QStringLiteral("toolbar_screenshot_highlighted"));
    host().selectToolbarItem(-1);
    EXPECT_EQ(window->selectedToolbarItem(), -1);

    // A panel sits centred over its cell, above the toolbar, and stays there as the window changes size.
    auto* panel = new QWidget(host().panelParent());
    panel->setFixedSize(120, 40);
    panel->show();
    host().placePanel(panel, ToolbarItemList::screenshot);
    auto centredOverCell = [&] {
        ToolBarView* c = cell(ToolbarItemList::screenshot);
        const int cellCentre = c->mapTo(window, QPoint(c->width() / 2, 0)).x();
        return panel->geometry().center().x() - cellCentre;
    };
    EXPECT_LE(std::abs(centredOverCell()), 1);
    EXPECT_LT(panel->geometry().bottom(), viewOf<QWidget>(*window, "toolbar")->mapTo(window, QPoint(0, 0)).y());
    window->resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_LE(std::abs(centredOverCell()), 1);
    delete panel; // a panel that went is forgotten
    window->resize(1000, 700);
}

TEST_F(LiveToolHostTest, FreezeIsToldOnceForEachChangeFromTheToolbarAndFromTheCamera)
{
    open(offlineWiFiCamera());
    QSignalSpy freeze(&host().events(), &LiveToolEvents::freezeChanged);
    QSignalSpy replies(&host().events(), &LiveToolEvents::cameraReply);

    // The camera reports its freeze in every keep-alive reply; the tools hear of each change once.
    window->updateCameraSettingsWithCommandInfo(aliveReply(false));
    window->updateCameraSettingsWithCommandInfo(aliveReply(true));
    window->updateCameraSettingsWithCommandInfo(aliveReply(true));
    window->updateCameraSettingsWithCommandInfo(aliveReply(false));
    ASSERT_EQ(freeze.count(), 2);
    EXPECT_TRUE(freeze.at(0).at(0).toBool());
    EXPECT_FALSE(freeze.at(1).at(0).toBool());
    ASSERT_EQ(replies.count(), 4);
    EXPECT_EQ(replies.at(0).at(0).toMap().value(QStringLiteral("Command")).toString(), QStringLiteral("80000411"));

    // The toolbar's freeze, and the camera confirming it, is one change.
    click(ToolbarItemList::freeze);
    window->updateCameraSettingsWithCommandInfo(aliveReply(true));
    ASSERT_EQ(freeze.count(), 3);
    EXPECT_TRUE(freeze.at(2).at(0).toBool());
}

TEST_F(LiveToolHostTest, PanelsArePutAwayWhenAnotherItemIsChosenOrTheToolbarCollapses)
{
    openUSB(0x1008);
    QSignalSpy putAway(&host().events(), &LiveToolEvents::toolsPutAway);
    QSignalSpy freeze(&host().events(), &LiveToolEvents::freezeChanged);

    click(ToolbarItemList::rotate);
    ASSERT_EQ(putAway.count(), 1);
    EXPECT_EQ(putAway.at(0).at(0).toInt(), int(ToolbarItemList::rotate));

    // Freeze keeps the panels that work on a frozen picture; the tools hear of the freeze instead.
    click(ToolbarItemList::freeze);
    EXPECT_EQ(putAway.count(), 1);
    ASSERT_EQ(freeze.count(), 1);
    EXPECT_TRUE(freeze.at(0).at(0).toBool());
    click(ToolbarItemList::focus); // the focus panel does not open on a frozen picture: nothing changes
    EXPECT_EQ(putAway.count(), 1);
    click(ToolbarItemList::freeze);
    ASSERT_EQ(freeze.count(), 2);
    EXPECT_FALSE(freeze.at(1).at(0).toBool());

    window->expandBtnAction();
    ASSERT_EQ(putAway.count(), 2);
    EXPECT_EQ(putAway.at(1).at(0).toInt(), -1);
    window->expandBtnAction(); // opening the toolbar again puts nothing away
    EXPECT_EQ(putAway.count(), 2);
}

TEST_F(LiveToolHostTest, SelectedCameraChangeAndClosingAreTold)
{
    openUSB(0x1008);
    QSignalSpy changed(&host().events(), &LiveToolEvents::selectedCameraChanged);
    QSignalSpy closing(&host().events(), &LiveToolEvents::closing);
    QObject* before = host().selectedCamera()->pictureSource();

    // Laying the same tiles out again changes nothing for the tools.
    window->doneBtnAction();
    EXPECT_EQ(changed.count(), 0);

    // The USB reload after the settings builds a new tile and player.
    window->reloadUSBPlayer();
    ASSERT_EQ(changed.count(), 1);
    auto after = host().selectedCamera();
    ASSERT_TRUE(after);
    EXPECT_NE(after->pictureSource(), before);

    // Closing: the tools stop once, and the camera is gone.
    window->closeBtnAction();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(host().selectedCamera(), nullptr);
    window->closeVideo();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(LiveToolHostTest, AUSBReloadKeepsTheOtherCameraTiles)
{
    openUSB(0x1008);
    SplitView* oldMain = window->mainTile();
    auto* second = new SplitView(viewOf<QWidget>(*window, "videoView"));
    window->splitTiles().selectedFilesFromCameraSplitViewList().append(second);
    window->reloadUSBPlayer();
    ASSERT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().size(), 2);
    EXPECT_NE(window->mainTile(), oldMain);
    EXPECT_NE(window->mainTile(), nullptr);
    EXPECT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().last().data(), second);
}

TEST_F(LiveToolHostTest, UnpluggingTheOnlyCameraTellsTheToolsTheWindowCloses)
{
    auto camera = openUSB(0x1008);
    QSignalSpy closing(&host().events(), &LiveToolEvents::closing);
    QSignalSpy changed(&host().events(), &LiveToolEvents::selectedCameraChanged);
    unplug(camera->deviceInfo.uniqueID);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return closing.count() == 1; }));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LiveToolHostTest, SettingsButtonOpensTheCameraSettingsAndUnpluggingIsTold)
{
    auto camera = openUSB(0x1008);
    window->profileBtnAction();
    auto* tool = window->findChild<CameraSettingsTool*>();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->popover());
    EXPECT_TRUE(tool->popover()->isVisible());
    EXPECT_TRUE(unavailableTools.isEmpty());

    QSignalSpy gone(&host().events(), &LiveToolEvents::captureDeviceDisconnected);
    unplug(camera->deviceInfo.uniqueID);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return gone.count() == 1; }));
    EXPECT_EQ(gone.first().first().toString(), camera->deviceInfo.uniqueID);
}

TEST_F(LiveToolHostTest, AResolutionChosenInTheSettingsReopensTheCameraAtThatSize)
{
    VideoCaptureSource::setFactory([](const QString&, const QString&, const QString& uniqueID, const QString& name) {
        return std::make_shared<StreamingSource>(uniqueID, name);
    });
    auto camera = openUSB(0x1008);
    camera->deviceInfo.modelName = QStringLiteral("DC-Resolution");
    USBDevicePlayer* player = window->mainTile()->usbCameraPlayer();
    ASSERT_TRUE(player && player->captureDevice());
    // The device opens off the main thread.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return player->outputSize() == QSize(1920, 1080); }));

    Preferences::shared().setValue(PreferenceKeys::resolutionKey(QStringLiteral("DC-Resolution")),
                                   QStringLiteral("1280X720"));
    GlobalVariables::isResolutionChanged() = true;
    window->reloadUSBPlayer();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return player->outputSize() == QSize(1280, 720); }));
    EXPECT_FALSE(GlobalVariables::isResolutionChanged());
    Preferences::shared().removeObjectForKey(PreferenceKeys::resolutionKey(QStringLiteral("DC-Resolution")));
    VideoCaptureSource::setFactory({});
}
