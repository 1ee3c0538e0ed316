/*
 * Checks two popups that cover a host widget: one showing progress and one showing an error. The
 * progress popup reads a set of global flags when it is constructed, takes its text from the first
 * one set, clears some of them, and arms a time-out if a connection is under way. That time-out
 * reaches the rest of the program as a notification, which the fixture counts. Closing the error
 * popup resets a flag, informs an optional delegate and deletes the popup. Since the flags are
 * global, the fixture clears them after each test.
 */
#include "widgets/CircularProgressController.h"
#include "widgets/ErrorPopupVC.h"
#include "widgets/ErrorPopupVCDelegate.h"
#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/Timing.h"

#include "support/TestEnvironment.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Flag = bool& (*)();

class PopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.005); // 30 s become 150 ms
        host.resize(800, 600);
        host.show();
        // The host serves as the observer's identity, which TearDown uses to remove it. The
        // callback captures this fixture, so it must not stay registered after the test.
        NotificationCenter::shared().addObserver("ConnectionTimeOut", &host, [this](const Notification&) { ++timeOuts; });
    }
    void TearDown() override
    {
        NotificationCenter::shared().removeObserver(&host);
        clearFlags();
        Timing::setScale(1.0);
    }
    static void clearFlags()
    {
        // Each entry is an accessor returning a reference to the global flag, so assigning to the
        // result of the call changes the flag itself.
        for (Flag flag : {&GlobalVariables::isConnectingProgress, &GlobalVariables::isDiscoveringProgress,
                          &GlobalVariables::isVerifyingPasscodeProgress, &GlobalVariables::isChangingCameraInfoProgress,
                          &GlobalVariables::isAILoadingProgress, &GlobalVariables::isPopupShown})
            flag() = false;
    }
    static void set(Flag flag) { flag() = true; }
    static bool isSet(Flag flag) { return flag(); }

    QWidget host;
    int timeOuts = 0;
};
}

// One row of the table below: the flag to set, the text it should produce, and whether
// constructing the popup resets it.
struct TextCase {
    Flag flag;
    const char* text;
    bool clearedByPopup;
};

TEST_F(PopupTest, TheFirstSetFlagChoosesTheTextAndOnlySomeAreCleared)
{
    const TextCase cases[] = {
        {&GlobalVariables::isConnectingProgress, "Connecting to Camera", false},
        {&GlobalVariables::isDiscoveringProgress, "Discovering", true},
        {&GlobalVariables::isVerifyingPasscodeProgress, "Verifying passcode", true},
        {&GlobalVariables::isChangingCameraInfoProgress, "Changing Camera Information", false},
        {&GlobalVariables::isAILoadingProgress, "AI function loading ...", true},
    };
    for (const TextCase& c : cases) {
        // Some flags survive their popup. Without this, the connecting flag from the first row
        // would still win in the second and give the wrong text.
        clearFlags();
        set(c.flag);
        CircularProgressController popup(GlobalVariables::interfaceFlags());
        EXPECT_EQ(popup.activitorLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(isSet(c.flag), !c.clearedByPopup) << c.text;
        // Only the connecting row may have a time-out; the other kinds of progress never arm one.
        EXPECT_EQ(popup.progressTimeout() != nullptr, c.flag == &GlobalVariables::isConnectingProgress) << c.text;
        EXPECT_EQ(popup.activitorLabel()->textFormat(), Qt::PlainText);
    }
}

TEST_F(PopupTest, NoFlagMeansAnEmptyTextAndNoTimeOut)
{
    CircularProgressController popup(GlobalVariables::interfaceFlags());
    EXPECT_TRUE(popup.activitorLabel()->text().isEmpty());
    EXPECT_EQ(popup.progressTimeout(), nullptr);
    EXPECT_FALSE(popup.hasClearBackdrop());
}

TEST_F(PopupTest, ConnectingWinsOverDiscoveringWhichStaysForALaterPopup)
{
    set(&GlobalVariables::isConnectingProgress);
    set(&GlobalVariables::isDiscoveringProgress);
    CircularProgressController popup(GlobalVariables::interfaceFlags());
    EXPECT_EQ(popup.activitorLabel()->text(), "Connecting to Camera");
    // A popup consumes at most the flag it displays, so a lower-ranked one stays set and can be
    // shown by the next popup.
    EXPECT_TRUE(isSet(&GlobalVariables::isDiscoveringProgress));
}

TEST_F(PopupTest, VisionLoadingHasAClearBackdropAndClearsItsFlag)
{
    set(&GlobalVariables::isAILoadingProgress);
    CircularProgressController popup(GlobalVariables::interfaceFlags());
    EXPECT_TRUE(popup.hasClearBackdrop());
    EXPECT_FALSE(isSet(&GlobalVariables::isAILoadingProgress));
}

TEST_F(PopupTest, AHangingConnectionPostsConnectionTimeOutOnce)
{
    set(&GlobalVariables::isConnectingProgress);
    // Allocated on the heap because dismissing a popup also deletes it.
    auto* popup = new CircularProgressController(GlobalVariables::interfaceFlags());
    popup->presentOver(&host);
    EXPECT_EQ(popup->geometry(), host.rect());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return timeOuts > 0; }, 2000));
    // The scaled time-out is 30 s * 0.005 = 150 ms, so this waits another 300 ms, long enough for
    // a repeating timer to post again.
    QTest::qWait(Timing::ms(30.0) * 2);
    EXPECT_EQ(timeOuts, 1);
    popup->dismiss();
}

TEST_F(PopupTest, DismissingBeforeTheTimeOutPostsNothing)
{
    set(&GlobalVariables::isConnectingProgress);
    QPointer<CircularProgressController> popup = new CircularProgressController(GlobalVariables::interfaceFlags());
    popup->presentOver(&host);
    popup->dismiss();
    // Waits 450 ms, three times the scaled time-out, so a timer that outlived the dismissal would
    // have fired by now.
    QTest::qWait(Timing::ms(30.0) * 3);
    EXPECT_EQ(timeOuts, 0);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(PopupTest, EveryPopupWhileConnectingArmsItsOwnTimeOut)
{
    set(&GlobalVariables::isConnectingProgress);
    CircularProgressController first(GlobalVariables::interfaceFlags());
    // Constructing the first popup left the connecting flag set, so the second sees it too.
    // Neither is presented: the time-out starts on construction, not on display.
    CircularProgressController second(GlobalVariables::interfaceFlags());
    EXPECT_EQ(second.activitorLabel()->text(), "Connecting to Camera");
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return timeOuts >= 2; }, 2000));
}

namespace {
struct RecordingErrorDelegate : ErrorPopupVCDelegate {
    int dismissals = 0;
    void dismissErrorPopup() override { ++dismissals; }
};
}

TEST_F(PopupTest, ClosingTheErrorPopupClearsThePopupFlagTellsTheDelegateAndDismisses)
{
    // The second pass leaves the delegate unset, to show that closing works without one and still
    // clears the flag.
    for (bool withDelegate : {true, false}) {
        set(&GlobalVariables::isPopupShown);
        RecordingErrorDelegate delegate;
        QPointer<ErrorPopupVC> popup = new ErrorPopupVC(GlobalVariables::interfaceFlags());
        if (withDelegate)
            popup->delegate = &delegate;
        popup->presentOver(&host);
        EXPECT_EQ(popup->geometry(), host.rect());
        // A radius of half the button's height gives it fully rounded ends; at a height of 40 it
        // would be 20px.
        EXPECT_EQ(popup->tryBtn()->styleSheet().contains(QStringLiteral("border-radius: %1px").arg(popup->tryBtn()->height() / 2)),
                  true);
        QTest::mouseClick(popup->closeBtn(), Qt::LeftButton);
        EXPECT_FALSE(isSet(&GlobalVariables::isPopupShown));
        EXPECT_EQ(delegate.dismissals, withDelegate ? 1 : 0);
        // The popup is hidden at once but deleted later, which is why it can still be asked here.
        EXPECT_FALSE(popup->isVisible());
        // Deferred deletions are not handled until the event loop runs, so they are delivered by
        // hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(popup.isNull());
    }
}
