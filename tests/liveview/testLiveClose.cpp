// The close sequence's order and its one call to the home window, unplugged cameras with a scripted device
// watcher, the camera list, mirror, progress and popover notifications, and the annotation host.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "capture/CaptureTool.h"
#include "store/GlobalObjects.h"
#include "visioncontrol/VisionControl.h"
#include "widgets/CircularProgressController.h"

#include <QPushButton>

namespace {

// Replaces drawn strokes with a plain counter that tests set directly, to see what the window's
// undo and clear do to it. removeLastLine stops at 0, so the count cannot go negative by undoing.
class FakeOverlay : public AnnotationOverlay {
public:
    using AnnotationOverlay::AnnotationOverlay;
    int lineCount() const override { return lines; }
    void clearLines() override { lines = 0; }
    void removeLastLine() override
    {
        if (lines > 0)
            --lines;
    }
    int lines = 0;
};

} // namespace

// Each test opens a window and then compares the shared module values with the calls recorded in
// home, the home window's side. Annotation overlays come from a factory that makes FakeOverlay.
// Where a result is read straight after a post or a direct call, the window must have finished its
// work inside that call; the tests that wait allow it to come later.
class LiveClose : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        // Set before a window is opened, because the tests cast the window's overlay to
        // FakeOverlay without a check.
        AnnotationOverlay::setFactory([](QWidget* parent) { return new FakeOverlay(parent); });
    }
    void TearDown() override
    {
        // Takes the factory out again; left in place, it would hand FakeOverlay to later tests in
        // the same process that need the real drawing view.
        AnnotationOverlay::setFactory({});
        LiveWindowTest::TearDown();
    }
    // Plugs the id into the scripted watcher before making the camera with that same id, so a
    // later unplug or disconnect can be matched to it.
    std::shared_ptr<FakeUSBCamera> usbCamera(const QString& id, quint16 productId = 0x1004)
    {
        plugIn(id);
        auto camera = std::make_shared<FakeUSBCamera>(productId, id);
        return camera;
    }
};

TEST_F(LiveClose, CloseRunsInOrderTellsTheHomeWindowOnceAndResetsTheModuleValues)
{
    // Both flags are raised beforehand, as finding them false after the close would otherwise
    // prove nothing.
    GlobalObjects::shared().isCancelUploadOperation = true;
    GlobalVariables::isActionGuardSet() = true;
    open(offlineWiFiCamera());
    // Keeps hold of the window through the close and turns null if the window is destroyed.
    QPointer<CameraFullScreenVC> w = window;
    window->closeBtnAction();
    // The whole sequence is compared, so a step that is added, dropped or moved fails here.
    // Recording, for example, must stop before the window is dismissed, and the delegate is told
    // only after that.
    EXPECT_EQ(w->closeSteps(), (QStringList{"uploadCancelFlag", "actionGuard", "clearWebPreviews",
                                          "removeCameraTiles", "moduleValues", "stopRecording", "dismiss",
                                          "delegateDismissed", "logged"}));
    EXPECT_EQ(home.calls, (QStringList{"dismissCameraFullScreenViewAndUploadCapturedContents",
                                       "buttonClickedFromCameraView"}));
    EXPECT_FALSE(GlobalObjects::shared().isCancelUploadOperation);
    EXPECT_FALSE(GlobalVariables::isActionGuardSet());
    EXPECT_FALSE(isCameraFullScreenOpen());
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 0);
    EXPECT_FALSE(GlobalVariables::selectedCamera());
    EXPECT_TRUE(GlobalVariables::selectedDevicesList().isEmpty());
    EXPECT_TRUE(w->splitTiles().selectedFilesFromCameraSplitViewList().isEmpty());
    // Every other way out of the same opening leaves the home window alone.
    w->closeVideo();
    w->closeCameraConnection();
    EXPECT_EQ(home.calls.count(QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents")), 1);
}

TEST_F(LiveClose, WindowManagersCloseTakesTheSameRoad)
{
    open(offlineWiFiCamera());
    QPointer<CameraFullScreenVC> w = window;
    // QWidget::close() goes through the close event and not through the close button's action, yet
    // it must end in the same single call to the home window.
    w->close();
    EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(home.calls.count(QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents")), 1);
}

TEST_F(LiveClose, ClosingMakesNoneOfTheToolsThatWereNeverOpened)
{
    open(offlineWiFiCamera());
    QPointer<CameraFullScreenVC> w = window;
    w->close();
    // The window has to outlive its close here, since its children are searched next.
    ASSERT_TRUE(w);
    // Making the vision tools only to turn them off held the main thread for a frame as the window closed.
    EXPECT_EQ(w->findChild<VisionControl*>(), nullptr);
    EXPECT_EQ(w->findChild<CaptureTool*>(), nullptr);
}

TEST_F(LiveClose, AppearanceWhileMiniaturisedChangesNothing)
{
    open(offlineWiFiCamera());
    // Must come before the hide: it marks the hide as part of miniaturising. A plain hide would
    // tell the home window "buttonClickedFromCameraView", as the next test shows.
    window->windowWillMiniaturize();
    window->hide();
    EXPECT_TRUE(home.calls.isEmpty());
    EXPECT_FALSE(GlobalVariables::selectedDevicesList().isEmpty());
    window->windowDidDeminiaturize();
    EXPECT_FALSE(GlobalVariables::isWindowMiniaturized());
}

TEST_F(LiveClose, HiddenWindowKeepsOnlyTheLastingObservers)
{
    auto camera = offlineWiFiCamera();
    auto& center = NotificationCenter::shared();
    // The camera object observes the handshake itself; only what the window adds is counted.
    const int cameraOwn = center.observerCount(QStringLiteral("tCPConnectionDone"));
    open(camera);
    const int progressBefore = center.observerCount(QStringLiteral("displayProgress"));
    EXPECT_EQ(progressBefore, 1);
    // Hiding drops the observers for progress and mirror, while those for the toolbar and the
    // finished connection remain.
    window->hide();
    EXPECT_EQ(center.observerCount(QStringLiteral("displayProgress")), 0);
    EXPECT_EQ(center.observerCount(QStringLiteral("isCameraMirror")), 0);
    EXPECT_EQ(center.observerCount(QStringLiteral("toolBarUpdate")), 1);
    EXPECT_EQ(center.observerCount(QStringLiteral("tCPConnectionDone")), cameraOwn + 1);
    // And it is the window's own that still answers.
    auto* connection = dynamic_cast<CamSocketConnection*>(camera->socketConnection());
    // The delegate is emptied first. Finding the window's relay there after the post proves that
    // the window's own observer ran, which a count of observers cannot show.
    connection->setCamSocketConnectionDelegate(nullptr);
    center.post(QStringLiteral("tCPConnectionDone"), QStringLiteral("10.9.9.9"));
    EXPECT_EQ(connection->camSocketConnectionDelegate(), static_cast<CamSocketConnectionDelegate*>(&window->cameraRelay()));
    // Hiding alone is not closing: the home window gets this one call and no dismissal.
    EXPECT_EQ(home.calls, QStringList{QStringLiteral("buttonClickedFromCameraView")});
}

TEST_F(LiveClose, UnpluggingTheOnlyUSBCameraClosesTheWindow)
{
    auto camera = usbCamera(QStringLiteral("usb-only"));
    open(camera);
    unplug(QStringLiteral("usb-only"));
    // The loss arrives by way of the device watcher, so the test waits for the first call to the
    // home window.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !home.calls.isEmpty(); }));
    EXPECT_EQ(home.calls.first(), QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents"));
    EXPECT_FALSE(GlobalVariables::isUSBDeviceAdded());
}

TEST_F(LiveClose, UnpluggingWhileTheModeChangesOnlyStopsTheStatusPoll)
{
    auto camera = usbCamera(QStringLiteral("usb-mode"));
    open(camera);
    // While this flag is set, a lost device must not close the window. Only the polling of its
    // status stops, and the tile keeps its player.
    GlobalVariables::isCameraModeChanging() = true;
    window->deviceWasDisconnected(QStringLiteral("usb-mode"));
    EXPECT_TRUE(home.calls.isEmpty());
    EXPECT_FALSE(window->mainTile()->usbCameraPlayer()->isInfoUpdating());
    EXPECT_FALSE(window->isHidden());
}

TEST_F(LiveClose, UnpluggingOneOfTwoChosenCamerasDropsItsTile)
{
    auto wifi = offlineWiFiCamera();
    auto camera = usbCamera(QStringLiteral("usb-second"));
    open(wifi);
    // The second tile is built by hand and entered in both the tile list and the list of chosen
    // devices. doneBtnAction then takes them over and brings the count to 2.
    auto* second = new SplitView(viewOf<QWidget>(*window, "videoView"));
    second->setUpCamera(std::static_pointer_cast<USBDeviceControl>(camera));
    window->splitTiles().selectedFilesFromCameraSplitViewList() << second;
    GlobalVariables::selectedDevicesList() << GridEntry::fromCamera(camera);
    window->doneBtnAction();
    ASSERT_EQ(SplitScreenState::countOfSelectedFiles(), 2);
    // Called directly, without the watcher, so the results can be read at once. The tile list, the
    // shared count and the label must all fall to 1 together, and the window stays open because
    // the Wi-Fi camera is left.
    window->deviceWasDisconnected(QStringLiteral("usb-second"));
    EXPECT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().size(), 1);
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 1);
    EXPECT_EQ(viewOf<QLabel>(*window, "addCameraCountLabel")->text(), QStringLiteral("1"));
    EXPECT_TRUE(home.calls.isEmpty());
    // A device that is neither shown nor chosen changes nothing.
    window->deviceWasDisconnected(QStringLiteral("somebody-else"));
    EXPECT_EQ(window->splitTiles().selectedFilesFromCameraSplitViewList().size(), 1);
}

TEST_F(LiveClose, LosingTheOnlyWiFiCameraFromTheGridClosesTheWindow)
{
    auto wifi = offlineWiFiCamera();
    open(wifi);
    // The first post, with the camera still in the grid, shows that the notification alone closes
    // nothing. Only after the grid is emptied does the same post close the window.
    GlobalVariables::arrDevices() = {GridEntry::fromCamera(wifi)};
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
    EXPECT_TRUE(home.calls.isEmpty());
    GlobalVariables::arrDevices().clear();
    NotificationCenter::shared().post(QStringLiteral("updateCameralistVCTableview"));
    EXPECT_EQ(home.calls.count(QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents")), 1);
}

TEST_F(LiveClose, MirrorChangeClearsAnnotationsAndFlipsTheMainTile)
{
    auto wifi = offlineWiFiCamera();
    open(wifi);
    window->toolbarItemAction(window->toolbarCell(ToolbarItemList::annotate));
    ASSERT_TRUE(viewOf<AnnotationOverlay>(*window, "drawingView"));
    // Sets a count without drawing, so that the clearing can be seen as 3 falling to 0.
    static_cast<FakeOverlay*>(viewOf<AnnotationOverlay>(*window, "drawingView"))->lines = 3;
    wifi->isCameraMirror = true;
    NotificationCenter::shared().post(QStringLiteral("isCameraMirror"));
    EXPECT_EQ(viewOf<AnnotationOverlay>(*window, "drawingView")->lineCount(), 0);
    // The tile's mirror is a sign and not a flag: -1 while the camera is mirrored, 1 otherwise.
    EXPECT_EQ(window->mainTile()->mirror, -1);
    wifi->isCameraMirror = false;
    NotificationCenter::shared().post(QStringLiteral("isCameraMirror"));
    EXPECT_EQ(window->mainTile()->mirror, 1);
}

TEST_F(LiveClose, AnnotationKeepsDrawnLinesWhenThePanelClosesAndUndoRemovesOne)
{
    open(offlineWiFiCamera());
    window->toolbarItemAction(window->toolbarCell(ToolbarItemList::annotate));
    ASSERT_TRUE(viewOf<AnnotationOverlay>(*window, "drawingView"));
    EXPECT_TRUE(GlobalVariables::isAnnotating());
    EXPECT_TRUE(GlobalObjects::shared().isAnnotationToolBarActive);
    auto* overlay = static_cast<FakeOverlay*>(viewOf<AnnotationOverlay>(*window, "drawingView"));
    overlay->lines = 2;
    // The second press on the same cell closes the panel only. The overlay stays visible with its
    // two lines, and undo and clear below still work on it.
    window->toolbarItemAction(window->toolbarCell(ToolbarItemList::annotate));
    EXPECT_TRUE(viewOf<QWidget>(*window, "annotateClickView")->isHidden());
    EXPECT_FALSE(overlay->isHidden());
    window->annotateBtnsAction(QStringLiteral("AnnotateEraser"));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return overlay->lines == 1; }));
    alerts.script({0}); // "Clear all"
    window->annotateBtnsAction(QStringLiteral("AnnotateClear"));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return overlay->lines == 0; }));
}

TEST_F(LiveClose, TwoProgressRequestsPresentOneDialogAndDismissGivesTheControlsBack)
{
    open(offlineWiFiCamera());
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
    // Posted again before the event loop has run, so the second request arrives when the first
    // dialog may not be up yet.
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->findChild<CircularProgressController*>() != nullptr; }));
    // Gives a second dialog the chance to appear before the dialogs are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->findChildren<CircularProgressController*>().size(), 1);
    EXPECT_FALSE(viewOf<QPushButton>(*window, "closeBtn")->isEnabled());
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
    // The dialog must leave the window's children and not merely be hidden; only then is the close
    // button expected to work again.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->findChild<CircularProgressController*>() == nullptr; }));
    EXPECT_TRUE(viewOf<QPushButton>(*window, "closeBtn")->isEnabled());
}
