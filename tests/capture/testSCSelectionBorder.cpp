/*
 * Checks a selection rectangle from its defaults through hit-testing, dragging and clamping to its
 * painted pixels. Many tests write the public selectedRect directly, make one call and compare the
 * resulting rectangle, so each case starts from known geometry. The mouse path runs in a fixed
 * order: selectAndTrackMouse picks a resize or a move, trackMouse follows the pointer and
 * endTrackingMouse applies the last point. The painting tests draw into a transparent image and
 * read alpha values, so no window is ever shown.
 */
#include "livehost/SCSelectionBorder.h"
#include "support/CaseName.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A view of 400 x 300 for the border to live in.
struct BorderFixture {
    // The view is only resized, never shown. Its 400 x 300 supplies the limits that the clamping
    // and aspect tests calculate with.
    BorderFixture() { view.resize(400, 300); }
    QWidget view;
    SCSelectionBorder border;
};

// The tolerance is needed because locked ratios give widths such as 200 / 3. EXPECT rather than
// ASSERT lets one failure report all four values.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}
}

TEST(SCSelectionBorder, NewBorderStartsEmptyDashedInTheHighlightColour)
{
    SCSelectionBorder border;
    EXPECT_EQ(border.selectedRect, QRectF());
    EXPECT_EQ(border.borderWidth, 1.0);
    EXPECT_EQ(border.dashPattern(), (QVector<qreal>{5, 5}));
    // Read at run time, so the test holds under any desktop theme.
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    EXPECT_EQ(border.borderColor(), highlight);
    // rgb() leaves the alpha out, so the translucent fill can be compared with the opaque
    // highlight; the next check covers the alpha.
    EXPECT_EQ(border.fillColor().rgb(), highlight.rgb());
    EXPECT_NEAR(border.fillColor().alphaF(), 0.2, 0.01);
    EXPECT_TRUE(border.isDrawingHandles);
    EXPECT_TRUE(border.isDrawingFill());
    EXPECT_FALSE(border.isLockingAspectRatio());
    EXPECT_EQ(border.aspectRatio, QSizeF(1, 1));
    EXPECT_EQ(border.minSize, QSizeF(100, 100));
    EXPECT_EQ(border.gridLineNumber, 2u);
    EXPECT_FALSE(border.canDrawOffView());

    // Assigning the field is enough: dashPattern() reflects the new style on its next call, and
    // style 0 gives an empty pattern.
    border.dashStyle = 2;
    EXPECT_EQ(border.dashPattern(), (QVector<qreal>{8, 3, 8}));
    border.dashStyle = 0;
    EXPECT_TRUE(border.dashPattern().isEmpty());
}

struct HandleCase {
    QPointF point;
    int handle;
};
class HandleHit : public ::testing::TestWithParam<HandleCase> {};

// Handles by position in Qt's coordinates (y downwards): 1 top-left ... 8 bottom-right; hit areas 10 x 10,
// half-open like the desktop's point-in-rectangle test.
TEST_P(HandleHit, FindsTheHandleUnderThePoint)
{
    const QRectF r(100, 50, 200, 100);
    EXPECT_EQ(SCSelectionBorder::handleAtPoint(GetParam().point, r), GetParam().handle);
}
// The square of handle 1 is centred on (100, 50), so x runs from 95 up to but not including 105:
// 95 and 104.9 hit, 105 and 94.9 miss. The rectangle's centre (200, 100) is far from every handle
// and gives 0, the answer for no handle.
INSTANTIATE_TEST_SUITE_P(Positions, HandleHit, ::testing::Values(
    HandleCase{{100, 50}, 1}, HandleCase{{200, 50}, 2}, HandleCase{{300, 50}, 3}, HandleCase{{100, 100}, 4},
    HandleCase{{300, 100}, 5}, HandleCase{{100, 150}, 6}, HandleCase{{200, 150}, 7}, HandleCase{{300, 150}, 8},
    HandleCase{{95, 45}, 1}, HandleCase{{104.9, 54.9}, 1}, HandleCase{{105, 50}, 0}, HandleCase{{200, 100}, 0},
    HandleCase{{94.9, 50}, 0}),
                         CaseName::by([](const HandleCase& c) {
                             return QStringLiteral("%1 %2").arg(c.point.x()).arg(c.point.y());
                         }));

TEST(SCSelectionBorder, PressNearAHandleResizesAndInsideMoves)
{
    BorderFixture f;
    f.border.selectedRect = QRectF(100, 50, 200, 100);
    // Inside, 4 points from the top-left corner: a resize by handle 1.
    f.border.selectAndTrackMouse(QPointF(104, 54), &f.view);
    EXPECT_EQ(f.border.trackedHandle(), 1);
    // The release point alone completes the resize, with no trackMouse between. The opposite
    // corner stays at (300, 150), so the size becomes 300 - 90 = 210 by 150 - 40 = 110.
    f.border.endTrackingMouse(QPointF(90, 40), &f.view);
    expectRect(f.border.selectedRect, QRectF(90, 40, 210, 110));

    // Well inside: a move that keeps the size.
    f.border.selectAndTrackMouse(QPointF(200, 100), &f.view);
    // Handle 0 during tracking means a move. The handles are hidden until the release brings them
    // back.
    EXPECT_EQ(f.border.trackedHandle(), 0);
    EXPECT_FALSE(f.border.drawingHandles);
    f.border.trackMouse(QPointF(210, 110), &f.view);
    f.border.endTrackingMouse(QPointF(220, 130), &f.view);
    EXPECT_TRUE(f.border.drawingHandles);
    // The move totals release minus press, (220, 130) - (200, 100) = (20, 30), added to (90, 40).
    // The step in between must not be counted twice.
    expectRect(f.border.selectedRect, QRectF(110, 70, 210, 110));
    EXPECT_FALSE(f.border.isTracking());
}

// The squares are wider than the rectangle: handle 1 covers 5 to 15 and handle 8 covers 11 to 21
// on both axes, so (13, 13) lies in both and only the order of the checks decides.
TEST(SCSelectionBorder, OverlappingHandlesOfATinyRectangleAnswerInOrder)
{
    // 6 x 6: every square covers the centre; handle 1 is asked first.
    EXPECT_EQ(SCSelectionBorder::handleAtPoint(QPointF(13, 13), QRectF(10, 10, 6, 6)), 1);
}

TEST(SCSelectionBorder, DraggingAnEdgeAcrossTheOppositeEdgeFlipsTheHandle)
{
    BorderFixture f;
    f.border.selectedRect = QRectF(100, 100, 100, 50);
    // Handle 3 (right, top) to the left of the left edge becomes handle 1.
    EXPECT_EQ(f.border.resizeByMovingHandle(3, QPointF(60, 100), &f.view), 1);
    // The old left edge at 100 becomes the right edge, so the width is 100 - 60 = 40.
    expectRect(f.border.selectedRect, QRectF(60, 100, 40, 50));

    // Handle 1 past both the right and the bottom edge in one step becomes handle 8.
    f.border.selectedRect = QRectF(100, 100, 100, 50);
    EXPECT_EQ(f.border.resizeByMovingHandle(1, QPointF(250, 190), &f.view), 8);
    // The corner at (200, 150) stays fixed and becomes the top-left: 250 - 200 = 50 wide and 190 -
    // 150 = 40 high.
    expectRect(f.border.selectedRect, QRectF(200, 150, 50, 40));

    // The flip tables map 1..8 onto 1..8.
    for (int h = 1; h <= 8; ++h) {
        EXPECT_GE(SCSelectionBorder::horizontalFlip(h), 1);
        EXPECT_LE(SCSelectionBorder::verticalFlip(h), 8);
        // Flipping twice must return the same handle, for example 3 to 1 and back to 3, so a drag
        // that crosses an edge and returns ends on the handle it began with.
        EXPECT_EQ(SCSelectionBorder::horizontalFlip(SCSelectionBorder::horizontalFlip(h)), h);
        EXPECT_EQ(SCSelectionBorder::verticalFlip(SCSelectionBorder::verticalFlip(h)), h);
    }
    // A number outside 1..8 gives a null point. The rectangle starts at (1, 1), so none of its
    // real handles could give that answer.
    EXPECT_EQ(SCSelectionBorder::locationOfHandle(9, QRectF(1, 1, 5, 5)), QPointF());
}

struct ClampCase {
    double dx, dy;
    QRectF expected;
};
class MoveClamp : public ::testing::TestWithParam<ClampCase> {};

// A move stops at the view's bounds on all four sides.
TEST_P(MoveClamp, StaysInsideTheView)
{
    BorderFixture f;
    f.border.selectedRect = QRectF(100, 100, 100, 50);
    f.border.translateBy(GetParam().dx, GetParam().dy, &f.view);
    expectRect(f.border.selectedRect, GetParam().expected);
}
// The size never changes, so the origin may run from 0 to 400 - 100 = 300 across and from 0 to 300
// - 50 = 250 down. The last case stays within these limits and moves by the full distance.
INSTANTIATE_TEST_SUITE_P(Sides, MoveClamp, ::testing::Values(
    ClampCase{-500, 0, {0, 100, 100, 50}}, ClampCase{0, -500, {100, 0, 100, 50}},
    ClampCase{500, 0, {300, 100, 100, 50}}, ClampCase{0, 500, {100, 250, 100, 50}},
    ClampCase{10, 20, {110, 120, 100, 50}}),
                         CaseName::by([](const ClampCase& c) {
                             return QStringLiteral("by %1 %2").arg(c.dx).arg(c.dy);
                         }));

TEST(SCSelectionBorder, ResizeCannotLeaveTheViewUnlessAllowed)
{
    BorderFixture f;
    f.border.selectedRect = QRectF(100, 100, 100, 50);
    f.border.resizeByMovingHandle(1, QPointF(-40, -30), &f.view);
    // The pointer is held at (0, 0) while the bottom-right corner stays at (200, 150). The next
    // resize starts from this result and grows it to the whole view.
    expectRect(f.border.selectedRect, QRectF(0, 0, 200, 150));
    f.border.resizeByMovingHandle(8, QPointF(900, 900), &f.view);
    expectRect(f.border.selectedRect, QRectF(0, 0, 400, 300));

    // A rectangle that fills the view has no room to move, so the shift by -50 can only show once
    // this flag lifts the limit.
    f.border.drawingOffView = true;
    f.border.translateBy(-50, -50, &f.view);
    expectRect(f.border.selectedRect, QRectF(-50, -50, 400, 300));
}

TEST(SCSelectionBorder, LockedAspectFollowsTheHandleAndTheBounds)
{
    BorderFixture f;
    f.border.selectedRect = QRectF(100, 100, 100, 50);
    f.border.aspectRatio = QSizeF(4, 3);
    bool announced = false;
    // Connected before the lock is set, because the signal is delivered directly, during the call.
    QObject::connect(&f.border, &SCSelectionBorder::isLockingAspectRatioChanged, [&announced](bool) { announced = true; });
    // Locking recomputes the width from the height at once.
    f.border.setIsLockingAspectRatio(true);
    EXPECT_TRUE(announced);
    expectRect(f.border.selectedRect, QRectF(100, 100, 200.0 / 3.0, 50));

    // Handle 1 keeps the width and holds the bottom edge where it was.
    f.border.selectedRect = QRectF(100, 100, 120, 90);
    f.border.resizeByMovingHandle(1, QPointF(80, 60), &f.view);
    // The right edge stays at 220, so the width is 220 - 80 = 140 and the height 140 * 3 / 4 =
    // 105. The pointer's y of 60 is overruled: the top lands at 85.
    expectRect(f.border.selectedRect, QRectF(80, 190 - 105, 140, 105));

    // Handle 6 keeps the width and the origin.
    f.border.selectedRect = QRectF(100, 100, 120, 90);
    f.border.resizeByMovingHandle(6, QPointF(60, 200), &f.view);
    // The width is 220 - 60 = 160, which makes the height 120 although the pointer alone would
    // give 100.
    expectRect(f.border.selectedRect, QRectF(60, 100, 160, 120));

    // Any other handle keeps the height; the far edges are held inside the view.
    f.border.selectedRect = QRectF(300, 100, 60, 45);
    f.border.resizeByMovingHandle(7, QPointF(330, 200), &f.view);
    // A height of 100 would need a width of 133.3 and reach x = 433.3. The width is cut to 400 -
    // 300 = 100, and the height follows as 75.
    expectRect(f.border.selectedRect, QRectF(300, 100, 100, 75));
    f.border.selectedRect = QRectF(100, 200, 60, 45);
    f.border.resizeByMovingHandle(8, QPointF(200, 400), &f.view);
    // The bottom is held at 300, leaving a height of 100, and the width follows as 100 * 4 / 3.
    expectRect(f.border.selectedRect, QRectF(100, 200, 400.0 / 3.0, 100));
}

namespace {
QImage paintBorder(SCSelectionBorder& border, const QSize& size, bool locked = false)
{
    QWidget view;
    view.resize(size);
    // Locking also recomputes the width from the height, and the border is passed by reference, so
    // the caller's selectedRect changes too.
    border.setIsLockingAspectRatio(locked);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    border.drawContentInView(painter, &view);
    return image;
}
}

TEST(SCSelectionBorder, DrawsVeilOutsideBorderAndHandles)
{
    SCSelectionBorder border;
    border.setColors(Qt::red);
    border.selectedRect = QRectF(50, 50, 100, 60);
    const QImage image = paintBorder(border, QSize(200, 160));
    // The veil outside, clear inside.
    EXPECT_GT(qAlpha(image.pixel(20, 20)), 0);
    // ARGB32 pixels are not premultiplied, so a faint red still reads as full red.
    EXPECT_EQ(qRed(image.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(image.pixel(100, 80)), 0);
    // All eight handles, the middle ones included.
    EXPECT_GT(qAlpha(image.pixel(100, 50 - 3)), 200);
    EXPECT_GT(qAlpha(image.pixel(50 - 3, 80)), 200);

    // Locked: only the corners are drawn.
    const QImage locked = paintBorder(border, QSize(200, 160), true);
    // The default 1:1 ratio has shrunk the rectangle to 60 x 60, so the top middle is now at x =
    // 80 and has to be asked for again.
    const QPointF top = SCSelectionBorder::locationOfHandle(2, border.selectedRect);
    EXPECT_LT(qAlpha(locked.pixel(top.toPoint() + QPoint(0, -3))), 200);
    const QPointF corner = SCSelectionBorder::locationOfHandle(1, border.selectedRect);
    EXPECT_GT(qAlpha(locked.pixel(corner.toPoint() + QPoint(-3, -3))), 200);
}

TEST(SCSelectionBorder, AnEmptySelectionDrawsNoVeilButItsHandles)
{
    SCSelectionBorder border;
    border.setColors(Qt::red);
    border.selectedRect = QRectF(80, 80, 0, 0);
    const QImage image = paintBorder(border, QSize(200, 160));
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0);
    // Two pixels off the point at (80, 80), inside the handle squares that surround it.
    EXPECT_GT(qAlpha(image.pixel(78, 78)), 200);
}

TEST(SCSelectionBorder, GridLinesFallAtThirds)
{
    SCSelectionBorder border;
    QImage image(90, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        border.drawGridsInRect(painter, QRectF(0, 0, 90, 60), 2);
    }
    // Two lines make three equal parts: 60 / 3 gives y = 20 and 40, 90 / 3 gives x = 30 and 60.
    // Sampling at 10 keeps clear of the crossing lines.
    for (int y : {20, 40})
        EXPECT_GT(qAlpha(image.pixel(10, y)), 0) << y;
    for (int x : {30, 60})
        EXPECT_GT(qAlpha(image.pixel(x, 10)), 0) << x;
    EXPECT_EQ(qAlpha(image.pixel(10, 10)), 0);
}
