#include "display/TileCanvas.h"
#include "display/TileGeometry.h"

#include "MarkedImage.h"
#include "support/CaseName.h"

#include <QPainter>

#include <gtest/gtest.h>

using MarkedImage::Corner;

namespace {
struct CornerCase {
    const char* name;
    qint64 rotate;
    qint64 mirror;
    QSize size;  // of the result, for a 40 x 20 source
    // What colour each corner of the result shows, in Qt's coordinates of the result.
    QColor topLeft, topRight, bottomLeft, bottomRight;
};

const QColor R = MarkedImage::kTopLeft;
const QColor G = MarkedImage::kTopRight;
const QColor B = MarkedImage::kBottomLeft;
const QColor N = MarkedImage::kGround;

class TurnAndMirror : public ::testing::TestWithParam<CornerCase> {};

TEST_P(TurnAndMirror, MovesEachCornerWhereTheTurnOrFlipTakesIt)
{
    const CornerCase& c = GetParam();
    TileTransformSettings settings;
    settings.rotate = c.rotate;
    settings.mirror = c.mirror;
    const QImage out = TileGeometry::apply(MarkedImage::make(40, 20), settings).render();
    ASSERT_EQ(out.size(), c.size);
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(out, Corner::topLeft), c.topLeft)) << c.name;
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(out, Corner::topRight), c.topRight)) << c.name;
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(out, Corner::bottomLeft), c.bottomLeft)) << c.name;
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(out, Corner::bottomRight), c.bottomRight)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Orientations, TurnAndMirror,
    ::testing::Values(CornerCase{"upright", 0, 1, {40, 20}, R, G, B, N},
                      // A left turn is counter-clockwise: the top-right corner comes to the top-left.
                      CornerCase{"left", 1, 1, {20, 40}, G, N, R, B},
                      CornerCase{"right", -1, 1, {20, 40}, B, R, N, G},
                      CornerCase{"three lefts are one right", 3, 1, {20, 40}, B, R, N, G},
                      CornerCase{"half turn", 2, 1, {40, 20}, N, B, G, R},
                      CornerCase{"four turns upright", 4, 1, {40, 20}, R, G, B, N},
                      CornerCase{"mirrored", 0, -1, {40, 20}, G, R, N, B},
                      // The turn comes before the mirror.
                      CornerCase{"left then mirrored", 1, -1, {20, 40}, N, G, B, R}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(TileGeometry, OrientationNumbersFollowTheQuarterTurnsForNegativeCountsToo)
{
    EXPECT_EQ(TileGeometry::orientationFor(0), 1);
    EXPECT_EQ(TileGeometry::orientationFor(1), 8);
    EXPECT_EQ(TileGeometry::orientationFor(2), 3);
    EXPECT_EQ(TileGeometry::orientationFor(-1), 6);
    EXPECT_EQ(TileGeometry::orientationFor(3), 6);
    EXPECT_EQ(TileGeometry::orientationFor(-6), 3);
}

TEST(TileGeometry, MirrorKeepsAnExtentThatStartsAtZeroAtZero)
{
    TileTransformSettings settings;
    settings.mirror = -1;
    const TilePicture picture = TileGeometry::apply(MarkedImage::make(40, 20), settings);
    EXPECT_EQ(picture.extent(), QRectF(0, 0, 40, 20));
}

TEST(TileGeometry, FullZoomOfAFullHDFrameKeepsASixteenthOfTheWidthAndPansNinetyStepsEitherWay)
{
    QImage frame(1920, 1080, QImage::Format_RGB32);
    TileTransformSettings settings;
    settings.resize = 15;
    settings.transX = 1000;
    settings.transY = -1000;
    const TilePicture picture = TileGeometry::apply(frame, settings);
    EXPECT_DOUBLE_EQ(picture.size().width(), 120.0);
    EXPECT_DOUBLE_EQ(picture.size().height(), 1080.0 - 2 * (1080.0 / 1920.0 * 900.0));
    EXPECT_EQ(settings.transX, 90);
    EXPECT_EQ(settings.transY, -50);  // 2 x 506.25 = 1012 pixels of height give 50 steps
    EXPECT_EQ(TileGeometry::panLimit(1920, 15), 90);
}

TEST(TileGeometry, WithoutZoomEveryPanIsClampedToZero)
{
    TileTransformSettings settings;
    settings.transX = 7;
    settings.transY = -3;
    const TilePicture picture = TileGeometry::apply(MarkedImage::make(40, 20), settings);
    EXPECT_EQ(settings.transX, 0);
    EXPECT_EQ(settings.transY, 0);
    EXPECT_EQ(picture.extent(), QRectF(0, 0, 40, 20));
}

TEST(TileGeometry, ZoomCropsTheCentreAndPanMovesThePictureRightAndUp)
{
    // 320 x 180 at zoom step 2: 20 pixels off each side, 11.25 off top and bottom; two pan steps sideways, one
    // up or down.
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(MarkedImage::kGround);
    QPainter painter(&image);
    painter.fillRect(0, 0, 8, 180, Qt::red);     // left margin
    painter.fillRect(0, 174, 320, 6, Qt::blue);  // bottom margin
    painter.end();

    TileTransformSettings centred;
    centred.resize = 2;
    const QImage still = TileGeometry::apply(image, centred).render();
    EXPECT_EQ(still.size(), QSize(280, 158));
    EXPECT_TRUE(MarkedImage::close(still.pixelColor(1, 80), MarkedImage::kGround));
    EXPECT_TRUE(MarkedImage::close(still.pixelColor(150, 155), MarkedImage::kGround));

    TileTransformSettings panned = centred;
    panned.transX = 5;
    panned.transY = 5;
    const QImage moved = TileGeometry::apply(image, panned).render();
    EXPECT_EQ(panned.transX, 2);
    EXPECT_EQ(panned.transY, 1);
    // The picture moved right and up, so its left and bottom margins came into view.
    EXPECT_TRUE(MarkedImage::close(moved.pixelColor(1, 80), Qt::red));
    EXPECT_TRUE(MarkedImage::close(moved.pixelColor(150, 155), Qt::blue));
}

struct AreaCase {
    const char* name;
    QRectF selectRect;  // Qt coordinates of a 400 x 200 view over a 200 x 100 image
    QSize size;
    QColor topLeft;
};

class AreaCrop : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaCrop, KeepsTheSelectedPartScaledFromTheSelectionView)
{
    const AreaCase& c = GetParam();
    QImage image = MarkedImage::make(200, 100);
    QPainter painter(&image);
    painter.fillRect(150, 50, 50, 50, Qt::yellow);  // bottom-right quarter of the right half
    painter.end();
    TileTransformSettings settings;
    settings.selectRect = c.selectRect;
    settings.screenRect = QRectF(0, 0, 400, 200);
    const QImage out = TileGeometry::apply(image, settings).render();
    EXPECT_EQ(out.size(), c.size) << c.name;
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(out, Corner::topLeft), c.topLeft)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Selections, AreaCrop,
    ::testing::Values(
        // Wider than tall: scaled by image height over view height (0.5); the top of the view is the top.
        AreaCase{"wide_top_left", QRectF(0, 0, 200, 100), QSize(100, 50), MarkedImage::kTopLeft},
        AreaCase{"wide_top_right", QRectF(200, 0, 200, 100), QSize(100, 50), MarkedImage::kGround},
        // Taller than wide: scaled by image width over view width (0.5).
        AreaCase{"tall_bottom_right", QRectF(300, 100, 50, 100), QSize(25, 50), Qt::yellow}),
    CaseName::by([](const AreaCase& c) { return c.name; }));

TEST(TileGeometry, AnAreaChosenOnAViewOfNoSizeLeavesThePictureWhole)
{
    TileTransformSettings settings;
    settings.selectRect = QRectF(0, 0, 20, 10);
    const TilePicture picture = TileGeometry::apply(MarkedImage::make(40, 20), settings);
    EXPECT_EQ(picture.extent(), QRectF(0, 0, 40, 20));
}

struct FitCase {
    const char* name;
    QSize picture;
    QSize drawable;
    QRectF visible;  // Qt coordinates of the drawable
};

class Letterbox : public ::testing::TestWithParam<FitCase> {};

TEST_P(Letterbox, FitsTheWholePictureCentredOnBlack)
{
    const FitCase& c = GetParam();
    const TilePicture picture = TilePicture::fromSource(MarkedImage::make(c.picture.width(), c.picture.height()));
    QImage surface(c.drawable, QImage::Format_RGB32);
    QPainter painter(&surface);
    const QRectF visible = TileCanvas::paintPicture(painter, picture, c.drawable);
    painter.end();
    EXPECT_EQ(visible, c.visible) << c.name;
    const QRect inside = c.visible.toAlignedRect();
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(surface, Corner::topLeft, inside), MarkedImage::kTopLeft));
    EXPECT_TRUE(MarkedImage::close(MarkedImage::near(surface, Corner::bottomLeft, inside), MarkedImage::kBottomLeft));
    if (inside.top() > 0) {
        EXPECT_EQ(surface.pixelColor(inside.center().x(), inside.top() / 2), QColor(Qt::black));
    }
    if (inside.left() > 0) {
        EXPECT_EQ(surface.pixelColor(inside.left() / 2, inside.center().y()), QColor(Qt::black));
    }
}

INSTANTIATE_TEST_SUITE_P(Fits, Letterbox,
                         ::testing::Values(FitCase{"bars_above_and_below", {40, 20}, {400, 400}, {0, 100, 400, 200}},
                                           FitCase{"bars_left_and_right", {20, 40}, {400, 400}, {100, 0, 200, 400}},
                                           FitCase{"exact", {160, 90}, {320, 180}, {0, 0, 320, 180}}),
                         CaseName::by([](const FitCase& c) { return c.name; }));

TEST(TileGeometry, APictureDeliveredWithFewerPixelsKeepsItsSourcesGeometry)
{
    // The same 400 x 200 source, once whole and once at a quarter of its pixels with the ratio that says so.
    QImage reduced = MarkedImage::make(100, 50);
    reduced.setDevicePixelRatio(0.25);
    TileTransformSettings whole;
    whole.rotate = 1;
    whole.resize = 4;
    whole.transX = 40;
    TileTransformSettings quarter = whole;
    const TilePicture a = TileGeometry::apply(MarkedImage::make(400, 200), whole);
    const TilePicture b = TileGeometry::apply(reduced, quarter);
    EXPECT_EQ(b.extent(), a.extent());
    EXPECT_EQ(quarter.transX, whole.transX) << "pan steps count source pixels, not delivered ones";
    EXPECT_EQ(b.fitted(QSizeF(300, 300)).visibleRect, a.fitted(QSizeF(300, 300)).visibleRect);
    EXPECT_EQ(b.render().size(), a.render().size());
}

struct ShownCase {
    const char* name;
    qint64 rotate;
    qint64 resize;
    double deliveredRatio;  // pixels delivered per source pixel
    QSize shown;            // of a 1920 x 1080 source in an 800 x 450 drawable
};
class ShownSourceSize : public ::testing::TestWithParam<ShownCase> {};
TEST_P(ShownSourceSize, IsTheSourcesSizeAtTheScaleItIsDrawnAt)
{
    const ShownCase& c = GetParam();
    QImage image(QSize(1920, 1080) * c.deliveredRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(c.deliveredRatio);
    TileTransformSettings settings;
    settings.rotate = c.rotate;
    settings.resize = c.resize;
    EXPECT_EQ(TileGeometry::apply(image, settings).shownSourceSize(QSizeF(800, 450)), c.shown) << c.name;
}
INSTANTIATE_TEST_SUITE_P(Tiles, ShownSourceSize,
                         ::testing::Values(ShownCase{"fits", 0, 0, 1.0, {800, 450}},
                                           ShownCase{"delivered_smaller", 0, 0, 0.5, {800, 450}},
                                           // Half the width kept: drawn twice as large.
                                           ShownCase{"zoomed", 0, 8, 1.0, {1600, 900}},
                                           // Upright in a wide tile: the height of the tile takes the width.
                                           ShownCase{"turned", 1, 0, 1.0, {450, 254}}),
                         CaseName::by([](const ShownCase& c) { return c.name; }));

class CopiedAsIs : public ::testing::TestWithParam<double> {};

TEST_P(CopiedAsIs, APictureDeliveredAtTheSizeItIsShownIsCopiedPixelForPixel)
{
    // A 1921 x 1080 source delivered at 160 x 90 screen points and shown in a 200 x 90 drawable, where it takes
    // 160.08 points: centred, every pixel as it came (not stretched by the hair), on a screen of one, one and a half
    // or two pixels a point.
    const double screen = GetParam();
    QImage image(QSize(160, 90) * screen, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (x ^ y) * 5 & 255));
    image.setDevicePixelRatio(image.width() / 1921.0);
    QImage surface(QSize(200, 90) * screen, QImage::Format_RGB32);
    surface.setDevicePixelRatio(screen);
    QPainter painter(&surface);
    const QRectF visible = TileCanvas::paintPicture(painter, TilePicture::fromSource(image), QSizeF(200, 90));
    painter.end();
    EXPECT_NEAR(visible.left(), 20, 0.05);
    EXPECT_NEAR(visible.width(), 160, 0.1);
    image.setDevicePixelRatio(1.0);
    QImage copied = surface.copy(QRect(QPoint(20, 0) * screen, image.size()));
    copied.setDevicePixelRatio(1.0);
    EXPECT_EQ(copied, image);
    EXPECT_EQ(surface.pixelColor(QPoint(10, 45) * screen), QColor(Qt::black));
}
INSTANTIATE_TEST_SUITE_P(Screens, CopiedAsIs, ::testing::Values(1.0, 1.5, 2.0),
                         CaseName::Printed{});
}
