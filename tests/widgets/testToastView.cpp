/*
 * Checks toast messages and the activity overlay: how they are measured, where they sit in their
 * container, and how they fade and remove themselves. A toast sizes its bubble from the text and
 * asks its container whether to centre it; the test window answers from a global flag. Fades act
 * on an opacity effect attached to the widget and end by deleting it, so guarded pointers tell
 * when one is over. TearDown restores the global flag, the recording session and the time scale
 * that tests change.
 */
#include "widgets/Toast/ActivityView.h"
#include "widgets/Toast/IndicatorStyle.h"
#include "widgets/Toast/ToastHost.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewFadeExtensions.h"
#include "widgets/NLSpinner.h"
#include "core/GlobalVariables.h"
#include "core/Timing.h"

#include "support/TestEnvironment.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// A recorder's session that is capturing.
class RunningSession : public CaptureSession {
public:
    bool isRunning() const override { return true; }
};

// A window that centres its toasts when told to.
class ToastWindow : public QWidget, public ToastHost {
public:
    bool centresToasts() const override { return GlobalVariables::isLiveViewOpen(); }
};

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override { container.resize(900, 600); }
    void TearDown() override
    {
        GlobalVariables::isLiveViewOpen() = false;
        GlobalVariables::screenRecordingSession() = std::make_shared<CaptureSession>();
        Timing::setScale(1.0);
    }
    // Measures with the default style's own font and without wrapping, so the expected sizes hold
    // on machines with different fonts.
    QSizeF measured(const QString& text) const { return QFontMetricsF(DefaultStyle().messageFont()).size(0, text); }

    ToastWindow container;
};
}

TEST_F(ToastTest, BubbleIsTheTextPlusThirtyByTwentyInTheToastColours)
{
    const QString message = "Recording Finished";
    ToastView toast(message);
    const QSizeF text = measured(message);
    EXPECT_EQ(toast.fontSize(), text);
    EXPECT_EQ(toast.initialSize(), QSizeF(text.width() + 30, text.height() + 20));
    EXPECT_EQ(toast.style().cornerRadius(), 22);
    EXPECT_EQ(toast.style().backgroundColor(), QColor(12, 0, 51));
    EXPECT_EQ(toast.style().textColor(), QColor(Qt::white));
    EXPECT_EQ(toast.style().messageFontSize(), 20);

    // The toast was built without a container; giving it one is what makes it take the container's
    // geometry and place its bubble.
    toast.setParent(&container);
    EXPECT_EQ(toast.geometry(), container.rect()) << "the toast covers its container";
    EXPECT_EQ(toast.bubbleRect().size(), QSizeF(text.width() + 30, text.height() + 20));
    EXPECT_EQ(toast.textRect().center(), toast.bubbleRect().center());
    // The toast covers the whole container, so without this attribute it would swallow clicks
    // meant for the controls underneath.
    EXPECT_TRUE(toast.testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(toast.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.8);
}

TEST_F(ToastTest, BubbleIsCentredWhileTheLiveViewIsOpenElseAThirdUpFromTheBottom)
{
    struct Case {
        bool liveViewOpen;
        double centreY;
    };
    // In a container 600 high, the centre is at 300, and a third up from the bottom is 600 - 200 =
    // 400.
    for (const Case c : {Case{true, 300.0}, Case{false, 400.0}}) {
        GlobalVariables::isLiveViewOpen() = c.liveViewOpen;
        ToastView toast("Curve-flatten mode lock", &container);
        // The container is never shown, so isVisible would be false; this asks whether the toast
        // would appear along with it.
        EXPECT_TRUE(toast.isVisibleTo(&container));
        EXPECT_DOUBLE_EQ(toast.bubbleRect().center().x(), 450.0);
        EXPECT_DOUBLE_EQ(toast.bubbleRect().center().y(), c.centreY) << "live view open: " << c.liveViewOpen;
    }
}

TEST_F(ToastTest, SizedToastWrapsItsTextWhileARecordingRuns)
{
    const QString message = "Cannot disable record from toolbar when doing recording";
    const QSizeF text = measured(message);
    // Half the width of the unwrapped text, so the message cannot fit on one line once wrapping
    // applies.
    const QSizeF area(text.width() / 2, 40);

    // With no recording running, the text is measured on one line even though it is wider than the
    // given area.
    ToastView idle(message, area, GlobalVariables::isScreenRecording());
    EXPECT_EQ(idle.fontSize(), text);
    EXPECT_EQ(idle.initialSize(), QSizeF(area.width() + 20, area.height() + 10));

    GlobalVariables::screenRecordingSession() = std::make_shared<RunningSession>();
    ToastView recording(message, area, GlobalVariables::isScreenRecording());
    EXPECT_DOUBLE_EQ(recording.fontSize().width(), area.width() - 32);
    // The wrapping width is half the text less 32, so two lines cannot hold the message and a
    // third is needed.
    EXPECT_DOUBLE_EQ(recording.fontSize().height(), 3 * text.height());
    // The bubble depends on the given area alone and is the same size as for the idle toast; only
    // the text measurement changes.
    EXPECT_EQ(recording.initialSize(), QSizeF(area.width() + 20, area.height() + 10));
}

TEST_F(ToastTest, FadeOutRunsFromPointEightToZeroAndThenRemovesTheToast)
{
    Timing::setScale(0.2);
    QPointer<ToastView> toast = new ToastView("Slow Internet / No Internet Detected", &container);
    fadeOutToast(toast);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    double lowest = 1.0;
    bool sawMiddle = false;
    TestEnvironment::waitFor([&] {
        // The effect belongs to the toast and is deleted with it, so it may be read only while the
        // toast is alive.
        if (toast) {
            lowest = std::min(lowest, effect->opacity());
            // The fade runs from 0.8 to 0, so a value strictly between 0.05 and 0.75 shows that it
            // passed through the middle and did not jump to the end.
            sawMiddle = sawMiddle || (effect->opacity() < 0.75 && effect->opacity() > 0.05);
        }
        return toast.isNull();
    }, 3000);
    EXPECT_TRUE(toast.isNull());
    EXPECT_TRUE(sawMiddle);
    EXPECT_TRUE(container.findChildren<ToastView*>().isEmpty());
}

TEST_F(ToastTest, FadeOutTakesAboutOneSecond)
{
    Timing::setScale(0.2);
    QPointer<ToastView> toast = new ToastView("Hold", &container);
    fadeOutAndRemove(toast);
    // At a scale of 0.2 the one-second fade lasts about 200 ms, and this waits 100 ms of it.
    QTest::qWait(Timing::ms(0.5));
    EXPECT_FALSE(toast.isNull()) << "still fading half-way";
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return toast.isNull(); }, 2000));
}

TEST_F(ToastTest, ActivityOverlayCoversTheViewWithACentredIndicatorAndFadesAway)
{
    Timing::setScale(0.1);
    hideActivityOverlay(&container); // never shown: nothing
    EXPECT_TRUE(container.findChildren<ActivityView*>().isEmpty());

    showActivityOverlay(&container);
    QPointer<ActivityView> activity = container.findChild<ActivityView*>();
    ASSERT_FALSE(activity.isNull());
    EXPECT_TRUE(activity->isVisibleTo(&container));
    EXPECT_EQ(activity->geometry(), container.rect());
    // A 100 by 100 indicator in a 900 by 600 container starts at (900 - 100) / 2 = 400 across and
    // (600 - 100) / 2 = 250 down.
    EXPECT_EQ(activity->indicator()->geometry(), QRect(400, 250, 100, 100));
    EXPECT_TRUE(activity->indicator()->isAnimating());
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(activity->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Waiting for the fade-in to finish means the hide below starts from a fully opaque overlay.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return effect->opacity() == 1.0; }, 2000)) << "fades in, then opaque";

    hideActivityOverlay(&container);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return activity.isNull(); }, 2000));
}

TEST(IndicatorStyles, DefaultIndicatorStyleValues)
{
    const IndicatorStyle& style = defaultIndicatorStyle();
    EXPECT_DOUBLE_EQ(style.fadeInOutDuration(), 0.3);
    EXPECT_DOUBLE_EQ(style.fadeInOutDelay(), 0);
    // Built from the same float components as the expected style, since a colour made from rounded
    // 8-bit values could compare unequal.
    EXPECT_EQ(style.backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.8f));
    EXPECT_EQ(style.activitySize(), QSizeF(100, 100));
    EXPECT_EQ(style.textOrigin(), QPointF(10, 5));
}

// A container closing while its toast fades takes the toast with it.
TEST_F(ToastTest, ContainerDestroyedWhileTheToastFades)
{
    Timing::setScale(0.2);
    auto* host = new QWidget;
    QPointer<ToastView> toast = new ToastView("Hold", host);
    fadeOutToast(toast);
    // Waits 40 ms of a fade of about 200 ms, so the container is deleted while the animation is
    // still running.
    QTest::qWait(Timing::ms(0.2));
    ASSERT_FALSE(toast.isNull());
    delete host;
    EXPECT_TRUE(toast.isNull());
    // Gives the event loop time after the deletion, so that an animation step still pending would
    // run now and expose any use of the deleted toast.
    QTest::qWait(Timing::ms(0.2));
}
