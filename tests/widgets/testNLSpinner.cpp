/*
 * Checks a spinner widget whose fins light up one after another and fade towards a low alpha. A
 * timer normally drives the frames, but the tests also call the frame update directly to control
 * exactly when a step is due. Stopping is gradual: the spinner counts as animating until the fins
 * have faded, unless it is set to vanish when stopped. The drawing tests render into a transparent
 * image and measure the painted area.
 */
#include "widgets/NLSpinner.h"
#include "core/Timing.h"

#include "support/TestEnvironment.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {
bool allAtFloor(const NLSpinner& spinner)
{
    // The floor is an alpha of 0.2; the tolerance absorbs the rounding of fade steps and of stored
    // colour components.
    for (const QColor& c : spinner.finColors())
        if (std::fabs(c.alphaF() - 0.2) > 0.01)
            return false;
    return true;
}

// The bounding box of the non-transparent pixels.
QRect inkBounds(const QImage& image)
{
    // Starts as a null rectangle, which adds nothing to a union, so an image without ink gives a
    // null result that callers can test for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}
}

TEST(NLSpinner, StartsWithTwelveFinsInTheForegroundColourAndTheDefaults)
{
    NLSpinner spinner;
    EXPECT_EQ(spinner.finColors().size(), 12);
    EXPECT_EQ(spinner.finColors().first(), QColor(Qt::black));
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_DOUBLE_EQ(spinner.tickDelay(), 0.05);
    EXPECT_DOUBLE_EQ(spinner.frameTime(), 0.032);
    EXPECT_TRUE(spinner.isDisplayedWhenStopped());
    spinner.setNumberOfFins(6);
    EXPECT_EQ(spinner.finColors().size(), 12) << "the count is read once, at creation";
}

TEST(NLSpinner, StartingTwiceKeepsOneTimerAndStartsAtPositionOne)
{
    NLSpinner spinner;
    spinner.startAnimation();
    EXPECT_TRUE(spinner.isAnimating());
    EXPECT_EQ(spinner.position(), 1);
    spinner.startAnimation();
    EXPECT_EQ(spinner.findChildren<QTimer*>().size(), 1);
    spinner.stopAnimation();
    spinner.startAnimation(); // while fading out: restarts at once
    EXPECT_FALSE(spinner.isFadingOut());
    EXPECT_EQ(spinner.position(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // lets the replaced timer go
    EXPECT_EQ(spinner.findChildren<QTimer*>().size(), 1);
}

TEST(NLSpinner, TheLitFinStepsDownwardsOnlyOncePerTick)
{
    // Driven by hand with no event loop running, so the spinner's own timer never steps it in between, and the
    // ticks are chosen so the machine's speed cannot change the outcome: 1 ms ticks with longer pauses, then a tick
    // longer than any test run.
    NLSpinner spinner;
    spinner.setTickDelay(0.001);
    spinner.startAnimation();
    ASSERT_EQ(spinner.position(), 1);
    QTest::qSleep(5);
    // Five milliseconds span several 1 ms ticks, yet one update moves the lit fin by one position:
    // missed ticks are not made up.
    spinner.updateFrame();
    EXPECT_EQ(spinner.position(), 0);
    EXPECT_EQ(spinner.finColors()[0].alphaF(), 1.0f) << "the lit fin is full colour";
    QTest::qSleep(5);
    spinner.updateFrame();
    // Positions run from 0 to 11 and count down, so the step after 0 lands on 11.
    EXPECT_EQ(spinner.position(), 11) << "wraps to the last fin";
    // With a tick of ten minutes, neither of the two updates below can be due.
    spinner.setTickDelay(600.0);
    spinner.updateFrame();
    spinner.updateFrame();
    EXPECT_EQ(spinner.position(), 11) << "less than a tick later";
}

TEST(NLSpinner, StopFadesEveryFinToTheFloorThenStops)
{
    // The scale is shared by the process, so it is put back at the end of this test.
    Timing::setScale(0.1);
    NLSpinner spinner;
    spinner.startAnimation();
    QTest::qWait(20);
    spinner.stopAnimation();
    EXPECT_TRUE(spinner.isAnimating()) << "still animating while fading";
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !spinner.isAnimating(); }, 3000));
    // The timer must go as well; otherwise an idle spinner would keep waking the event loop.
    EXPECT_FALSE(spinner.hasTimer());
    EXPECT_TRUE(allAtFloor(spinner));
    Timing::setScale(1.0);
}

TEST(NLSpinner, StopWhenNotDisplayedWhenStoppedEndsOnTheNextFrameAndDrawsNothing)
{
    NLSpinner spinner;
    spinner.resize(40, 40);
    spinner.setIsDisplayedWhenStopped(false);
    spinner.startAnimation();
    spinner.stopAnimation();
    // No fade is wanted here, so a single frame is enough to end the animation; calling it by hand
    // avoids waiting for the timer.
    spinner.updateFrame();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_FALSE(spinner.hasTimer());
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing only DrawChildren leaves out the window background, which would otherwise fill the
    // image and count as ink.
    spinner.render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_TRUE(inkBounds(image).isNull());
}

TEST(NLSpinner, ARingInANonSquareViewIsSizedByTheShorterSideAndCentred)
{
    NLSpinner spinner;
    spinner.resize(200, 100);
    QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    spinner.render(&image, {}, {}, QWidget::DrawChildren);
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    // Fins reach 45 % of the shorter side from the centre, plus half the stroke.
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_NEAR(ink.center().y(), 50, 2);
    // For a shorter side of 100 this is 2 * (45 + 3.5) = 97, so heights from 93 to 101 pass. The
    // margin covers antialiasing and fins that do not point straight up or down.
    EXPECT_NEAR(ink.height(), 2 * (0.45 * 100 + 0.035 * 100), 4);
}
