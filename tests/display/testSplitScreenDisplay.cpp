/*
 * Lays out plain widgets through the shared SplitScreenDisplay and compares the geometry each one
 * ends up with, for both orientations. Counts of one to four must tile the container exactly, five
 * must change nothing, and zero must show a hint widget in place of tiles. The pure calculation,
 * frames(), is also called on its own with sizes that do not divide evenly. The layout reparents
 * the widgets it is given, so the tests also check who owns a widget after each call. The last
 * test checks that tiles redraw their picture some time after the layout returns.
 */
#include "display/SplitScreenDisplay.h"
#include "display/RedrawableTile.h"
#include "widgets/NeedAddFileView.h"

#include "support/TestEnvironment.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The expected frames are in tile order, one for each tile. For counts above four the list stays
// empty, because the test returns before reading it.
struct LayoutCase {
    int count;
    bool isHorizontal;
    QList<QRect> expected;  // Qt coordinates in a 400 x 300 container
};

class SplitLayoutFrames : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SplitLayoutFrames, TilesTakeTheirPlaceInTheContainer)
{
    const LayoutCase& c = GetParam();
    QWidget container;
    container.setGeometry(37, 53, 400, 300);  // away from the window's corner: frames follow the bounds
    QList<QWidget*> tiles;
    for (int i = 0; i < c.count; ++i) {
        auto* tile = new QWidget(&container);
        // A placeholder that matches no expected frame, so a tile the layout skipped can be told
        // from one it placed.
        tile->setGeometry(1, 2, 3, 4);
        tiles.append(tile);
    }
    SplitScreenDisplay::shared().layout(c.count, tiles, &container, c.isHorizontal);

    // Beyond four tiles the layout must leave parents and geometry as they were, so the
    // placeholder is what is expected here.
    if (c.count > 4) {
        for (QWidget* tile : tiles) {
            EXPECT_EQ(tile->parentWidget(), &container);
            EXPECT_EQ(tile->geometry(), QRect(1, 2, 3, 4));
        }
        return;
    }
    // An ASSERT, because the loop below indexes the expected list by tile number.
    ASSERT_EQ(tiles.size(), c.expected.size());
    for (int i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i]->geometry(), c.expected[i]) << "tile " << i;

    // The tiles cover the container exactly once.
    QRegion covered;
    // The region alone would miss overlaps, and the area alone would miss a gap made up for by an
    // overlap. Together they prove an exact cover: two tiles of 400 x 150 give 60000 + 60000 =
    // 120000, which is 400 x 300.
    int area = 0;
    for (QWidget* tile : tiles) {
        covered += tile->geometry();
        area += tile->width() * tile->height();
    }
    if (c.count > 0) {
        EXPECT_EQ(covered, QRegion(container.rect()));
        EXPECT_EQ(area, 400 * 300);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ByCountAndOrientation, SplitLayoutFrames,
    ::testing::Values(
        LayoutCase{1, true, {QRect(0, 0, 400, 300)}},
        LayoutCase{1, false, {QRect(0, 0, 400, 300)}},
        // Stacked: the first above the second.
        LayoutCase{2, true, {QRect(0, 0, 400, 150), QRect(0, 150, 400, 150)}},
        // Side by side: the first on the left.
        LayoutCase{2, false, {QRect(0, 0, 200, 300), QRect(200, 0, 200, 300)}},
        LayoutCase{3, true, {QRect(0, 0, 400, 150), QRect(0, 150, 200, 150), QRect(200, 150, 200, 150)}},
        // The first takes the right half; the third sits above the second on the left.
        LayoutCase{3, false, {QRect(200, 0, 200, 300), QRect(0, 150, 200, 150), QRect(0, 0, 200, 150)}},
        LayoutCase{4, true,
                   {QRect(0, 0, 200, 150), QRect(200, 0, 200, 150), QRect(0, 150, 200, 150),
                    QRect(200, 150, 200, 150)}},
        // The first takes the upper half, the others share the lower half in thirds, left to right.
        LayoutCase{4, false,
                   {QRect(0, 0, 400, 150), QRect(0, 150, 133, 150), QRect(133, 150, 133, 150),
                    QRect(266, 150, 134, 150)}},
        LayoutCase{5, true, {}}, LayoutCase{5, false, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        return std::to_string(info.param.count) + (info.param.isHorizontal ? "Horizontal" : "Vertical");
    });

TEST(SplitLayout, OddSizesLeaveNoSeam)
{
    for (bool horizontal : {true, false}) {
        for (int count = 1; count <= 4; ++count) {
            // 401 divides by neither 2 nor 3, and 301 is odd, so a split that drops the remainder
            // would leave a strip uncovered and fail both checks.
            const QRect bounds(0, 0, 401, 301);
            QRegion covered;
            int area = 0;
            for (const QRect& r : SplitScreenDisplay::frames(count, bounds, horizontal)) {
                covered += r;
                area += r.width() * r.height();
            }
            EXPECT_EQ(covered, QRegion(bounds)) << count << horizontal;
            EXPECT_EQ(area, 401 * 301) << count << horizontal;
        }
    }
}

class SplitLayoutEmpty : public ::testing::TestWithParam<bool> {};

TEST_P(SplitLayoutEmpty, NoTileShowsTheHintAndTheNextLayoutRemovesIt)
{
    const bool horizontal = GetParam();
    QWidget container;
    container.resize(640, 480);
    // A leftover child that is not in the tile list. The empty layout must detach it without
    // deleting it, which is why the test deletes it itself afterwards.
    auto* stray = new QWidget(&container);
    EXPECT_TRUE(SplitScreenDisplay::frames(0, container.rect(), horizontal).isEmpty());
    SplitScreenDisplay::shared().layout(0, {}, &container, horizontal);

    // Direct children only, so widgets inside the hint are not counted.
    auto children = container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 1);
    auto* hint = qobject_cast<NeedAddFileView*>(children.first());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->geometry(), container.rect());
    EXPECT_EQ(stray->parentWidget(), nullptr);
    delete stray;

    // A second empty layout keeps a single hint.
    SplitScreenDisplay::shared().layout(0, {}, &container, horizontal);
    EXPECT_EQ(container.findChildren<NeedAddFileView*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Starts without a parent, so finding it among the children below proves that the layout
    // adopted it.
    auto tile = std::make_unique<QWidget>();
    SplitScreenDisplay::shared().layout(1, {tile.get()}, &container, horizontal);
    children = container.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.first(), tile.get());
    EXPECT_EQ(tile->geometry(), container.rect());
    // Takes the tile back from the container, leaving the unique_ptr as its sole owner.
    tile->setParent(nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, SplitLayoutEmpty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Horizontal" : "Vertical"; });

TEST(SplitLayout, SwitchingOrientationTwiceRestoresTheFrames)
{
    QWidget container;
    container.resize(300, 200);
    auto* a = new QWidget(&container);
    auto* b = new QWidget(&container);
    SplitScreenDisplay::shared().layout(2, {a, b}, &container, true);
    const QRect stackedA = a->geometry();
    const QRect stackedB = b->geometry();
    SplitScreenDisplay::shared().layout(2, {a, b}, &container, false);
    // In a width of 300 the halves start at x = 0 and x = 150.
    EXPECT_LT(a->geometry().x(), b->geometry().x());
    SplitScreenDisplay::shared().layout(2, {a, b}, &container, true);
    EXPECT_EQ(a->geometry(), stackedA);
    EXPECT_EQ(b->geometry(), stackedB);
    EXPECT_LT(a->geometry().y(), b->geometry().y());
}

// Is handed over as a plain QWidget, so the layout has to discover the RedrawableTile side by
// itself. Q_OBJECT in a source file needs the moc include at the end.
class RefreshCounter : public QWidget, public RedrawableTile {
    Q_OBJECT
public:
    int refreshed = 0;
    void refreshImage() override { ++refreshed; }
};

TEST(SplitLayout, EveryTileRedrawsItsStillAfterTheLayout)
{
    QWidget container;
    container.resize(300, 200);
    auto* a = new RefreshCounter;
    auto* b = new RefreshCounter;
    SplitScreenDisplay::shared().layout(2, {a, b}, &container, false);
    // Still zero right after the call: the redraw is deferred, so the next line waits for it and
    // expects exactly one for each tile.
    EXPECT_EQ(a->refreshed, 0);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return a->refreshed == 1 && b->refreshed == 1; }, 2000));
}

} // namespace

#include "testSplitScreenDisplay.moc"
