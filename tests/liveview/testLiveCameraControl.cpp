// Zoom, pan, freeze and rotation of the main camera by family, the pan table under each rotation, pinch zoom,
// the pads and the collapsing toolbars.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"
#include "recording/RecordingControl.h"

#include "camera/usb/LiveCameraFamily.h"
#include "cameracontrol/PanMapping.h"
#include "store/GlobalObjects.h"
#include "support/CaseName.h"

#include <QPushButton>
#include <QWheelEvent>

// Checks who carries out a zoom, pan, freeze or pinch: the optical camera, seen in the calls its
// fake records, or the window's tile, seen in its resize, transX and transY. Two table tests cover
// the mappings beneath this, from rotation to pan direction and from product id to family.
// LiveUSBControl opens a fake camera by product id, and its tests compare what reached the camera
// with what changed in the tile. The closing tests follow the pads and the pan button as the
// toolbars collapse and expand.
struct PanCase {
    qint64 rotate;
    // This and the next three fields hold the direction the camera must be sent when the pad of
    // that name is pressed.
    const char* left;
    const char* right;
    const char* up;
    const char* down;
};

class PanTable : public ::testing::TestWithParam<PanCase> {};

TEST_P(PanTable, PadDirectionFollowsThePictureAsDrawn)
{
    const PanCase& c = GetParam();
    EXPECT_EQ(PanMapping::cameraDirection(QStringLiteral("Left"), c.rotate), QLatin1String(c.left));
    EXPECT_EQ(PanMapping::cameraDirection(QStringLiteral("Right"), c.rotate), QLatin1String(c.right));
    EXPECT_EQ(PanMapping::cameraDirection(QStringLiteral("Up"), c.rotate), QLatin1String(c.up));
    EXPECT_EQ(PanMapping::cameraDirection(QStringLiteral("Down"), c.rotate), QLatin1String(c.down));
}

// Rotation counts modulo 4, negative values included: 5 gives the same row as 1, and -1 the same
// as 3. The remainder of -1 in C++ is -1, so a bare % 4 would not find row 3. With rotate 1, a
// press on Left must come out as Up.
INSTANTIATE_TEST_SUITE_P(Rotations, PanTable, ::testing::Values(
    PanCase{0, "Left", "Right", "Up", "Down"},
    PanCase{1, "Up", "Down", "Right", "Left"},
    PanCase{2, "Right", "Left", "Down", "Up"},
    PanCase{3, "Down", "Up", "Left", "Right"},
    PanCase{5, "Up", "Down", "Right", "Left"},
    PanCase{-1, "Down", "Up", "Left", "Right"}),
                         CaseName::by([](const PanCase& c) { return "rotate " + std::to_string(c.rotate); }));

TEST(LiveCameraFamily, ProductIdsFallIntoTheirFamilies)
{
    using F = LiveCameraFamily;
    // The ids sit at the edges of the families: 0x082F is still optical and 0x0830 is not, 0x102F
    // is still digital and 0x1030 is not. Between 0x1001 and 0x1005 neighbours differ, so that
    // stretch cannot be treated as one range.
    const std::pair<quint16, F> cases[] = {{0x0810, F::optical}, {0x0818, F::optical}, {0x082F, F::optical},
                                           {0x0830, F::other},   {0x1001, F::digital}, {0x1002, F::other},
                                           {0x1003, F::digital}, {0x1005, F::other},   {0x1008, F::digital},
                                           {0x102F, F::digital}, {0x1030, F::other},   {0x2601, F::digital}};
    // A failing pair prints its id in hexadecimal, as it is written in the table.
    for (const auto& [id, family] : cases)
        EXPECT_EQ(LiveCameraFamilies::of(id), family) << std::hex << id;
}

class LiveUSBControl : public LiveWindowTest {
protected:
    // Returns the camera so that the test can read its recorded calls. The product id is worked
    // into the device id, so cameras of different products get different ids.
    std::shared_ptr<FakeUSBCamera> openUSB(quint16 productId)
    {
        auto camera = std::make_shared<FakeUSBCamera>(productId, QStringLiteral("0x14100000d8a%1").arg(productId, 4, 16));
        open(camera);
        return camera;
    }
};

TEST_F(LiveUSBControl, OpticalCameraZoomsPansAndFreezesItself)
{
    auto camera = openUSB(0x0818);
    EXPECT_FALSE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
    // With this rotation the Left pressed below must reach the camera as "pan Up", as in the pan
    // table.
    window->mainTile()->rotate = 1;
    window->zoomBtnAction(QStringLiteral("ZoomIn"));
    window->panBtnAction(QStringLiteral("Left"));
    // The argument is the state before the press, not the wanted one: false freezes the picture
    // and true releases it, as the digital test shows.
    window->setFreeze(false);
    // The camera's requests have to settle before its calls are compared.
    ASSERT_TRUE(settleUSBRequests(*camera));
    EXPECT_EQ(camera->calls, (QStringList{QStringLiteral("zoom ZoomIn"), QStringLiteral("pan Up"), QStringLiteral("freeze")}));
    EXPECT_TRUE(window->isFrozen());
    EXPECT_FALSE(viewOf<QPushButton>(*window, "profileBtn")->isEnabled());
    // The camera did the zooming, so the tile must not enlarge the picture a second time.
    EXPECT_EQ(window->mainTile()->resize, 0);
}

TEST_F(LiveUSBControl, TheTilesOwnToolsZoomThePictureOfAnOpticalCameraAndAskItToFocus)
{
    auto camera = openUSB(0x0818);
    SplitView* tile = window->mainTile();
    tile->zoomInIBAction();
    tile->zoomInIBAction();
    tile->zoomOutIBAction();
    tile->autoFocus();
    ASSERT_TRUE(settleUSBRequests(*camera));
    // Two steps in and one out leave 1. These zooms stay in the tile, so the camera's list holds
    // the focus request alone.
    EXPECT_EQ(tile->resize, 1);
    EXPECT_EQ(camera->calls, QStringList{QStringLiteral("autoFocus")});
}

TEST_F(LiveUSBControl, DigitalCameraStepsTheTileWithinItsLimits)
{
    auto camera = openUSB(0x1008);
    SplitView* tile = window->mainTile();
    window->panBtnAction(QStringLiteral("Left")); // not zoomed: no pan
    EXPECT_EQ(tile->transX, 0);
    window->zoomBtnAction(QStringLiteral("ZoomIn"));
    EXPECT_EQ(tile->resize, 1);
    tile->rotate = 1; // the tile pans after turning: the pad's own direction
    window->panBtnAction(QStringLiteral("Left"));
    window->panBtnAction(QStringLiteral("Up"));
    // Left adds 1 to transX and Up takes 1 from transY. With the mapping used for optical cameras,
    // rotate 1 would have turned Left into Up.
    EXPECT_EQ(tile->transX, 1);
    EXPECT_EQ(tile->transY, -1);
    window->zoomBtnAction(QStringLiteral("ZoomOut")); // back at 0: the picture returns to the centre
    EXPECT_EQ(tile->resize, 0);
    EXPECT_EQ(tile->transX, 0);
    EXPECT_EQ(tile->transY, 0);
    // Starting from 0, the first 15 calls each add a step and the last five must change nothing.
    for (int i = 0; i < 20; ++i)
        window->digitalZoomIn();
    EXPECT_EQ(tile->resize, 15);
    window->setFreeze(false);
    EXPECT_TRUE(tile->isFreeze());
    // The freeze cell is selected first so that the release has something to undo: it must bring
    // the selection back to -1.
    window->selectToolbarItem(ToolbarItemList::freeze);
    window->setFreeze(true);
    EXPECT_FALSE(tile->isFreeze());
    EXPECT_EQ(window->selectedToolbarItem(), -1);
    EXPECT_TRUE(camera->calls.isEmpty());
}

TEST_F(LiveUSBControl, WebCamFamilyIsNotSteered)
{
    for (quint16 id : {quint16(0x1002), quint16(0x1005)}) {
        auto camera = openUSB(id);
        EXPECT_TRUE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
        window->zoomBtnAction(QStringLiteral("ZoomIn"));
        window->panBtnAction(QStringLiteral("Up"));
        EXPECT_EQ(window->mainTile()->resize, 0);
        EXPECT_TRUE(camera->calls.isEmpty());
        // The next pass opens a second window, so the first one and the module values it set have
        // to be gone before then.
        delete window;
        resetModuleValues();
    }
}

TEST_F(LiveUSBControl, PinchMakesOneDigitalStepPerEventUnlessAnnotating)
{
    openUSB(0x1008);
    SplitView* tile = window->mainTile();
    // The size of the pinch does not count, only its sign: 3.5 gives one step, and 0.0 below gives
    // none.
    window->magnifyWithEvent(3.5);
    EXPECT_EQ(tile->resize, 1);
    window->magnifyWithEvent(0.0);
    EXPECT_EQ(tile->resize, 1);
    // A wheel turn with Control held counts as a pinch: the positive angle of 120 takes the tile
    // from 1 to 2.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
    EXPECT_EQ(tile->resize, 2);
    GlobalObjects::shared().isAnnotationToolBarActive = true;
    // Cleared first, so that the check below proves this pinch set the flag, although the tile
    // stayed at 2.
    GlobalObjects::shared().cameraViewLevelZoomInProgress = false;
    window->magnifyWithEvent(-1.0);
    EXPECT_EQ(tile->resize, 2);
    EXPECT_TRUE(GlobalObjects::shared().cameraViewLevelZoomInProgress);
    // The object is shared by the whole process, so the flag is put back for later tests.
    GlobalObjects::shared().isAnnotationToolBarActive = false;
}

TEST_F(LiveWindowTest, PadsOpenAndCloseWithThePanButtonAndCollapsingClosesThem)
{
    open(offlineWiFiCamera());
    viewOf<QWidget>(*window, "panBtnView")->show();
    window->panZoomHideBtnAction();
    EXPECT_TRUE(window->panZoomSelected());
    EXPECT_FALSE(window->panView()->isHidden());
    EXPECT_EQ(viewOf<ToolBarImageView>(*window, "panImgView")->imageName(), QStringLiteral("QxZoomSelected"));
    // A recording is running, as the record panel tells the window.
    emit window->findChild<RecordingControl*>()->recordEnabledChanged(true);
    window->expandBtnAction(); // collapse
    EXPECT_TRUE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_FALSE(window->panZoomSelected());
    EXPECT_TRUE(window->panView()->isHidden());
    EXPECT_TRUE(window->zoomView()->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "recordTimerView")->isHidden()); // the recording clock stays
    window->expandBtnAction(); // expand: the pads stay closed, the pan button comes back for one Wi-Fi tile
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(window->panView()->isHidden());
    EXPECT_FALSE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
    // Only the shared count is changed and no second tile is made; the count is enough to keep the
    // pan button hidden after the next collapse and expand.
    SplitScreenState::countOfSelectedFiles() = 2;
    window->expandBtnAction();
    window->expandBtnAction();
    EXPECT_TRUE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
}

TEST_F(LiveWindowTest, ExpandingWithNoTileShowsThePanButtonAndPadToolTipsNameTheirControls)
{
    open();
    // The first call collapses the toolbars and the second expands them, which is when the pan
    // button's visibility is decided.
    window->expandBtnAction();
    window->expandBtnAction();
    EXPECT_FALSE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
    EXPECT_EQ(window->upView()->toolTip(), QStringLiteral("Pan Up"));
    EXPECT_EQ(window->minusView()->toolTip(), QStringLiteral("Zoom Out"));
    // A tag that belongs to no control gives an empty string.
    EXPECT_EQ(window->stringForToolTip(99), QString());
}
