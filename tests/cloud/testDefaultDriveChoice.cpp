/*
 * Checks how a default drive is chosen, kept and shown. The fixture clears earlier choices and
 * installs a recording alert display; choose() drives ManageDrivesVC through simulated clicks, and
 * the tests read the outcome from GlobalObjects, Preferences and the recorded alert. The restart
 * test drops the singletons and has DefaultDriveChoice::restore bring the choice back. The
 * parameterized popover test goes the other way: it fills GlobalObjects first and looks at what
 * DriveOptionController displays, while the last test follows a popover choice to its delegate and
 * observers.
 */
#include "cloud/DefaultDriveChoice.h"
#include "cloud/DriveOptionController.h"
#include "cloud/DriveOptionControllerDelegate.h"
#include "cloud/ManageDrivesVC.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "support/TestEnvironment.h"
#include "widgets/Alert.h"
#include "widgets/FakeAlertDisplay.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kLoginType = QString::fromLatin1(PreferenceKeys::kLoginType);

// With no entry saved this gives an empty map, so a case that expects an empty map asserts that
// nothing was stored.
QVariantMap stored()
{
    return Preferences::shared().dictionaryForKey(LibraryTexts::kLastLoginAccountStatusForDefaultDrive);
}
}

class DefaultDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::resetShared();
        // Resetting the shared instance does not erase saved values, as the restart test relies
        // on, so both keys are removed explicitly; otherwise a choice saved by one test would leak
        // into the next.
        Preferences::shared().removeObjectForKey(kLoginType);
        Preferences::shared().removeObjectForKey(LibraryTexts::kLastLoginAccountStatusForDefaultDrive);
        GlobalObjects::resetShared();
        NotificationCenter::resetShared();
        Alert::resetShared();
        // The display is a fixture member passed by address, so TearDown must uninstall it before
        // the fixture is destroyed.
        AlertDisplay::setShared(&alerts);
        alerts.script({0, 0, 0});
    }
    void TearDown() override
    {
        AlertDisplay::resetShared();
        GlobalObjects::resetShared();
    }
    // The user opens the page, presses the row with tag and applies.
    void choose(int tag)
    {
        ManageDrivesVC page(GlobalObjects::shared());
        page.show();
        const QList<QPushButton*> buttons = page.findChildren<QPushButton*>();
        // A button without a tag property reads as 0 here, so a row can be addressed reliably only
        // by a nonzero tag.
        for (QPushButton* button : buttons)
            if (button->property("tag").toInt() == tag)
                QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("applyBtn")), Qt::LeftButton);
        // Returns once an alert is recorded or the time limit passes. The result is dropped, so a
        // test that needs the confirmation must check alerts.shown itself.
        TestEnvironment::waitFor([this] { return !alerts.shown.isEmpty(); }, 1000);
    }
    FakeAlertDisplay alerts;
};

// One sign-in and one pressed row with the state expected after Apply. The cases use login type 1
// for Google, 2 for Microsoft and 4 for a guest. With type 1 and kOneDriveTag, for example, the
// drive becomes kMyDrive and the stored map pairs AccountName Google with that drive.
struct ApplyCase {
    const char* name;
    int loginType; // 0: never signed in
    int tag;
    QString drive;
    QVariantMap expected; // empty: nothing stored
};

// GoogleTest finds this overload through the parameter's type, so it must stay in the same
// namespace as ApplyCase; a failing case is then printed by name instead of as raw bytes.
void PrintTo(const ApplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyingTheChoice : public DefaultDriveTest, public ::testing::WithParamInterface<ApplyCase> {};

// Apply makes the drive shown and default, stores it for Google and Microsoft sign-ins only, and always confirms.
TEST_P(ApplyingTheChoice, StoresItForTheSignInAndConfirms)
{
    const ApplyCase& c = GetParam();
    // Type 0 leaves the key absent, as SetUp made it, rather than storing a zero.
    if (c.loginType)
        Preferences::shared().setValue(kLoginType, c.loginType);
    choose(c.tag);
    EXPECT_EQ(GlobalObjects::shared().defaultSelectedDrive, c.drive);
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, c.drive);
    EXPECT_EQ(stored(), c.expected);
    // Must stop the test on a mismatch, because the lines below call first(), which is invalid on
    // an empty list.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().panel.messageText, QStringLiteral("Successfully changed Drive Selection"));
    EXPECT_EQ(alerts.shown.first().panel.buttons, QStringList{"OK"});
    EXPECT_EQ(alerts.shown.first().panel.style, AlertStyle::informational);
}

// The last argument turns each case name into the test's suffix, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ManageDrives, ApplyingTheChoice,
    ::testing::Values(
        ApplyCase{"one_drive_row_stores_my_drive", 1, ManageDrivesVC::kOneDriveTag, LibraryTexts::kMyDrive,
                  {{QStringLiteral("AccountName"), QStringLiteral("Google")},
                   {QStringLiteral("DefaultDrive"), LibraryTexts::kMyDrive}}},
        ApplyCase{"microsoft_google_drive", 2, ManageDrivesVC::kGoogleDriveTag, LibraryTexts::kGoogleDrive,
                  {{QStringLiteral("AccountName"), QStringLiteral("Microsoft")},
                   {QStringLiteral("DefaultDrive"), LibraryTexts::kGoogleDrive}}},
        ApplyCase{"guest_changes_the_session_only", 4, ManageDrivesVC::kGoogleDriveTag, LibraryTexts::kGoogleDrive, {}},
        ApplyCase{"never_signed_in", 0, ManageDrivesVC::kGoogleDriveTag, LibraryTexts::kGoogleDrive, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The choice of a Google sign-in is read back after a restart, and the page shows it picked.
TEST_F(DefaultDriveTest, AGoogleSignInsChoiceSurvivesARestart)
{
    Preferences::shared().setValue(kLoginType, 1);
    choose(ManageDrivesVC::kGoogleDriveTag);
    // Dropping both instances imitates a new process: whatever restore() puts into the fresh
    // GlobalObjects has to come from saved preferences, not from memory left by choose().
    Preferences::resetShared();
    GlobalObjects::resetShared();
    DefaultDriveChoice::restore(GlobalObjects::shared());
    EXPECT_EQ(GlobalObjects::shared().defaultSelectedDrive, LibraryTexts::kGoogleDrive);
    EXPECT_EQ(GlobalObjects::shared().userSelectedDrive, LibraryTexts::kGoogleDrive);
    ManageDrivesVC page(GlobalObjects::shared());
    page.show();
    EXPECT_EQ(page.selectedDrive(), LibraryTexts::kGoogleDrive);
    int radiosOn = 0;
    // Labels without the radioOn property read as false and add nothing, so a total of 1 means
    // that exactly one radio is lit.
    for (QLabel* label : page.findChildren<QLabel*>())
        radiosOn += label->property("radioOn").toBool() ? 1 : 0;
    EXPECT_EQ(radiosOn, 1);
}

struct PopoverCase {
    const char* name;
    bool skipped;
    int loginType;
    QString shown;
    QString defaultDrive;
    // Checked means the drive on screen, marker means the default drive. With Google shown and My
    // Drive as default, gChecked and myMarker are true and the other two false. The guest case is
    // the exception: login type 4 without the skip flag expects My Drive checked and marked
    // although both drives are set to Google.
    bool myChecked, gChecked, myMarker, gMarker;
};

void PrintTo(const PopoverCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrivePopover : public DefaultDriveTest, public ::testing::WithParamInterface<PopoverCase> {};

TEST_P(DrivePopover, ShowsTheDriveOnScreenAndMarksTheDefault)
{
    const PopoverCase& c = GetParam();
    GlobalObjects& objects = GlobalObjects::shared();
    // All the state is set before the popover is built and shown, so the result does not depend on
    // it noticing later changes.
    objects.isSkipButtonClicked = c.skipped;
    objects.userSelectedDrive = c.shown;
    objects.defaultSelectedDrive = c.defaultDrive;
    Preferences::shared().setValue(kLoginType, c.loginType);
    DriveOptionController popover(GlobalObjects::shared());
    popover.show();
    EXPECT_EQ(popover.isMyDriveChecked(), c.myChecked);
    EXPECT_EQ(popover.isGDriveChecked(), c.gChecked);
    EXPECT_EQ(popover.isMyDriveMarkerShown(), c.myMarker);
    EXPECT_EQ(popover.isGDriveMarkerShown(), c.gMarker);
}

INSTANTIATE_TEST_SUITE_P(
    ManageDrives, DrivePopover,
    ::testing::Values(PopoverCase{"google_shown_my_drive_default", false, 1, LibraryTexts::kGoogleDrive,
                                  LibraryTexts::kMyDrive, false, true, true, false},
                      PopoverCase{"skipped_with_google_default", true, 4, LibraryTexts::kMyDrive,
                                  LibraryTexts::kGoogleDrive, true, false, false, true},
                      PopoverCase{"guest_keeps_the_design", false, 4, LibraryTexts::kGoogleDrive,
                                  LibraryTexts::kGoogleDrive, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// Overrides the Google handler alone, so a My Drive choice leaves no entry in taps.
struct Library : DriveOptionControllerDelegate {
    QStringList taps;
    void gDriveSelectionTapped() override { taps.append(QStringLiteral("G Drive")); }
};
}

// A choice is only reported: the library hears it (a missing handler is fine) and the popover asks to close.
TEST_F(DefaultDriveTest, APopoverChoiceIsReportedAndClosesThePopover)
{
    // Declared before the popover and therefore destroyed after it, which keeps the delegate
    // pointer valid for the popover's whole life.
    Library library;
    int closes = 0;
    QObject context;
    NotificationCenter::shared().addObserver(DriveOptionController::kPopoverWillClose, &context,
                                             [&closes](const Notification&) { ++closes; });
    DriveOptionController popover(GlobalObjects::shared());
    popover.setDelegate(&library);
    popover.show();
    popover.gDriveCheckBoxAction();
    popover.myDriveCheckBoxAction();
    EXPECT_EQ(library.taps, QStringList{QStringLiteral("G Drive")});
    // One notification for each of the two actions, including the My Drive one that the delegate
    // did not record.
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(popover.isMyDriveChecked());
    // SetUp left this empty, so it shows that neither action wrote the selection itself.
    EXPECT_TRUE(GlobalObjects::shared().userSelectedDrive.isEmpty());
}
