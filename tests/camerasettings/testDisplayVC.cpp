/*
 * Checks the page on which tools of the live toolbar are shown or dimmed and the class timer is
 * switched on or off. The tests write a tool list to the shared preferences, open a page on it,
 * click its buttons and read the list back, and they check the look through opacities and image
 * names. The preferences outlive a page, so SetUp writes a fresh list before each test. Changes
 * are stored at the click, while the window hears of them by notification when the page is left.
 */
#include "camerasettings/DisplayVC.h"
#include "camerasettings/ToggleSwitch.h"

#include "core/LiveSession.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"
#include "widgets/Toast/ToastView.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kToolbarItems = QLatin1String(PreferenceKeys::kToolbarItems);
const QString kDisplayTimer = QLatin1String(PreferenceKeys::kDisplayTimer);

// A screen recording under way, as the screen recorder's session reports it.
class RunningSession : public CaptureSession {
public:
    // A plain CaptureSession serves as the session that is not running in the record test.
    bool isRunning() const override { return true; }
};

// Without a value the entry has no Value key at all, which is not the same as a stored false. The
// image text is the name with Img added, so Annotate gives AnnotateImg.
QVariantMap tool(const QString& name, std::optional<bool> value)
{
    QVariantMap entry{{QStringLiteral("Name"), name}, {QStringLiteral("toolbarImage"), name + QStringLiteral("Img")}};
    if (value)
        entry.insert(QStringLiteral("Value"), *value);
    return entry;
}

// The nine tools in toolbar order, all shown.
QVariantList nineTools()
{
    QVariantList list;
    // The place in this list is the slot index used below: Annotate is 2, Record is 4 and Snipping
    // is 5.
    for (const char* name : {"AI function", "Freeze", "Annotate", "Screenshot", "Record", "Snipping", "Focus",
                             "Splitscreen", "Rotate"})
        list << tool(QLatin1String(name), true);
    return list;
}

// An index past the end, an entry that is no map or a missing key all end in an invalid QVariant.
QVariant storedValue(int index)
{
    return Preferences::shared().arrayForKey(kToolbarItems).value(index).toMap().value(QStringLiteral("Value"));
}
}

class DisplayVCTest : public ::testing::Test {
protected:
    // Belongs to the fixture because the pages are built on it, and they are locals of the tests
    // that end earlier.
    LiveSession live;

    void SetUp() override
    {
        Preferences::shared().setValue(kToolbarItems, nineTools());
        // Removed rather than set to 0, since an absent key is a case of its own that has to read
        // as off.
        Preferences::shared().removeObjectForKey(kDisplayTimer);
    }
    // A new page, loaded and on screen.
    std::unique_ptr<DisplayVC> openPage()
    {
        auto page = std::make_unique<DisplayVC>(live);
        page->viewDidLoad();
        // A fixed size gives the buttons a definite place for the mouse clicks.
        page->resize(380, 520);
        page->show();
        page->viewWillAppear();
        return page;
    }
};

TEST_F(DisplayVCTest, AToolWithoutAValueShowsAndItsFirstFlipStoresFalse)
{
    QVariantList list = nineTools();
    // If the missing value were taken as false, the first click would store true. It has to count
    // as shown, so that the click turns it off.
    list[2] = tool(QStringLiteral("Annotate"), std::nullopt);
    Preferences::shared().setValue(kToolbarItems, list);
    auto page = openPage();
    EXPECT_DOUBLE_EQ(page->slotOpacity(2), 1.0);
    EXPECT_DOUBLE_EQ(page->slotTitleOpacity(2), 1.0);

    QTest::mouseClick(page->toolButton(2), Qt::LeftButton);
    EXPECT_EQ(storedValue(2), QVariant(false));
    EXPECT_DOUBLE_EQ(page->slotOpacity(2), 0.5);
    EXPECT_NEAR(page->slotTitleOpacity(2), 0.5, 0.01);
    // The other keys of the entry are kept; a second flip shows the tool again.
    EXPECT_EQ(Preferences::shared().arrayForKey(kToolbarItems).at(2).toMap().value(QStringLiteral("toolbarImage")),
              QVariant(QStringLiteral("AnnotateImg")));
    QTest::mouseClick(page->toolButton(2), Qt::LeftButton);
    EXPECT_EQ(storedValue(2), QVariant(true));
    EXPECT_DOUBLE_EQ(page->slotOpacity(2), 1.0);
}

TEST_F(DisplayVCTest, TheRecordToolStaysWhileARecordingRunsAndFlipsOtherwise)
{
    auto page = openPage();
    live.screenRecordingSession = std::make_shared<RunningSession>();
    QTest::mouseClick(page->toolButton(4), Qt::LeftButton);
    EXPECT_EQ(storedValue(4), QVariant(true));
    EXPECT_DOUBLE_EQ(page->slotOpacity(4), 1.0);
    auto* toast = page->findChild<ToastView*>();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->message(), QStringLiteral("Cannot disable record from toolbar when doing recording"));
    // The toast fades out and goes by itself.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return page->findChild<ToastView*>() == nullptr; }, 3000));
    // Other tools still flip during a recording.
    QTest::mouseClick(page->toolButton(5), Qt::LeftButton);
    EXPECT_EQ(storedValue(5), QVariant(false));

    // A session object that exists but is not running must not block the tool, so the page has to
    // ask isRunning() and not only look at the pointer.
    live.screenRecordingSession = std::make_shared<CaptureSession>();
    QTest::mouseClick(page->toolButton(4), Qt::LeftButton);
    EXPECT_EQ(storedValue(4), QVariant(false));
    EXPECT_EQ(page->findChild<ToastView*>(), nullptr);
}

TEST_F(DisplayVCTest, EntriesThatCannotBeFlippedLeaveTheListAsItWas)
{
    // A list shorter than the slots, with an entry that is no dictionary.
    QVariantList list = nineTools().mid(0, 4);
    list[1] = QStringLiteral("junk");
    Preferences::shared().setValue(kToolbarItems, list);
    auto page = openPage();
    // Tags count from 1 and buttons from 0. Tag 2 hits the junk entry at index 1, while tags 7 and
    // 9 mean indexes 6 and 8, past the end of the four entries.
    for (int tag : {2, 7, 9})
        QTest::mouseClick(page->toolButton(tag - 1), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().arrayForKey(kToolbarItems), list);
    // The name on the page is not the stored toolbarImage, which would be "AI functionImg".
    EXPECT_EQ(page->slotImageName(0), QStringLiteral("AIFunction"));
    EXPECT_TRUE(page->slotImageName(1).isEmpty()) << "a slot without a dictionary keeps its initial look";
    EXPECT_TRUE(page->slotImageName(6).isEmpty());
}

TEST_F(DisplayVCTest, TheTenthSlotStaysTransparentWhateverTheListHolds)
{
    QVariantList list = nineTools();
    // Makes eleven entries, so index 9 does hold a tool, and the tenth slot has to stay invisible
    // in spite of it.
    list << tool(QStringLiteral("Extra"), false) << tool(QStringLiteral("More"), true);
    Preferences::shared().setValue(kToolbarItems, list);
    auto page = openPage();
    EXPECT_DOUBLE_EQ(page->slotOpacity(9), 0.0);
    EXPECT_DOUBLE_EQ(page->slotTitleOpacity(9), 0.0);
    EXPECT_TRUE(page->slotImageName(9).isEmpty());
    const QStringList images{"AIFunction", "Freeze",   "Annotation",  "Screenshot", "Record",
                             "Snipping",   "Focus",    "Splitscreen", "Rotate"};
    // There are nine names to compare with, so the slot count must not grow past nine without a
    // new name here. Annotate appears as Annotation.
    for (int slot = 0; slot < DisplayVC::kToolSlotCount; ++slot)
        EXPECT_EQ(page->slotImageName(slot), images.at(slot)) << slot;
}

TEST_F(DisplayVCTest, TheClassTimerSwitchStoresOneOrZero)
{
    auto page = openPage();
    EXPECT_FALSE(page->isTimerSwitchOn()) << "absent key: off";
    QTest::mouseClick(page->switchView(), Qt::LeftButton);
    EXPECT_TRUE(page->isTimerSwitchOn());
    // Stored as text, not as a boolean, and switching off writes "0" instead of removing the key.
    EXPECT_EQ(Preferences::shared().objectForKey(kDisplayTimer), QVariant(QStringLiteral("1")));
    QTest::mouseClick(page->switchView(), Qt::LeftButton);
    EXPECT_FALSE(page->isTimerSwitchOn());
    EXPECT_EQ(Preferences::shared().objectForKey(kDisplayTimer), QVariant(QStringLiteral("0")));

    // A stored "1" loads on, a stored "0" off.
    Preferences::shared().setValue(kDisplayTimer, QStringLiteral("1"));
    // A new page has no state from the clicks above, so its switch has to come from the
    // preferences.
    EXPECT_TRUE(openPage()->isTimerSwitchOn());
    Preferences::shared().setValue(kDisplayTimer, QStringLiteral("0"));
    EXPECT_FALSE(openPage()->isTimerSwitchOn());
}

TEST_F(DisplayVCTest, LeavingTheScreenAsksTheWindowToRebuildToolbarAndTimer)
{
    auto page = openPage();
    QStringList posted;
    QObject context;
    // Observed only after the page is open, so that the list holds just what leaving it posts. The
    // order is checked too, toolbar first.
    for (const char* name : {"toolBarUpdate", "displaySettingsUpdate"})
        NotificationCenter::shared().addObserver(QLatin1String(name), &context,
                                                 [&posted](const Notification& n) { posted << n.name; });
    page->viewWillDisappear();
    EXPECT_EQ(posted, (QStringList{"toolBarUpdate", "displaySettingsUpdate"}));
}
