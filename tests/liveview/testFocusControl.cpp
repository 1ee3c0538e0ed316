// The focus panel against a fake host: when it shows, the range and position it takes, manual and auto focus, the
// long press that acts on every second call, and the panel going when the window puts the panels away.
#include "fakes/FakeLiveToolHost.h"

#include "livehost/ToolbarItemList.h"
#include "livehost/ViewAlpha.h"
#include "cameracontrol/FocusControl.h"

#include "core/Timing.h"
#include "support/TestEnvironment.h"
#include "widgets/DisableSlider.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The host's camera is a script: it holds the answers the camera gives and lists the calls it
// gets. The guard is declared before the panel that uses it, and the tests read it to follow the
// long press.
class FocusControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortens the waits to a fiftieth. The scale is global, so TearDown() must set it back
        // for later tests.
        Timing::setScale(0.02);
        host.camera = std::make_shared<FakeLiveCamera::Script>();
        host.addTile();
    }
    void TearDown() override { Timing::setScale(1.0); }

    FakeLiveToolHost host;
    bool guard = false;
    FocusControl focus{host, guard};
    QWidget* panel() const { return focus.autoFocusClickView(); }
    DisableSlider* slider() const { return focus.manualFocusSlider(); }
};

// Opening places the panel, marks the toolbar item, then asks for the range before it starts auto
// focus. While auto focus is on, the slider takes no input. Closing resets the selected item to
// -1, which stands for none.
TEST_F(FocusControlTest, OpeningShowsThePanelOverItsCellTakesTheRangeAndFocuses)
{
    host.camera->range = {100, 3000};
    focus.openFocusPanel();
    EXPECT_FALSE(panel()->isHidden());
    ASSERT_EQ(host.placedPanels.size(), 1);
    EXPECT_EQ(host.placedPanels.first().first, panel());
    EXPECT_EQ(host.placedPanels.first().second, int(ToolbarItemList::focus));
    EXPECT_EQ(host.selectedTag, int(ToolbarItemList::focus));
    EXPECT_EQ(slider()->minimum(), 100);
    EXPECT_EQ(slider()->maximum(), 3000);
    EXPECT_EQ(host.camera->calls, (QStringList{QStringLiteral("focusRange"), QStringLiteral("autoFocus")}));
    EXPECT_TRUE(focus.autoFocusSwitch()->isChecked());
    EXPECT_FALSE(slider()->isUserInteractionEnabled());

    focus.closeFocusPanel();
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_EQ(host.selectedTag, -1);
}

TEST_F(FocusControlTest, ACameraWithoutFocusControlStillFocusesAndNoCameraDoesNothing)
{
    // A known range makes it visible which bound was taken: the minimum moves from 5 to 10 and the
    // maximum stays 50.
    slider()->setRange(5, 50);
    host.camera->focusControl = false;
    host.camera->range = {10, std::nullopt}; // a bound the camera could not read stays as it was
    focus.openFocusPanel();
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_TRUE(host.placedPanels.isEmpty());
    EXPECT_EQ(slider()->minimum(), 10);
    EXPECT_EQ(slider()->maximum(), 50);
    EXPECT_TRUE(host.camera->calls.contains(QStringLiteral("autoFocus")));

    // With no camera, opening shows nothing, and the two actions after it only have to return
    // without touching the missing camera.
    host.camera.reset();
    focus.openFocusPanel();
    EXPECT_TRUE(panel()->isHidden());
    focus.autoFocusSwitchBtnAction();
    focus.manualFocusSliderAction();
}

TEST_F(FocusControlTest, ManualFocusStartsFromTheCamerasPositionAndSendsTheSlider)
{
    // A range wide enough for every value used below; a slider clamps values outside its range,
    // which would hide a wrong position.
    slider()->setRange(0, 5000);
    host.camera->manualPosition = 261;
    focus.autoFocusSwitchBtnAction();
    EXPECT_FALSE(focus.autoFocusSwitch()->isChecked());
    EXPECT_TRUE(slider()->isUserInteractionEnabled());
    EXPECT_EQ(slider()->value(), 261);
    slider()->setValue(300);
    focus.manualFocusSliderAction();
    slider()->setValue(320);
    focus.manualFocusSliderAction();
    // The panel keeps the last two values sent: after 300 and 320 the earlier is 300 and the newer
    // 320.
    EXPECT_EQ(focus.preFocusSliderValue(), 300);
    EXPECT_EQ(focus.newFocusSliderValue(), 320);
    // The first entry is the call made by the switch to manual focus, before any slider value was
    // sent, so it is skipped.
    EXPECT_EQ(host.camera->calls.mid(1), (QStringList{QStringLiteral("manualFocus 300"), QStringLiteral("manualFocus 320")}));

    // A camera that tells its position later leaves the slider where it is until setPosition().
    host.camera->manualPosition.reset();
    focus.autoFocusSwitchBtnAction(); // back to auto
    EXPECT_TRUE(focus.autoFocusSwitch()->isChecked());
    EXPECT_EQ(host.camera->calls.last(), QStringLiteral("autoFocus"));
    focus.autoFocusSwitchBtnAction();
    EXPECT_EQ(slider()->value(), 320);
    focus.setRange(0, 1000);
    focus.setPosition(420);
    EXPECT_EQ(slider()->maximum(), 1000);
    EXPECT_EQ(slider()->value(), 420);
}

// Keyboard, wheel and track clicks do not pass through a drag of the handle, yet each must send
// one command with the slider's new value.
TEST_F(FocusControlTest, EveryWayOfMovingTheSliderTellsTheCamera)
{
    slider()->setRange(0, 1000);
    slider()->setSingleStep(10);
    slider()->setPageStep(100);
    // Starting in the middle leaves room to move either way, so no step is lost at an end of the
    // range.
    host.camera->manualPosition = 500;
    focus.autoFocusSwitchBtnAction();
    panel()->show();
    slider()->resize(400, 30);
    auto sent = [this] { return host.camera->calls.filter(QStringLiteral("manualFocus")); };

    slider()->setFocus();
    QTest::keyClick(slider(), Qt::Key_Right);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sent().size() == 1; }, 2000));
    // Compared with the slider's own value, so the check holds whatever distance a key, notch or
    // page moves it.
    EXPECT_EQ(sent().last(), QStringLiteral("manualFocus %1").arg(slider()->value()));

    // An angle of 120 is one notch of a common mouse wheel.
    QWheelEvent wheel(QPointF(200, 15), slider()->mapToGlobal(QPointF(200, 15)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(slider(), &wheel);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sent().size() == 2; }, 2000));
    EXPECT_EQ(sent().last(), QStringLiteral("manualFocus %1").arg(slider()->value()));

    // A click on the track, away from the handle, pages towards it.
    QTest::mouseClick(slider(), Qt::LeftButton, {}, QPoint(395, 15));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sent().size() == 3; }, 2000));
    EXPECT_EQ(sent().last(), QStringLiteral("manualFocus %1").arg(slider()->value()));

    // Positions the camera reports are not sent back to it.
    focus.setPosition(100);
    // Leaves time for a command that is sent late, so that the unchanged count means none was
    // sent.
    QTest::qWait(20);
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(FocusControlTest, TheSliderIsDimmedWhileAutoFocusIsOn)
{
    focus.showAutoFocus();
    EXPECT_DOUBLE_EQ(ViewAlpha::of(slider()), 0.5);
    focus.autoFocusSwitchBtnAction();
    EXPECT_DOUBLE_EQ(ViewAlpha::of(slider()), 1.0);
}

// The first call only sets the guard; the second clears it, focuses and emits the signal. Two
// calls therefore make one focus.
TEST_F(FocusControlTest, TheLongPressActsOnEverySecondCall)
{
    QSignalSpy pressed(&focus, &FocusControl::focusedByPress);
    focus.autoFocus();
    EXPECT_TRUE(guard);
    EXPECT_TRUE(host.camera->calls.isEmpty());
    focus.autoFocus();
    EXPECT_FALSE(guard);
    EXPECT_EQ(host.camera->calls.last(), QStringLiteral("autoFocus"));
    EXPECT_EQ(pressed.count(), 1);

    // A press held on a watched tile is the recogniser's two calls: one focus.
    host.camera->calls.clear();
    focus.watchPress(host.tile);
    const QPointF at(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, host.tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(host.tile, &press);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return pressed.count() == 2; }));
    // The calls were cleared before the press, so this counts its focus alone.
    EXPECT_EQ(host.camera->calls.count(QStringLiteral("autoFocus")), 1);
    // Released early, the press does nothing.
    QCoreApplication::sendEvent(host.tile, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, host.tile->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(host.tile, &release);
    // Long enough for a press that the release had failed to cancel to fire and raise the count to
    // 3.
    QTest::qWait(Timing::ms(2.0));
    EXPECT_EQ(pressed.count(), 2);
}

// Only choosing the focus item itself keeps the panel open. Another item, a collapse (-1) and a
// freeze change in either direction close it.
TEST_F(FocusControlTest, ThePanelGoesWhenAnotherItemIsChosenTheToolbarCollapsesOrTheFreezeChanges)
{
    // The text is printed when a case fails, as the loop would not otherwise say which one it was.
    struct Case {
        const char* what;
        std::function<void(LiveToolEvents&)> event;
        bool stays;
    };
    const Case cases[] = {
        {"focus chosen", [](LiveToolEvents& e) { emit e.toolsPutAway(ToolbarItemList::focus); }, true},
        {"rotate chosen", [](LiveToolEvents& e) { emit e.toolsPutAway(ToolbarItemList::rotate); }, false},
        {"collapsed", [](LiveToolEvents& e) { emit e.toolsPutAway(-1); }, false},
        {"frozen", [](LiveToolEvents& e) { emit e.freezeChanged(true); }, false},
        {"released", [](LiveToolEvents& e) { emit e.freezeChanged(false); }, false},
    };
    for (const Case& c : cases) {
        // Opened again for each case, since the one before may have closed it; the assertion makes
        // sure that a hidden panel is the event's doing.
        focus.openFocusPanel();
        ASSERT_FALSE(panel()->isHidden());
        c.event(host.events());
        EXPECT_EQ(!panel()->isHidden(), c.stays) << c.what;
    }
}
