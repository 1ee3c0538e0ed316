// The settings popover of the live window: its Display page's choices reach this window's toolbar and class timer
// when the popover closes, and every later window.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "camerasettings/CameraSettingsTool.h"
#include "camerasettings/DisplayVC.h"
#include "camerasettings/SettingVC.h"
#include "camerasettings/ToggleSwitch.h"
#include "classtimer/ClassTimer.h"

#include <QPushButton>
#include <QTest>

namespace {
// Reads the tags in the order toolbarCells gives the cells, so comparing two lists checks the
// order of the items as well as which ones are there.
QList<int> toolbarTags(CameraFullScreenVC& window)
{
    QList<int> tags;
    for (const auto& cell : toolbarCells(window))
        tags << cell->itemImage->tag();
    return tags;
}

bool classTimerShown(CameraFullScreenVC& window)
{
    // The window must own a ClassTimer, since the result of findChild is used unchecked. In Qt
    // isVisible() also needs every parent to be shown, so this answers true only while the window
    // itself is on screen.
    return window.findChild<ClassTimer*>()->classTimerView()->isVisible();
}
}

TEST_F(LiveWindowTest, DisplayChoicesRebuildThisWindowOnApplyAndLastIntoTheNextWindow)
{
    // A choice stored earlier would decide whether the timer starts out shown, and the check for a
    // hidden timer below relies on the default.
    Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kDisplayTimer));
    open();
    ASSERT_TRUE(toolbarTags(*window).contains(ToolbarItemList::snipping));
    EXPECT_FALSE(classTimerShown(*window));

    window->openSettingPopover(viewOf<QPushButton>(*window, "profileBtn"));
    auto* tool = window->findChild<CameraSettingsTool*>();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tool->popover() && tool->popover()->isVisible(); }));
    SettingVC* settings = tool->settingVC();
    QTest::mouseClick(settings->displayBtn(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return settings->displayVC()->isVisible(); }));
    // Both clicks toggle: snipping is in the toolbar and gets taken out, the timer is off and gets
    // switched on.
    QTest::mouseClick(settings->displayVC()->toolButton(ToolbarItemList::snipping), Qt::LeftButton);
    QTest::mouseClick(settings->displayVC()->switchView(), Qt::LeftButton);
    // The window follows once the popover tells it.
    EXPECT_TRUE(toolbarTags(*window).contains(ToolbarItemList::snipping));

    QTest::mouseClick(settings->applyBtn(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tool->popover(); }));
    // Comparing the whole list, which skips only 5 between 0 and 8, also catches another item that
    // vanished or moved.
    EXPECT_EQ(toolbarTags(*window), (QList<int>{0, 1, 2, 3, 4, 6, 7, 8}));
    EXPECT_TRUE(classTimerShown(*window));

    // A restart: the preferences come back from their file, and a new window shows the same.
    delete window;
    window = nullptr;
    // Deferred deletions otherwise wait for the event loop. A null receiver delivers them for all
    // objects of this thread, so leftovers of the old window are gone before the preferences are
    // reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Preferences::resetShared();
    open();
    EXPECT_EQ(toolbarTags(*window), (QList<int>{0, 1, 2, 3, 4, 6, 7, 8}));
    EXPECT_TRUE(classTimerShown(*window));
}

TEST_F(LiveWindowTest, ClosingTheWindowWithThePopoverOpenTakesThePopoverAlong)
{
    open(offlineWiFiCamera());
    window->openSettingPopover(viewOf<QPushButton>(*window, "profileBtn"));
    auto* tool = window->findChild<CameraSettingsTool*>();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return tool->popover() && tool->popover()->isVisible(); }));
    // A QPointer turns null when its object is destroyed, so the wait below can accept a popover
    // that was deleted as well as one that was only hidden.
    QPointer<QFrame> popover = tool->popover();
    QPointer<CameraFullScreenVC> w = window;
    window->closeBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !popover || !popover->isVisible(); }));
    ASSERT_TRUE(w);
    EXPECT_EQ(home.calls.count(QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents")), 1);
    EXPECT_TRUE(w->closeSteps().contains(QStringLiteral("logged")));
}
