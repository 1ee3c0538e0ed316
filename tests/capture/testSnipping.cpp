#include "CaptureTestFixture.h"

#include "livehost/SCSelectionBorder.h"
#include "livehost/SnippingImageView.h"
#include "core/TextEnumerations.h"
#include "support/CaseName.h"

#include <QImageReader>
#include <QPushButton>
#include <QTest>

namespace {
class Snipping : public CaptureTest {
protected:
    SnippingTool& snip() { return tool->snipping(); }

    std::optional<bool> confirm()
    {
        std::optional<bool> saved;
        auto c = QObject::connect(&snip(), &SnippingTool::snipSaved, [&saved](bool ok, const QString&) { saved = ok; });
        QTest::mouseClick(snip().snippingClickBtn(), Qt::LeftButton);
        TestEnvironment::waitFor([&saved] { return saved.has_value(); });
        QObject::disconnect(c);
        return saved;
    }
};
}

// A new selection view: a red dashed rectangle at (100, 100, 200, 200) with a red veil of alpha 0.2.
TEST(SnippingImageView, StartsWithARedMarker)
{
    GlobalObjects objects;
    SnippingImageView view(objects);
    ASSERT_NE(view.cropMarker(), nullptr);
    EXPECT_EQ(view.selectedRect(), QRectF(100, 100, 200, 200));
    EXPECT_EQ(view.cropMarker()->borderColor(), QColor(Qt::red));
    EXPECT_NEAR(view.cropMarker()->fillColor().alphaF(), 0.2, 0.01);
    EXPECT_EQ(view.cropMarker()->dashStyle, 1);
}

struct LimitCase {
    const char* type;
    QSizeF dragged;
    QSizeF expected;
};
class VisionLimits : public ::testing::TestWithParam<LimitCase> {};

// With the vision selection open the redraw holds the marker's size in the mode's limits (scale s = 0.5).
TEST_P(VisionLimits, RedrawClampsTheSize)
{
    GlobalObjects objects;
    SnippingImageView view(objects);
    view.resize(800, 600);
    view.setProperty("visionOpen", true);
    view.setProperty("visionType", QString::fromLatin1(GetParam().type));
    view.setProperty("aspectRate", 0.5);
    view.setSelectedRect(QRectF(QPointF(10, 20), GetParam().dragged));
    QImage canvas(view.size(), QImage::Format_ARGB32);
    view.render(&canvas);
    EXPECT_EQ(view.selectedRect(), QRectF(QPointF(10, 20), GetParam().expected));
    EXPECT_EQ(objects.croperSize.data(), view.cropMarker());
}
INSTANTIATE_TEST_SUITE_P(Modes, VisionLimits, ::testing::Values(
    LimitCase{"Resolution", {700, 500}, {320, 240}}, LimitCase{"Resolution", {20, 30}, {80, 60}},
    LimitCase{"Resolution", {100, 300}, {100, 240}}, LimitCase{"Correction", {50, 900}, {200, 900}}),
                         CaseName::by([](const LimitCase& c) {
                             return QStringLiteral("%1 %2x%3")
                                 .arg(QLatin1String(c.type))
                                 .arg(c.dragged.width())
                                 .arg(c.dragged.height());
                         }));

// The marker follows a drag on the view, and a press publishes it as the shared crop marker.
TEST(SnippingImageView, DragMovesTheMarker)
{
    GlobalObjects objects;
    SnippingImageView view(objects);
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(objects.croperSize.data(), view.cropMarker());
    QMouseEvent move(QEvent::MouseMove, QPointF(230, 260), view.mapToGlobal(QPointF(230, 260)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(230, 260));
    EXPECT_EQ(view.selectedRect(), QRectF(130, 160, 200, 200));
}

// The Snipping item shows the selection over the whole window and the bar; pressed again it hides both and gives
// up the toolbar selection.
TEST_F(Snipping, ItemTogglesTheSelection)
{
    snip().snippingAction();
    ASSERT_TRUE(snip().isSnipping());
    EXPECT_EQ(snip().selectionView()->geometry(), host->window.rect());
    EXPECT_TRUE(snip().snippingBar()->isVisible());
    ASSERT_EQ(host->placedPanels.size(), 1);
    EXPECT_EQ(host->placedPanels.first().second, SnippingTool::kSnippingTag);

    snip().snippingAction();
    EXPECT_FALSE(snip().isSnipping());
    EXPECT_FALSE(snip().snippingBar()->isVisible());
    EXPECT_EQ(host->selections, QList<int>{-1});
}

// A confirmed snip saves the rectangle less 7 points at the left and top and 9 at the right and bottom, named
// by the still rule; the controls and the bar come back and snipping stays on.
TEST_F(Snipping, ConfirmSavesTheSelectedRegion)
{
    snip().snippingAction();
    // Across the middle of the picture: red above left, yellow below right.
    snip().selectionView()->setSelectedRect(QRectF(220, 140, 200, 200));
    snip().selectionView()->repaint();
    EXPECT_EQ(confirm(), true);
    EXPECT_EQ(host->controlCalls, (QList<bool>{true, false}));
    EXPECT_TRUE(snip().isSnipping());
    EXPECT_TRUE(snip().snippingBar()->isVisible());

    ASSERT_EQ(captures(), QStringList{QStringLiteral("Screen_17-12-2026_101500.jpg")});
    QImageReader reader(captureFolder() + QLatin1Char('/') + captures().first());
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage snipped = reader.read();
    EXPECT_EQ(snipped.size(), QSize(184, 184));
    // The picture itself, without the veil's tint or the border: red above left, yellow below right.
    auto near = [](const QColor& seen, const QColor& expected) {
        return std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green())
                   + std::abs(seen.blue() - expected.blue())
               <= 12;
    };
    EXPECT_TRUE(near(snipped.pixelColor(3, 3), Qt::red));
    EXPECT_TRUE(near(snipped.pixelColor(180, 180), Qt::yellow));
    EXPECT_TRUE(near(snipped.pixelColor(180, 3), Qt::green));
    EXPECT_TRUE(hasToast(localized(StatusMessage::screenshotSavedToScreenCapture)));
    // The toast lies over the veil, where the user sees it.
    const QObjectList stack = host->window.children();
    for (ToastView* toast : toasts())
        EXPECT_GT(stack.indexOf(toast), stack.indexOf(snip().selectionView()));
}

TEST_F(Snipping, SameSecondSnipIsNotWritten)
{
    snip().snippingAction();
    EXPECT_EQ(confirm(), true);
    TestEnvironment::waitFor([this] { return toasts().isEmpty(); });
    EXPECT_EQ(confirm(), false);
    EXPECT_EQ(captures().size(), 1);
    EXPECT_TRUE(hasToast(QStringLiteral("Your screenshot could not be saved")));
    EXPECT_FALSE(hasToast(localized(StatusMessage::screenshotSavedToScreenCapture)));
    EXPECT_FALSE(host->controlsHidden);
    EXPECT_TRUE(snip().snippingBar()->isVisible());
}

// A written snip goes to the application's uploader once; one not written goes nowhere.
TEST_F(Snipping, EachWrittenSnipIsHandedToTheUploaderOnce)
{
    snip().snippingAction();
    EXPECT_EQ(confirm(), true);
    EXPECT_EQ(confirm(), false);
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_EQ(uploader.handed,
              QList<QUrl>{QUrl::fromLocalFile(captureFolder() + QStringLiteral("/Screen_17-12-2026_101500.jpg"))});
}

// A selection narrower than the cut border leaves nothing to save.
TEST_F(Snipping, ATinySelectionIsAFailure)
{
    snip().snippingAction();
    snip().selectionView()->setSelectedRect(QRectF(100, 100, 12, 40));
    snip().selectionView()->repaint();
    EXPECT_EQ(confirm(), false);
    EXPECT_TRUE(captures().isEmpty());
}
