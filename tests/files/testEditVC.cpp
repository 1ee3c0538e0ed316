/*
 * Exercises the rename, move and delete buttons of the item menu, with notifications, alerts and
 * the cloud drive observed through FormFixture. A test puts the drive and the chosen item into the
 * shared GlobalObjects, prepares the alert answers, then clicks a button or calls its handler. It
 * next waits for a notification and compares the disk, the favourite rows, the drive's calls and
 * the alerts with what is expected. State and answers have to be in place before the press, and
 * tests with several phases clear the posted list between them so that each phase is judged by its
 * own notifications.
 */
#include "FormFixture.h"
#include "store/GlobalObjects.h"

#include "files/EditVC.h"
#include "support/CaseName.h"
#include "widgets/Coordinator.h"

#include <QPushButton>
#include <QTest>

class EditPopover : public FormFixture {
protected:
    // The library view is registered before the menu is built because deleting depends on it: with
    // a null sharedView the delete handler posts nothing and leaves the file alone. GlobalObjects
    // gets a plain pointer, so ownership stays with the fixture.
    void SetUp() override
    {
        FormFixture::SetUp();
        libraryView = std::make_unique<QWidget>();
        libraryView->show();
        GlobalObjects::shared().sharedView = libraryView.get();
        edit = std::make_unique<EditVC>(GlobalObjects::shared());
        edit->show();
    }
    // The widgets go in the reverse order of their creation, and before the base teardown, so
    // neither outlives what FormFixture set up.
    void TearDown() override
    {
        edit.reset();
        libraryView.reset();
        FormFixture::TearDown();
    }
    // Makes the path the item that the next menu action works on, stored as a file URL. Nothing
    // here checks that the path exists, which the failed delete test relies on.
    void record(const QString& path) { GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(path); }

    std::unique_ptr<QWidget> libraryView;
    std::unique_ptr<EditVC> edit;
};

// One button press and its full outcome: expectedPosts is compared as a whole, so both the order
// and the absence of further notifications count.
struct RequestCase {
    const char* drive;
    bool hostAnswers;
    bool move;
    QStringList expectedPosts;
    int alerts;
};
class EditRequests : public EditPopover, public ::testing::WithParamInterface<RequestCase> {};
TEST_P(EditRequests, RenameAndMoveAreAskedOfTheHomeWindowOnlyWhenTheDriveCanBeReached)
{
    const RequestCase& c = GetParam();
    GlobalObjects::shared().userSelectedDrive = QLatin1String(c.drive);
    driveHost(c.hostAnswers);
    QTest::mouseClick(c.move ? edit->moveBtn : edit->editNameBtn, Qt::LeftButton);
    // The wait ends as soon as enough notifications are in, and the pause after it gives a surplus
    // one, or an alert, time to show up. With one expected post, for instance, the wait may end at
    // the dismissal, before the alert is raised. A timeout needs no check of its own, since the
    // comparison below then fails.
    TestEnvironment::waitFor([&] { return posted.size() >= c.expectedPosts.size(); }, 6000);
    settle(100);
    EXPECT_EQ(posted, c.expectedPosts);
    EXPECT_EQ(alerts.shown.size(), c.alerts);
    // Without this condition first() would be called on an empty list in the rows that expect no
    // alert.
    if (c.alerts) {
        EXPECT_EQ(alertTitles().first(), QStringLiteral("No Internet Connection"));
    }
}
// The dismissal leads in each row, and the second name follows from the button pressed. The "My
// Drive" rows keep the host silent and still expect the request, so a local item must not depend
// on the network. An unreachable "G Drive" stops after the dismissal and raises one alert.
INSTANTIATE_TEST_SUITE_P(
    Drives, EditRequests,
    ::testing::Values(
        RequestCase{"My Drive", false, false,
                    {"FileFolderMenuOptionsDismissNotification", "ShowFileFolderEditNameNotification"}, 0},
        RequestCase{"My Drive", false, true, {"FileFolderMenuOptionsDismissNotification", "MoveFileFolderNotification"}, 0},
        RequestCase{"G Drive", true, true, {"FileFolderMenuOptionsDismissNotification", "MoveFileFolderNotification"}, 0},
        RequestCase{"G Drive", false, false, {"FileFolderMenuOptionsDismissNotification"}, 1},
        RequestCase{"G Drive", false, true, {"FileFolderMenuOptionsDismissNotification"}, 1}),
    CaseName::by([](const RequestCase& c) {
        // GoogleTest needs a distinct name for each parameter, so the text combines the three
        // inputs; the last row gives "G Drive unreachable move".
        return std::string(c.drive) + (c.hostAnswers ? " reachable " : " unreachable ") + (c.move ? "move" : "rename");
    }));

// The menu is a popup: the confirmation takes the focus from it and it goes before the user answers.
TEST_F(EditPopover, AConfirmedDeleteGoesOnAfterTheMenuThatAskedHasGone)
{
    // Starts from an empty coordinator and gives it a factory for this screen. The matching reset
    // at the end keeps the registration from reaching other tests.
    Coordinator::resetShared();
    Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("EditVC"), [] { return new EditVC(GlobalObjects::shared()); });
    const QString photo = file("p14.png");
    const QString other = file("inside.png");
    record(photo);
    EditVC::showPopover(libraryView.get());
    ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalObjects::shared().editPopover.isNull(); }));
    // The guarded pointer turns null when the menu is destroyed, which is what the later wait
    // observes. The row found below lives inside the menu and must not be used once the menu is
    // closed.
    QPointer<QWidget> menu = qobject_cast<QWidget*>(GlobalObjects::shared().editPopover.data());
    auto* row = menu->findChild<EditVC*>();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->deleteBtn, Qt::LeftButton);
    // No answer was scripted, so the alert stays pending and the menu can disappear between the
    // question and the reply.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }));
    // The alert may already have taken the focus and closed the menu, so it is closed by hand only
    // if it is still there.
    if (menu)
        menu->close();
    // Once this holds, the EditVC that asked is gone too, so the delete has to finish without it.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return menu.isNull(); }));

    // Answer 0 confirms the delete; the tests that cancel use 1.
    ASSERT_TRUE(alerts.answer(0));
    ASSERT_TRUE(waitForPost(FileOperationNames::kReloadForDelete));
    EXPECT_FALSE(QFileInfo::exists(photo));
    // The neighbour in the same place shows that nothing beyond the recorded item was removed.
    EXPECT_TRUE(QFileInfo::exists(other));
    Coordinator::resetShared();
}

// The folder flag decides what gets prepared: a real folder or file for the local drive, or the
// recorded extension for "G Drive".
struct PromptCase {
    const char* drive;
    const char* item;
    bool folder;
    const char* expected;
};
class DeletePrompts : public EditPopover, public ::testing::WithParamInterface<PromptCase> {};
TEST_P(DeletePrompts, NameWhatIsDeletedAndThatItIsForGood)
{
    const PromptCase& c = GetParam();
    auto& shared = GlobalObjects::shared();
    shared.userSelectedDrive = QLatin1String(c.drive);
    // A Drive item is described by its recorded id, name and extension, where "NOT-PRESENT" stands
    // for a folder. A local item is described by its path alone, so something of the right kind
    // has to exist on disk.
    if (shared.userSelectedDrive == QLatin1String("G Drive")) {
        driveHost(true);
        shared.googleDriveMoveFileFolderID = QStringLiteral("id-7");
        shared.gDriveSelectedFileFolderNameForEdit = QLatin1String(c.item);
        shared.gDriveSelectedFileExtensionForEdit = c.folder ? QStringLiteral("NOT-PRESENT") : QStringLiteral(".png");
    } else {
        record(c.folder ? folder(QLatin1String(c.item)) : file(QLatin1String(c.item)));
    }
    // Cancelling lets the test read the question without deleting anything, and the dismissal that
    // follows marks the end of the action.
    alerts.script({1});
    edit->deleteBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kMenuOptionsDismiss, 6000));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().panel.messageText, QStringLiteral("Delete Files"));
    // Comparing std::string keeps the curly quotes as UTF-8 and lets GoogleTest print readable
    // text when the wording differs.
    EXPECT_EQ(alerts.shown.first().panel.informativeText.toStdString(), std::string(c.expected));
}
// The wording varies in two ways: a folder adds "the folder" and "and everything in it", while the
// drive changes the place and the closing sentence about permanence.
INSTANTIATE_TEST_SUITE_P(
    Items, DeletePrompts,
    ::testing::Values(
        PromptCase{"My Drive", "p14.png", false,
                   "Are you sure you want to delete \u201cp14.png\u201d? It is deleted permanently from this computer."},
        PromptCase{"My Drive", "Trips", true,
                   "Are you sure you want to delete the folder \u201cTrips\u201d and everything in it? It is deleted "
                   "permanently from this computer."},
        PromptCase{"G Drive", "board.png", false,
                   "Are you sure you want to delete \u201cboard.png\u201d from Google Drive? It is deleted permanently "
                   "and does not go to the Drive trash."},
        PromptCase{"G Drive", "Lessons", true,
                   "Are you sure you want to delete the folder \u201cLessons\u201d and everything in it from Google "
                   "Drive? It is deleted permanently and does not go to the Drive trash."}),
    CaseName::by([](const PromptCase& c) { return std::string(c.drive) + " " + c.item; }));

// Both the folder and a file two levels down get a favourite row, so the test can tell removal of
// the chosen path's row from removal by prefix.
TEST_F(EditPopover, ConfirmedLocalDeleteRemovesTheTreeAndOnlyTheItemsOwnRows)
{
    const QString trips = folder("Trips");
    const QString inside = file("Trips/Day1/a.png");
    favourite(trips);
    favourite(inside);
    record(trips);
    alerts.script({0});
    QTest::mouseClick(edit->deleteBtn, Qt::LeftButton);
    ASSERT_TRUE(waitForPost(FileOperationNames::kReloadForDelete));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown.first().asSheet);
    EXPECT_EQ(alerts.shown.first().panel.messageText, QStringLiteral("Delete Files"));
    EXPECT_FALSE(QFileInfo::exists(trips));
    EXPECT_TRUE(rows(trips).isEmpty());
    // The row of the inner file outlives the file itself, because rows are removed for the chosen
    // path and not for what lay beneath it.
    EXPECT_EQ(rows(inside).size(), 1);
    EXPECT_TRUE(posted.contains(FileOperationNames::kMenuOptionsDismiss));
}

TEST_F(EditPopover, FailedLocalDeleteKeepsTheRowsAndTellsTheUser)
{
    // at() names a path without creating anything, so the delete fails on a missing file.
    const QString gone = at("gone.png");
    favourite(gone);
    record(gone);
    // The first answer confirms the delete and the second closes the failure alert.
    alerts.script({0, 0});
    QTest::mouseClick(edit->deleteBtn, Qt::LeftButton);
    ASSERT_TRUE(waitForPost(FileOperationNames::kReloadForDelete));
    // The reload is posted after a failed local delete as well, and the pause leaves time for the
    // second alert to be recorded.
    settle(100);
    EXPECT_EQ(rows(gone).size(), 1);
    EXPECT_EQ(alertTitles(), (QStringList{"Delete Files", "Could not delete"}));
}

TEST_F(EditPopover, DeleteAnswersThatDeleteNothing)
{
    const QString photo = file("photo.png");
    record(photo);

    // Cancelling still dismisses the menu, but no reload may follow.
    alerts.script({1}); // Cancel
    edit->deleteBtnAction();
    settle();
    EXPECT_EQ(posted, QStringList{FileOperationNames::kMenuOptionsDismiss});
    EXPECT_TRUE(QFileInfo::exists(photo));

    posted.clear();
    // The local photo is still the recorded item here, so its survival after a confirmed delete
    // shows that an unhandled drive does not fall back to deleting on disk.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    driveHost(true);
    alerts.script({0});
    edit->deleteBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kMenuOptionsDismiss, 6000));
    settle();
    EXPECT_EQ(posted, QStringList{FileOperationNames::kMenuOptionsDismiss});
    EXPECT_TRUE(QFileInfo::exists(photo));

    posted.clear();
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
    // Without a view not even the dismissal is posted, so there is nothing to wait for and the
    // test just lets events settle.
    GlobalObjects::shared().sharedView = nullptr;
    edit->deleteBtnAction();
    settle();
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(EditPopover, ConfirmedDeleteWithNoRecordedItemStillReloads)
{
    // Leaves no path recorded at all. The confirmed delete then has nothing to remove, yet the
    // views are still told to reload.
    GlobalObjects::shared().moveFilesorFolderPath.reset();
    alerts.script({0});
    edit->deleteBtnAction();
    EXPECT_TRUE(waitForPost(FileOperationNames::kReloadForDelete));
}

TEST_F(EditPopover, GoogleDriveDeleteSignsInFirstAndReloadsOnlyOnSuccess)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    GlobalObjects::shared().googleDriveMoveFileFolderID = QStringLiteral("id-42");
    driveHost(true);
    // Being signed out forces one sign-in before the request. Sign-ins are counted apart from
    // calls, so the call list holds just the delete with the recorded id.
    drive->signedIn = false;
    alerts.script({0});
    edit->deleteBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kReloadForDelete, 6000));
    EXPECT_EQ(drive->signIns, 1);
    EXPECT_EQ(drive->calls, QStringList{"delete id-42"});

    posted.clear();
    // The drive now refuses: the answers confirm the delete and close the failure alert. Unlike a
    // failed local delete, this one dismisses the menu without a reload.
    drive->succeed = false;
    alerts.script({0, 0});
    edit->deleteBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kMenuOptionsDismiss, 6000));
    settle();
    EXPECT_FALSE(posted.contains(FileOperationNames::kReloadForDelete));
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("Could not delete")));

    posted.clear();
    // The earlier phases left delete entries behind; with those cleared, an empty list proves that
    // a failed sign-in sends no request.
    drive->calls.clear();
    drive->signedIn = false;
    drive->signInSucceeds = false;
    alerts.script({0});
    edit->deleteBtnAction();
    ASSERT_TRUE(waitForPost(FileOperationNames::kMenuOptionsDismiss, 6000));
    settle();
    EXPECT_TRUE(drive->calls.isEmpty());
}

TEST_F(EditPopover, TheRenameFormClosingClosesThePopover)
{
    auto* popover = new QWidget;
    // Closing deletes the widget, which turns the guarded editPopover pointer null. No button is
    // pressed, so the notification alone must bring this about.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->show();
    GlobalObjects::shared().editPopover = popover;
    NotificationCenter::shared().post(FileOperationNames::kCloseNestedPopOver);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return GlobalObjects::shared().editPopover.isNull(); }));
}
