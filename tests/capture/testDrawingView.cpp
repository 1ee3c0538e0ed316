// The drawing view as the user sees it: strokes drawn with the mouse, checked on the rendered pixels.
#include "annotation/AnnotationSettings.h"
#include "annotation/DrawingView.h"
#include "core/GlobalVariables.h"
#include "core/LiveSession.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"
#include "store/GlobalObjects.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the strokes a known background: its whole rectangle is painted pure white, so a pixel with
// no stroke reads 255,255,255 and a translucent stroke blends to a value that can be worked out
// beforehand.
class WhiteView : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// The window owns the picture and the picture owns the view through Qt's parent links, so the two
// raw pointers are valid only until TearDown(). Tests change settings, live and objects after the
// view is built and expect it to follow, so these three must outlive the window; they are declared
// before it for that reason.
class DrawingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        live.isAnnotating = true;
        // The picture sits away from the window's origin, so a stroke kept in window coordinates would be off.
        window = std::make_unique<QWidget>();
        window->resize(520, 420);
        picture = new WhiteView(window.get());
        picture->setGeometry(60, 45, 400, 300);
        // The view is a child of the picture and covers all of it, so a point given to drag() is
        // the same point in the grabbed image.
        view = new DrawingView(settings, live, objects, picture);
        view->setGeometry(picture->rect());
        window->show();
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return window->isVisible(); }));
    }
    void TearDown() override
    {
        window.reset();
    }

    // sendEvent() delivers synchronously, so the view has handled the event when this returns and
    // no event loop has to run. The buttons argument is the state after the event: left held for a
    // press or a move, none for the release.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Presses at the first point, drags through the others and lets go.
    void drag(const QList<QPointF>& points)
    {
        // The list must not be empty. With one point the loop does not run, which leaves a press
        // and a release at the same place, that is, a click.
        send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
        for (qsizetype i = 1; i < points.size(); ++i)
            send(QEvent::MouseMove, points[i], Qt::LeftButton);
        send(QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
    }
    // grab() renders the picture together with its child view, so strokes appear over the white.
    // It paints anew at each call, and a flag changed just before takes effect without an
    // update().
    QImage picturePixels() const { return picture->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    AnnotationSettings settings;
    LiveSession live;
    GlobalObjects objects;
    std::unique_ptr<QWidget> window;
    QWidget* picture = nullptr;
    DrawingView* view = nullptr;
};

// Compares channel by channel; the default tolerance of 3 absorbs the rounding of alpha blending.
bool near(QColor actual, QColor expected, int tolerance = 3)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// A macro rather than a function, so a failure is reported at the line that uses it. The image
// expression is evaluated again for the message when the check fails, so it must be repeatable, as
// picturePixels() is.
#define EXPECT_PIXEL(image, x, y, colour) \
    EXPECT_TRUE(near((image).pixelColor(x, y), colour)) << "at " << (x) << "," << (y) << ": " \
                                                        << (image).pixelColor(x, y).name().toStdString()

} // namespace

TEST_F(DrawingViewTest, PenStrokeLiesUnderThePointersPathInRedSixPointsWide)
{
    drag({{40, 60}, {300, 60}, {300, 200}});
    ASSERT_EQ(view->lineCount(), 1);
    const Line& line = view->lines().first();
    EXPECT_EQ(line.strokeWidth, 6.0f);
    EXPECT_EQ(line.color, QColor::fromRgbF(1, 0, 0, 1));
    // The release repeats the last point, yet the line holds three points, so letting go adds
    // none.
    EXPECT_EQ(line.points, (QList<QPointF>{{40, 60}, {300, 60}, {300, 200}}));

    const QImage image = picturePixels();
    // A width of 6 centred on y = 60 covers 57 to 63, so 58 and 62 are red while 55 and 65 are
    // white. The white point (100, 105) is the stroke's start (40, 60) shifted by the picture's
    // offset (60, 45), where a stroke kept in window coordinates would begin.
    for (QPoint on : {QPoint(41, 60), QPoint(170, 60), QPoint(170, 58), QPoint(170, 62), QPoint(300, 130),
                      QPoint(302, 130), QPoint(299, 199)})
        EXPECT_PIXEL(image, on.x(), on.y(), QColor(Qt::red));
    // Three points either side of the path is the stroke's edge; past it, and off the path, the picture shows.
    for (QPoint off : {QPoint(170, 65), QPoint(170, 55), QPoint(305, 130), QPoint(200, 150), QPoint(300, 205),
                       QPoint(30, 60), QPoint(100, 105)})
        EXPECT_PIXEL(image, off.x(), off.y(), QColor(Qt::white));
}

TEST_F(DrawingViewTest, AClickLeavesADotOfTheStrokesWidth)
{
    drag({{100, 100}});
    ASSERT_EQ(view->lineCount(), 1);
    EXPECT_EQ(view->lines().first().points.size(), 1);
    const QImage image = picturePixels();
    // The dot reaches 3 points from its centre: (101, 101) lies about 1.4 away and is red, (105,
    // 100) lies 5 away and is white.
    EXPECT_PIXEL(image, 100, 100, QColor(Qt::red));
    EXPECT_PIXEL(image, 101, 101, QColor(Qt::red));
    EXPECT_PIXEL(image, 105, 100, QColor(Qt::white));
}

TEST_F(DrawingViewTest, HighlighterIsTranslucentRedFortyOnePointsWideAndDarkensOnlyWhereStrokesOverlap)
{
    settings.annotationTool = QStringLiteral("highlighter");
    drag({{50, 80}, {350, 80}});
    ASSERT_EQ(view->lineCount(), 1);
    // Half of 41 is 20.5, so the stroke on y = 80 reaches to about 100.5; the pixels checked below
    // at 98 and 104 lie on either side of that edge.
    EXPECT_EQ(view->lines().first().strokeWidth, 41.0f);
    EXPECT_NEAR(view->lines().first().color.alphaF(), 0.4, 0.01);
    // Red at 0.4 over white.
    const QColor once(255, 153, 153), twice(255, 92, 92);
    QImage image = picturePixels();
    EXPECT_PIXEL(image, 200, 80, once);
    EXPECT_PIXEL(image, 200, 98, once);
    EXPECT_PIXEL(image, 200, 104, QColor(Qt::white));

    // One stroke crossing itself is stroked once; a second stroke over the first is blended again.
    drag({{100, 200}, {300, 200}, {300, 280}, {200, 280}, {200, 150}});
    drag({{150, 40}, {150, 120}});
    image = picturePixels();
    // The path runs right along y = 200 and later comes up along x = 200, so it crosses itself
    // here. Painting it segment by segment would blend this pixel twice.
    EXPECT_PIXEL(image, 200, 200, once);
    // The second blend starts from the first one's result: green and blue go from 255 to 255 * 0.6
    // = 153, then to 153 * 0.6 = 91.8, which rounds to 92.
    EXPECT_PIXEL(image, 150, 80, twice);
}

// A line keeps the colour and width it was drawn with. The pixel at y = 53 would turn red if the
// first stroke took on the later width of 12, and the one at y = 155 is blue only at that width.
// The highlighter's alpha is raised to 1.0 so that its green can be compared unblended.
TEST_F(DrawingViewTest, SettingsChangedAfterDrawingApplyOnlyToNewStrokes)
{
    drag({{40, 50}, {360, 50}});
    settings.penColorIndex = 1;
    settings.penWidth = 12;
    drag({{40, 150}, {360, 150}});
    settings.highlighterAlpha = 1.0;
    settings.highlighterColorIndex = 2;
    settings.annotationTool = QStringLiteral("highlighter");
    drag({{40, 250}, {360, 250}});
    const QImage image = picturePixels();
    EXPECT_PIXEL(image, 200, 50, QColor(Qt::red));
    EXPECT_PIXEL(image, 200, 53, QColor(Qt::white));
    EXPECT_PIXEL(image, 200, 150, QColor(Qt::blue));
    EXPECT_PIXEL(image, 200, 155, QColor(Qt::blue));
    EXPECT_PIXEL(image, 200, 250, QColor(Qt::green));
    EXPECT_EQ(view->lines()[1].strokeWidth, 12.0f);
}

TEST_F(DrawingViewTest, OutsideAnnotationModeNothingIsRecordedAndStrokesShowOnlyWhileZooming)
{
    drag({{40, 60}, {300, 60}});
    live.isAnnotating = false;
    drag({{40, 120}, {300, 120}});
    EXPECT_EQ(view->lineCount(), 1);
    EXPECT_PIXEL(picturePixels(), 170, 60, QColor(Qt::white));
    // Zooming brings back the recorded stroke but not the one at y = 120, which was dragged
    // outside annotation mode and so was never stored.
    objects.cameraViewLevelZoomInProgress = true;
    EXPECT_PIXEL(picturePixels(), 170, 60, QColor(Qt::red));
    EXPECT_PIXEL(picturePixels(), 170, 120, QColor(Qt::white));
}

TEST_F(DrawingViewTest, UndoTakesStrokesBackNewestFirstAndClearEmptiesTheView)
{
    drag({{40, 60}, {300, 60}});
    drag({{40, 160}, {300, 160}});
    view->removeLastLine();
    QImage image = picturePixels();
    EXPECT_PIXEL(image, 170, 60, QColor(Qt::red));
    EXPECT_PIXEL(image, 170, 160, QColor(Qt::white));
    view->removeLastLine();
    // One removal more than there are strokes: on an empty view it must do nothing.
    view->removeLastLine();
    EXPECT_EQ(view->lineCount(), 0);
    drag({{40, 60}, {300, 60}});
    drag({{40, 160}, {300, 160}});
    view->clearLines();
    EXPECT_EQ(view->lineCount(), 0);
    image = picturePixels();
    EXPECT_PIXEL(image, 170, 60, QColor(Qt::white));
    EXPECT_PIXEL(image, 170, 160, QColor(Qt::white));
}

TEST_F(DrawingViewTest, PressesOverTheViewNeverReachTheWidgetsBelow)
{
    // Qt passes a mouse event the view ignores on to its parent, so a press that gets through
    // shows up at the picture's filter. Returning false leaves the event untouched.
    struct PressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter;
    picture->installEventFilter(&counter);
    for (bool annotating : {true, false}) {
        live.isAnnotating = annotating;
        drag({{40, 60}, {300, 60}});
    }
    EXPECT_EQ(counter.presses, 0);
}

namespace {
// The log writer below captures nothing and reaches its lines through this static list. The list
// outlives the test, which therefore clears it before use.
QStringList& strokeLogLines()
{
    static QStringList lines;
    return lines;
}
}

// Each stroke's colour is logged once, when it is first drawn, not again at every repaint of the drawing.
TEST_F(DrawingViewTest, StrokeColoursAreLoggedOncePerStrokeNotPerRepaint)
{
    QFile level(logLevelFilePath());
    QDir().mkpath(QFileInfo(level).absolutePath());
    // The level is written before readSettingLog() runs so that it is in force when the first
    // stroke is drawn.
    StringPropertyList::write(logLevelFilePath(), {{QStringLiteral("LogLevel"), QStringLiteral("4")}});
    readSettingLog();
    strokeLogLines().clear();
    Singleton::setSystemLogWriter([](int, const QByteArray& text) {
        if (text.contains("stroke color"))
            strokeLogLines() << QString::fromUtf8(text);
    });
    drag({{20, 20}, {120, 20}});
    drag({{20, 80}, {120, 80}});
    // Each grab draws the view again.
    for (int i = 0; i < 10; ++i)
        picturePixels();
    Singleton::setSystemLogWriter(nullptr);
    // Two strokes at two lines each make 4. Logging at each repaint would add 4 more for each of
    // the ten grabs.
    Singleton::resetShared();
    // The pen logs two lines for a stroke.
    EXPECT_EQ(strokeLogLines().size(), 4) << qPrintable(strokeLogLines().join(QLatin1Char('\n')));
}

struct ColorCase {
    int index;
    QColor pen;
};
class AnnotationColorTable : public ::testing::TestWithParam<ColorCase> {};
TEST_P(AnnotationColorTable, PenIsOpaqueAndTheHighlighterTakesItsAlpha)
{
    EXPECT_EQ(AnnotationSettings::penColor(GetParam().index), GetParam().pen);
    QColor highlighter = GetParam().pen;
    // 0.25 is exact both as float and as double, so the colours can be compared for equality.
    highlighter.setAlphaF(0.25f);
    EXPECT_EQ(AnnotationSettings::highlighterColor(GetParam().index, 0.25), highlighter);
}
// Indices 0 and 7 lie outside the table of 1 to 6 and fall back to red. The index also forms the
// test's name, so no value may appear twice.
INSTANTIATE_TEST_SUITE_P(Indices, AnnotationColorTable,
                         ::testing::Values(ColorCase{1, Qt::blue}, ColorCase{2, Qt::green}, ColorCase{3, Qt::yellow},
                                           ColorCase{4, Qt::red}, ColorCase{5, Qt::black}, ColorCase{6, Qt::white},
                                           ColorCase{0, Qt::red}, ColorCase{7, Qt::red}),
                         [](const auto& info) { return "index" + std::to_string(info.param.index); });
