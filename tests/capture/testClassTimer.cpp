/*
 * Runs a ClassTimer in a fake host window with a fake alarm and checks its two pills, its stored
 * duration and its countdown. The duration travels from the entry fields through the preferences
 * to the text shown, and comes back after a stop or an alarm. Some tests call the countdown step
 * by hand for exact values, and one lets the real timer run down to the alarm. Preferences, Alert
 * and the time scale are shared by the process, so the fixture sets them up for each test.
 */
#include "classtimer/ClassTimer.h"
#include "classtimer/ClassTimerAlarm.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "fakes/FakeLiveToolHost.h"
#include "support/TestEnvironment.h"
#include "widgets/Alert.h"
#include "widgets/AlertMessageViewController.h"
#include "support/CaseName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the last state asked for instead of making a sound. Looping and playing are separate
// flags, so a test can see that both are switched off again.
class FakeAlarm : public ClassTimerAlarm {
public:
    void setLooping(bool on) override { looping = on; }
    void play() override { playing = true; }
    void stop() override { playing = false; }
    bool looping = false;
    bool playing = false;
};

class ClassTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortens the timer's waits to a hundredth: the 59 steps left after two by hand take
        // about 0.6 s instead of a minute.
        Timing::setScale(0.01);
        Preferences::resetShared();
        Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kCountdownerCustomTime));
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kDisplayTimer), QStringLiteral("1"));
        host.window.show();
        timer = std::make_unique<ClassTimer>(host, alarm);
        timer->layoutClassTimerViews();
        // Comes after the layout, because it shows or hides the views made there according to the
        // display preference set above.
        timer->updateClassRoomTimer();
    }

    void TearDown() override
    {
        // The timer goes first, while the alert and the normal scale are still to be restored.
        timer.reset();
        Alert::resetShared();
        Timing::setScale(1.0);
    }

    // Takes the road of a user: open the set pill, fill both fields, press Done. It needs a
    // stopped timer, since the set pill does not open while a countdown is started or paused.
    void setDuration(const QString& minutes, const QString& seconds)
    {
        timer->classTimerSetAction();
        timer->setTimerMin()->setText(minutes);
        timer->setTimerSec()->setText(seconds);
        timer->setClassTimerDone();
    }

    QString shown() const { return timer->classTimerText()->text(); }

    FakeLiveToolHost host;
    // Shared with the timer, so the test can still read the flags after handing the alarm over.
    std::shared_ptr<FakeAlarm> alarm = std::make_shared<FakeAlarm>();
    std::unique_ptr<ClassTimer> timer;
};

TEST_F(ClassTimerTest, NoStoredDurationShowsSixtyMinutes)
{
    EXPECT_FALSE(timer->classTimerView()->isHidden());
    EXPECT_EQ(shown(), QStringLiteral("60:00"));
    EXPECT_EQ(timer->classTimerMin(), 60);
    EXPECT_EQ(ClassTimer::imageOf(timer->classTimerStartStopBtn()), QStringLiteral("record"));
}

// The two entries as typed, the seconds that Done must store, and the text that must then be
// shown.
struct DurationCase {
    const char* minutes;
    const char* seconds;
    double stored;
    const char* shown;
};

class SetDurations : public ClassTimerTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SetDurations, DoneStoresTheSecondsAndShowsThemBack)
{
    setDuration(QLatin1String(GetParam().minutes), QLatin1String(GetParam().seconds));
    // Whole seconds are exact in a double, so plain equality is enough.
    EXPECT_EQ(Preferences::shared().doubleForKey(QLatin1String(PreferenceKeys::kCountdownerCustomTime)),
              GetParam().stored);
    EXPECT_EQ(shown(), QLatin1String(GetParam().shown));
    EXPECT_TRUE(timer->setClassTimerView()->isHidden());
    EXPECT_FALSE(timer->classTimerView()->isHidden());
}

// The stored value is minutes * 60 + seconds: 60 and 59 give 3659, 2 and 5 give 125. For 75 and 60
// the result is 3600, not 4560, so the minutes are held at 60 and the seconds fall to 0. Empty
// fields store 0, which again shows as an hour.
INSTANTIATE_TEST_SUITE_P(Entries, SetDurations,
                         ::testing::Values(DurationCase{"00", "00", 0, "60:00"},  // 0 counts as an hour
                                           DurationCase{"60", "59", 3659, "60:59"}, // the longest
                                           DurationCase{"2", "5", 125, "02:05"},
                                           DurationCase{"75", "60", 3600, "60:00"}, // corrected as editing ends
                                           DurationCase{"", "", 0, "60:00"}),
                         CaseName::by([](const DurationCase& c) {
                             return std::string(c.minutes) + " min " + c.seconds + " s";
                         }));

TEST_F(ClassTimerTest, CountsDownThenPurrsForThreeSecondsAndShowsTheDurationAgain)
{
    // 61 seconds makes the countdown cross a minute boundary at its second step.
    setDuration(QStringLiteral("1"), QStringLiteral("1"));
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerStart"));
    EXPECT_TRUE(timer->classTimerStarted());
    EXPECT_EQ(ClassTimer::imageOf(timer->classTimerStartStopBtn()), QStringLiteral("stop"));
    // Stepped by hand: 01:01, 01:00, 00:59 ...
    timer->classTimerStart();
    // No events run between the steps, so the timer cannot tick by itself and the text moves by
    // exactly one second per call.
    EXPECT_EQ(shown(), QStringLiteral("01:00"));
    timer->classTimerStart();
    EXPECT_EQ(shown(), QStringLiteral("00:59"));
    // ... and by the timer until the alarm.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alarm->playing; }, 10000));
    // These checks run before any further events, so the alarm cannot end between them.
    EXPECT_TRUE(alarm->looping);
    EXPECT_EQ(shown(), QStringLiteral("00:00"));
    EXPECT_FALSE(timer->classTimerStarted());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !alarm->playing; }));
    EXPECT_FALSE(alarm->looping);
    // The stored 61 seconds are shown again, not the zero that the countdown reached.
    EXPECT_EQ(shown(), QStringLiteral("01:01"));
    EXPECT_EQ(ClassTimer::imageOf(timer->classTimerStartStopBtn()), QStringLiteral("record"));
}

TEST_F(ClassTimerTest, PauseHoldsTheRemainingTimeAndTheSetPillWaits)
{
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerPause")); // nothing started: nothing happens
    EXPECT_FALSE(timer->classTimerPaused());
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerStart"));
    timer->classTimerStart();
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerPause"));
    // Paused is not stopped: the timer no longer counts but still holds its remaining 59:59, one
    // step below the hour.
    EXPECT_TRUE(timer->classTimerPaused());
    EXPECT_FALSE(timer->isCounting());
    EXPECT_EQ(ClassTimer::imageOf(timer->classTimerPauseResBtn()), QStringLiteral("play-button"));
    EXPECT_EQ(shown(), QStringLiteral("59:59"));
    timer->classTimerSetAction(); // started (paused): the set pill does not open
    EXPECT_TRUE(timer->setClassTimerView()->isHidden());
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerPause"));
    // The same action that paused the countdown resumes it.
    EXPECT_TRUE(timer->isCounting());
    EXPECT_EQ(ClassTimer::imageOf(timer->classTimerPauseResBtn()), QStringLiteral("QxPlay"));
    // Stop returns to the set duration.
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerStart"));
    // ClassTimerStart works as a switch: on a started timer it stops the countdown and drops the
    // remaining time.
    EXPECT_FALSE(timer->classTimerStarted());
    EXPECT_EQ(shown(), QStringLiteral("60:00"));
}

TEST_F(ClassTimerTest, EntriesKeepTwoCharactersAndRefuseLetters)
{
    // Gives a refused entry something to fall back to: 5 minutes and 30 seconds.
    setDuration(QStringLiteral("5"), QStringLiteral("30"));
    timer->classTimerSetAction();
    timer->setTimerMin()->setText(QStringLiteral("123"));
    // Called by hand in place of typing. Entries longer than two characters are cut, not refused,
    // so "123" keeps its first two.
    timer->controlTextDidChange(timer->setTimerMin());
    EXPECT_EQ(timer->setTimerMin()->text(), QStringLiteral("12"));

    timer->setTimerMin()->setText(QStringLiteral("1a"));
    timer->controlTextDidChange(timer->setTimerMin());
    // The refused entry goes back to the duration that was set, not to the "12" accepted just
    // before.
    EXPECT_EQ(timer->setTimerMin()->text(), QStringLiteral("5"));
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }));
    EXPECT_EQ(Alert::shared().presentedCustomAlert()->messageLabel()->text(), QStringLiteral("Invalid minute"));
    QTest::mouseClick(Alert::shared().presentedCustomAlert()->acceptButton(), Qt::LeftButton);
    // The first alert must be gone before the next bad entry, or the later wait would find it and
    // read the wrong message.
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() == nullptr; }));

    timer->setTimerSec()->setText(QStringLiteral("x"));
    timer->controlTextDidChange(timer->setTimerSec());
    // Each field falls back to its own part of the duration, and the alert names the field at
    // fault.
    EXPECT_EQ(timer->setTimerSec()->text(), QStringLiteral("30"));
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }));
    EXPECT_EQ(Alert::shared().presentedCustomAlert()->messageLabel()->text(), QStringLiteral("Invalid second"));
}

TEST_F(ClassTimerTest, TurningTheDisplayOffStopsTheCountdownAndHidesBothPills)
{
    timer->classTimerBtnsAction(QStringLiteral("ClassTimerStart"));
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kDisplayTimer), QStringLiteral("0"));
    // Applies the changed preference in the middle of a countdown, which must end the countdown as
    // well as hide the views.
    timer->updateClassRoomTimer();
    EXPECT_FALSE(timer->classTimerStarted());
    EXPECT_FALSE(timer->isCounting());
    EXPECT_TRUE(timer->classTimerView()->isHidden());
    EXPECT_TRUE(timer->setClassTimerView()->isHidden());
}

} // namespace
