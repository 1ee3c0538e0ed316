// The pan and zoom pads against a fake host: who carries out each step (the camera, the tile's digital transform or
// no one), the pan direction under the tile's turns, the digital limits and the pads' tool tips.
#include "fakes/FakeLiveToolHost.h"

#include "cameracontrol/PanZoomPads.h"

#include <gtest/gtest.h>

using Steering = LiveCamera::Steering;

class PanZoomPadsTest : public ::testing::Test {
protected:
    PanZoomPadsTest()
    {
        host.camera = std::make_shared<FakeLiveCamera::Script>();
        host.addTile();
    }

    FakeLiveToolHost host;
    PanZoomPads pads{host};
    SplitView& tile() { return *host.tile; }
};

TEST_F(PanZoomPadsTest, ACameraThatSteersItselfGetsTheStepInTheDirectionAsDrawn)
{
    tile().rotate = 1;
    pads.zoomBtnAction(QStringLiteral("ZoomIn"));
    pads.zoomBtnAction(QStringLiteral("ZoomOut"));
    pads.panBtnAction(QStringLiteral("Left"));
    pads.panBtnAction(QStringLiteral("Sideways")); // not a pad control
    pads.zoomBtnAction(QStringLiteral("Zoom"));
    EXPECT_EQ(host.camera->calls,
              (QStringList{QStringLiteral("zoom in"), QStringLiteral("zoom out"), QStringLiteral("pan Up")}));
    EXPECT_EQ(tile().resize, 0);
}

TEST_F(PanZoomPadsTest, APictureSteeredCameraStepsTheTileWithinItsLimits)
{
    host.camera->zoom = Steering::picture;
    host.camera->pan = Steering::picture;
    pads.panBtnAction(QStringLiteral("Left")); // not zoomed: no pan
    EXPECT_EQ(tile().transX, 0);
    pads.zoomBtnAction(QStringLiteral("ZoomIn"));
    EXPECT_EQ(tile().resize, 1);
    tile().rotate = 1; // the tile pans after turning: the pad's own direction
    pads.panBtnAction(QStringLiteral("Left"));
    pads.panBtnAction(QStringLiteral("Up"));
    EXPECT_EQ(tile().transX, 1);
    EXPECT_EQ(tile().transY, -1);
    pads.zoomBtnAction(QStringLiteral("ZoomOut")); // back at full view: the picture returns to the centre
    EXPECT_EQ(tile().resize, 0);
    EXPECT_EQ(tile().transX, 0);
    EXPECT_EQ(tile().transY, 0);
    for (int i = 0; i < 20; ++i)
        pads.digitalZoomIn();
    EXPECT_EQ(tile().resize, 15);
    pads.digitalZoomOut();
    EXPECT_EQ(tile().resize, 14);
    EXPECT_TRUE(host.camera->calls.isEmpty());
}

TEST_F(PanZoomPadsTest, NoSteeringOrNoCameraLeavesEverythingAlone)
{
    host.camera->zoom = Steering::none;
    host.camera->pan = Steering::none;
    pads.zoomBtnAction(QStringLiteral("ZoomIn"));
    pads.panBtnAction(QStringLiteral("Up"));
    EXPECT_TRUE(host.camera->calls.isEmpty());
    EXPECT_EQ(tile().resize, 0);
    host.camera.reset();
    pads.zoomBtnAction(QStringLiteral("ZoomIn"));
    pads.panBtnAction(QStringLiteral("Up"));
    EXPECT_EQ(tile().resize, 0);
    // Without a tile the digital steps have nothing to act on.
    delete host.tile;
    pads.digitalZoomIn();
    pads.digitalPanX(true);
}

TEST_F(PanZoomPadsTest, PadsOpenTogetherAboveTheCornerWithTheirToolTips)
{
    EXPECT_TRUE(pads.panView()->isHidden());
    EXPECT_TRUE(pads.zoomView()->isHidden());
    EXPECT_EQ(pads.panView()->parentWidget(), host.panelParent());
    pads.setPadsOpen(true);
    EXPECT_TRUE(pads.panZoomSelected());
    EXPECT_FALSE(pads.panView()->isHidden());
    EXPECT_FALSE(pads.zoomView()->isHidden());
    pads.placeAbove(QPoint(900, 650));
    EXPECT_EQ(pads.zoomView()->geometry().right(), 899);
    EXPECT_LT(pads.zoomView()->geometry().bottom(), 650);
    EXPECT_LT(pads.panView()->geometry().right(), pads.zoomView()->x());
    pads.setPadsOpen(false);
    EXPECT_FALSE(pads.panZoomSelected());
    EXPECT_TRUE(pads.panView()->isHidden());

    EXPECT_EQ(pads.upView()->toolTip(), QStringLiteral("Pan Up"));
    EXPECT_EQ(pads.downView()->toolTip(), QStringLiteral("Pan Down"));
    EXPECT_EQ(pads.leftView()->toolTip(), QStringLiteral("Pan Left"));
    EXPECT_EQ(pads.rightView()->toolTip(), QStringLiteral("Pan Right"));
    EXPECT_EQ(pads.plusView()->toolTip(), QStringLiteral("Zoom In"));
    EXPECT_EQ(pads.minusView()->toolTip(), QStringLiteral("Zoom Out"));
    EXPECT_EQ(pads.stringForToolTip(0), QString());
    EXPECT_EQ(pads.stringForToolTip(7), QString());
}
