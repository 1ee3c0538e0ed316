// The live window with its real drawing view: strokes drawn with the mouse over the picture, the panel's undo and
// clear, the mirror change, window resizes and the pen and highlighter popovers.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "camerasettings/CameraSettingsTool.h"
#include "annotation/AnnotationSettings.h"
#include "annotation/AnnotationTool.h"
#include "annotation/DrawingView.h"
#include "annotation/HighlighterVC.h"
#include "annotation/PenVC.h"
#include "widgets/Coordinator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Draws strokes over the live picture with synthetic mouse events and judges the result by the
// drawing view's line count and by the colours of pixels grabbed from the window. SetUp gives the
// shared annotation settings and the Coordinator a known state, opens an offline Wi-Fi camera and
// switches annotation on, so a test begins with the drawing view in place. drag() sends a stroke
// into that view and shown() reads the picture back, both in the container's coordinates. The
// popover tests also go through the window's button actions to the PenVC and HighlighterVC screens
// registered here.
class LiveAnnotation : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        // Fresh settings make red the colour the first stroke is expected to have. One test here
        // picks blue, and without this line that choice could reach the next test.
        AnnotationSettings::shared() = AnnotationSettings();
        Coordinator::resetShared();
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("PenVC"),
                                             [] { return new PenVC(AnnotationSettings::shared()); });
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("HighlighterVC"),
                                             [] { return new HighlighterVC(AnnotationSettings::shared()); });
        wifi = offlineWiFiCamera();
        open(wifi);
        // The drawing view is looked up only after this press, because annotation has to be
        // switched on first.
        window->toolbarItemAction(window->toolbarCell(ToolbarItemList::annotate));
        // The cast gives null when the overlay is of another class, for example one made by a fake
        // factory. The assertion below then fails in SetUp, and the test body is not run.
        view = qobject_cast<DrawingView*>(viewOf<AnnotationOverlay>(*window, "drawingView"));
        ASSERT_TRUE(view);
    }
    // The base class closes its part first, then the shared objects are put back, so that settings
    // and screens from here do not reach other fixtures in the same process.
    void TearDown() override
    {
        LiveWindowTest::TearDown();
        Coordinator::resetShared();
        AnnotationSettings::shared() = AnnotationSettings();
    }

    // Points in the container's coordinates, where the user points at the picture.
    void drag(const QList<QPoint>& points)
    {
        // sendEvent delivers straight to the view and returns when it has been handled, so no
        // waiting is needed after a drag. The points can be taken as container coordinates because
        // the view covers the container's whole rect, which the first test checks.
        auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        };
        // The list must not be empty, since first() and last() need an element. Two points give a
        // press at the first, one move to the second and a release at the second.
        send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
        for (qsizetype i = 1; i < points.size(); ++i)
            send(QEvent::MouseMove, points[i], Qt::LeftButton);
        // A release event reports the buttons still held afterwards, hence NoButton here.
        send(QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
    }
    // What the window shows at a point of the container.
    QColor shown(QPoint at) const
    {
        // grab() renders the window with its child widgets, so the overlay's strokes are in the
        // image. The point is mapped from the container to the window and used as a pixel index,
        // which matches at a device pixel ratio of 1.
        const QImage image = window->grab().toImage();
        return image.pixelColor(viewOf<QWidget>(*window, "splitscreenContainer")->mapTo(window.data(), at));
    }
    // Null until the window has an AnnotationTool with a popover to give, so callers test the
    // pointer before asking for visibility.
    QFrame* pencil() const
    {
        auto* tool = window->findChild<AnnotationTool*>();
        return tool ? tool->annotatePencil() : nullptr;
    }
    QFrame* bright() const
    {
        auto* tool = window->findChild<AnnotationTool*>();
        return tool ? tool->annotateBright() : nullptr;
    }

    // Held so that a test can change the very camera the window is showing.
    std::shared_ptr<WiFiCamera> wifi;
    DrawingView* view = nullptr;
};

TEST_F(LiveAnnotation, StrokeLiesUnderThePointerAndStaysThereWhileTheOverlayFollowsResizes)
{
    EXPECT_EQ(view->geometry(), viewOf<QWidget>(*window, "splitscreenContainer")->rect());
    const QPoint c = viewOf<QWidget>(*window, "splitscreenContainer")->rect().center();
    // An L-shaped stroke: 300 pixels across through the centre, then 100 down from its right end.
    // The checks sample the middle of both legs.
    drag({c - QPoint(150, 0), c + QPoint(150, 0), c + QPoint(150, 100)});
    EXPECT_EQ(shown(c), QColor(Qt::red));
    EXPECT_EQ(shown(c + QPoint(0, 2)), QColor(Qt::red));
    EXPECT_EQ(shown(c + QPoint(150, 50)), QColor(Qt::red));
    // Together with the check 2 pixels below the centre this brackets the line's thickness: red at
    // 2, no longer red at 8.
    EXPECT_NE(shown(c + QPoint(0, 8)), QColor(Qt::red));

    window->resize(900, 640);
    // The width of 1000 lies between the two window sizes used here, so crossing it shows that the
    // layout has taken the new size.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return viewOf<QWidget>(*window, "splitscreenContainer")->width() < 1000; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->geometry(), viewOf<QWidget>(*window, "splitscreenContainer")->rect());
    // The old centre is used on purpose and not worked out again: the stroke must keep its
    // distance from the top left corner and neither scale nor move with the container.
    EXPECT_EQ(shown(c), QColor(Qt::red));
    window->resize(1300, 900);
    // Equal widths alone would not do, because view and container already agree at the smaller
    // size. The second condition makes the wait last until the container has grown.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return view->width() == viewOf<QWidget>(*window, "splitscreenContainer")->width()
                                                      && viewOf<QWidget>(*window, "splitscreenContainer")->width() > 1000; }));
    EXPECT_EQ(view->geometry(), viewOf<QWidget>(*window, "splitscreenContainer")->rect());
    EXPECT_EQ(shown(c), QColor(Qt::red));
}

TEST_F(LiveAnnotation, EraserTakesStrokesBackOneByOneAndClearAllAsksFirst)
{
    const QPoint c = viewOf<QWidget>(*window, "splitscreenContainer")->rect().center();
    // Two level strokes, the first 40 pixels above the centre and the second 40 below, as y grows
    // downwards. Their order matters: undo must take the lower one.
    drag({c - QPoint(100, 40), c + QPoint(100, -40)});
    drag({c - QPoint(100, -40), c + QPoint(100, 40)});
    window->annotateBtnsAction(QStringLiteral("AnnotateEraser"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return view->lineCount() == 1; }));
    EXPECT_EQ(shown(c - QPoint(0, 40)), QColor(Qt::red));
    EXPECT_NE(shown(c + QPoint(0, 40)), QColor(Qt::red));

    // Draws the lower stroke again, so that there are two lines for the cancelled clear to leave
    // alone.
    drag({c - QPoint(100, -40), c + QPoint(100, 40)});
    alerts.script({1}); // "Cancel"
    window->annotateBtnsAction(QStringLiteral("AnnotateClear"));
    // Gives a clear that is carried out later its chance to run; otherwise the count of 2 could be
    // read too early and prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->lineCount(), 2);
    alerts.script({0}); // "Clear all"
    window->annotateBtnsAction(QStringLiteral("AnnotateClear"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return view->lineCount() == 0; }));
    EXPECT_NE(shown(c - QPoint(0, 40)), QColor(Qt::red));
    EXPECT_NE(shown(c + QPoint(0, 40)), QColor(Qt::red));

    // Undo on an empty drawing removes nothing; new strokes go on into the same list.
    window->annotateBtnsAction(QStringLiteral("AnnotateEraser"));
    // The count stays at 0 here and cannot show that the undo has finished, so the wait watches
    // the name of the eraser's image instead.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return viewOf<ToolBarImageView>(*window, "eraserImgView")->imageName() == QLatin1String("Eraser"); }));
    drag({c, c + QPoint(50, 0)});
    EXPECT_EQ(view->lineCount(), 1);
}

TEST_F(LiveAnnotation, MirrorChangeClearsTheStrokes)
{
    const QPoint c = viewOf<QWidget>(*window, "splitscreenContainer")->rect().center();
    drag({c - QPoint(100, 0), c + QPoint(100, 0)});
    wifi->isCameraMirror = true;
    // The flag is set before the post, and the count is read right after it with no wait, so the
    // observer has to clear the strokes within the post itself.
    NotificationCenter::shared().post(QStringLiteral("isCameraMirror"));
    EXPECT_EQ(view->lineCount(), 0);
    EXPECT_NE(shown(c), QColor(Qt::red));
}

TEST_F(LiveAnnotation, PanelButtonsOpenTheCrosswiseToolsPopoverAndItsChoicesReachTheNextStroke)
{
    // "AnnotatePen" is the highlighter's button.
    window->annotateBtnsAction(QStringLiteral("AnnotatePen"), viewOf<QWidget>(*window, "highlighterView"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return bright() && bright()->isVisible(); }));
    EXPECT_EQ(AnnotationSettings::shared().annotationTool, QStringLiteral("highlighter"));
    window->annotateBtnsAction(QStringLiteral("AnnotateHighlighter"), viewOf<QWidget>(*window, "penView"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return pencil() && pencil()->isVisible(); }));
    // Opening one popover must close the other; both frames exist by now, so bright() can be used
    // without a null test.
    EXPECT_FALSE(bright()->isVisible());
    EXPECT_EQ(AnnotationSettings::shared().annotationTool, QStringLiteral("pen"));
    EXPECT_TRUE(unavailableTools.isEmpty());

    auto* pen = pencil()->findChild<PenVC*>();
    ASSERT_TRUE(pen);
    // The click has to travel from the popover's button to the shared index and from there to the
    // next stroke. Blue differs from the red default, so an ignored choice would show.
    pen->colorButton(1)->click();
    EXPECT_EQ(AnnotationSettings::penColor(AnnotationSettings::shared().penColorIndex), QColor(Qt::blue));
    pencil()->hide();
    const QPoint c = viewOf<QWidget>(*window, "splitscreenContainer")->rect().center();
    drag({c - QPoint(100, 0), c + QPoint(100, 0)});
    EXPECT_EQ(shown(c), QColor(Qt::blue));
}

TEST_F(LiveAnnotation, ClosingAnAnnotationPopoverClosesTheSettingsPopover)
{
    window->openSettingPopover(viewOf<QPushButton>(*window, "profileBtn"));
    auto* tool = window->findChild<CameraSettingsTool*>();
    ASSERT_TRUE(tool && tool->popover());
    // A QPointer, because closing may destroy the popover. The last check therefore accepts a null
    // pointer as well as a hidden frame.
    QPointer<QFrame> settings = tool->popover();
    window->annotateBtnsAction(QStringLiteral("AnnotateHighlighter"), viewOf<QWidget>(*window, "penView"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return pencil() && pencil()->isVisible(); }));
    EXPECT_TRUE(settings && settings->isVisible());
    // Up to here the settings popover has stayed open beside the pen's; it is the hiding of the
    // pen's popover that must close it.
    pencil()->hide();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !settings || settings->isHidden(); }));
}

// The popover closes at the first press on the picture, and that press already draws: the stroke is not lost.
TEST_F(LiveAnnotation, TheFirstStrokeAfterAPopoverIsDrawn)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->annotateBtnsAction(QStringLiteral("AnnotateHighlighter"), viewOf<QWidget>(*window, "penView"));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return pencil() && pencil()->isVisible(); }));
    const QPoint c = view->rect().center();
    // Unlike the other tests, this one does not hide the popover itself: the press must both close
    // it and start the stroke.
    QTest::mousePress(view, Qt::LeftButton, {}, c - QPoint(100, 0));
    QTest::mouseMove(view, c);
    QTest::mouseMove(view, c + QPoint(100, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, c + QPoint(100, 0));
    EXPECT_FALSE(pencil()->isVisible());
    EXPECT_EQ(view->lineCount(), 1);
    // c was taken in the view's coordinates, while shown() expects the container's.
    EXPECT_EQ(shown(view->mapTo(viewOf<QWidget>(*window, "splitscreenContainer"), c)), QColor(Qt::red));
}
