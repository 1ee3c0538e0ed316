/*
 * Tests renaming through the sheet and through the small popover form, for local items and for the
 * cloud drive. A test records the item, opens a form, types a name and confirms; it then follows
 * the result through the disk or the drive's calls, the database rows, the shared state and the
 * notifications. The drive and item must be recorded before a form is built, since its text field
 * starts with the recorded name. The sheet's host counts dismissals without closing anything, so
 * one sheet can be used for several attempts.
 */
#include "FormFixture.h"
#include "support/CaseName.h"
#include "store/GlobalObjects.h"

#include "files/EditFileFolderController.h"
#include "files/EditFileFolderControllerDelegate.h"
#include "files/EditNameVC.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
struct SheetHost : QObject, EditFileFolderControllerDelegate {
    int dismissed = 0;
    void dismissEditFileFolderController() override { ++dismissed; }
};
}

class RenameSheet : public FormFixture {
protected:
    void TearDown() override
    {
        sheet.reset();
        FormFixture::TearDown();
    }
    // Records the path before building the sheet, which takes its starting text from it. A second
    // call replaces the sheet, so a reference returned earlier must not be kept.
    EditFileFolderController& open(const QString& path)
    {
        GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(path);
        sheet = std::make_unique<EditFileFolderController>(GlobalObjects::shared());
        sheet->setDelegate(&host);
        sheet->show();
        return *sheet;
    }
    // Types the name as the user would and presses Rename.
    void rename(const QString& typed)
    {
        // The field starts with the old name, so it is emptied first. An empty argument then types
        // nothing and submits an empty name.
        sheet->editNameTxtField->selectAll();
        sheet->editNameTxtField->del();
        QTest::keyClicks(sheet->editNameTxtField, typed);
        QTest::mouseClick(sheet->renameBtn, Qt::LeftButton);
    }

    SheetHost host;
    std::unique_ptr<EditFileFolderController> sheet;
};

TEST(RenameFormNames, OnlyTheTextAfterTheLastDotGoes)
{
    // The last dot is removed along with what follows it, so "photo." becomes "photo" and ".png"
    // becomes empty, while a name without a dot stays whole.
    for (const auto& [name, expected] : std::initializer_list<std::pair<const char*, const char*>>{
             {"report.final.pdf", "report.final"}, {"Trips", "Trips"}, {"photo.", "photo"}, {".png", ""}, {"a", "a"}})
        EXPECT_EQ(RenameForm::nameWithoutExtension(QLatin1String(name)), QLatin1String(expected)) << name;
}

TEST_F(RenameSheet, StartsWithTheRecordedNameByDrive)
{
    EXPECT_EQ(open(file("report.final.pdf")).editNameTxtField->text(), QStringLiteral("report.final"));
    // On this drive the name comes from the shared Drive fields and the recorded path is ignored.
    // No extension was recorded, so "Notes.docx" is shown complete.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    GlobalObjects::shared().gDriveSelectedFileFolderNameForEdit = QStringLiteral("Notes.docx");
    EXPECT_EQ(open(file("x.png")).editNameTxtField->text(), QStringLiteral("Notes.docx"));
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    EXPECT_EQ(open(file("x.png")).editNameTxtField->text(), QString());
}

TEST_F(RenameSheet, LocalRenameKeepsTheExtensionRowsAndUploadSelection)
{
    const QString old = file("Class/report.final.pdf");
    const QString other = file("Class/other.png");
    favourite(old);
    quickAccess(old);
    quickAccess(other);
    // Holds the renamed file both as a string and as a URL, with another file between them, to
    // show which entries a rename rewrites.
    GlobalObjects::shared().uploadDriveDataSource = {old, other, QUrl::fromLocalFile(old)};
    open(old);
    // The percent and hash signs have a meaning in URLs and must reach the disk as typed. The
    // field showed "report.final", so ".pdf" is the extension put back.
    rename(QStringLiteral("summary 100% #1"));
    ASSERT_TRUE(waitForPost(FileOperationNames::kEditReload));
    const QString renamed = at("Class/summary 100% #1.pdf");
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(host.dismissed, 1);
    EXPECT_EQ(GlobalObjects::shared().localDriveEditedPath, QUrl::fromLocalFile(renamed));
    // Only the matching string is rewritten; the URL entry for the same file keeps the old path.
    EXPECT_EQ(GlobalObjects::shared().uploadDriveDataSource,
              (QVariantList{renamed, other, QUrl::fromLocalFile(old)}));
    // The rows follow the item with the marks it had: no copy left on the old path, none added.
    ASSERT_EQ(rows(renamed).size(), 1);
    EXPECT_TRUE(rows(renamed).first().isFavourite);
    EXPECT_TRUE(rows(renamed).first().isQuickAcess);
    EXPECT_TRUE(rows(old).isEmpty());
    // The two marks on the renamed file share one row and the other file has its own, which makes
    // two in total.
    EXPECT_EQ(allRows().size(), 2);

    // An item that was no favourite does not become one.
    posted.clear();
    open(other);
    rename(QStringLiteral("plain"));
    ASSERT_TRUE(waitForPost(FileOperationNames::kEditReload));
    ASSERT_EQ(rows(at("Class/plain.png")).size(), 1);
    EXPECT_FALSE(rows(at("Class/plain.png")).first().isFavourite);
}

TEST_F(RenameSheet, AFolderTakesTheTypedNameWithItsSpaces)
{
    folder("Trips");
    open(at("Trips"));
    EXPECT_EQ(sheet->editNameTxtField->text(), QStringLiteral("Trips"));
    rename(QStringLiteral("Trips 2"));
    ASSERT_TRUE(waitForPost(FileOperationNames::kEditReload));
    EXPECT_TRUE(QFileInfo(at("Trips 2")).isDir());
}

TEST_F(RenameSheet, RefusedNamesAndCollisionsAreExplainedAndTheSheetStaysOpen)
{
    const QString old = file("Class/a.png", "a");
    file("Class/b.png", "b");
    favourite(old);
    open(old);
    // One sheet takes these in turn, which works because a refusal leaves it open. "b" is refused
    // for a different reason than the rest: with the kept extension it becomes "b.png", which
    // exists.
    for (const char* typed : {"", "..", ".", "x/y", ".hidden", "b"}) {
        alerts.shown.clear();
        alerts.script({0});
        rename(QLatin1String(typed));
        settle(50);
        EXPECT_EQ(alerts.shown.size(), 1) << typed;
    }
    // Hidden entries are included, so a file created from the name ".hidden" would be noticed.
    EXPECT_EQ(QDir(at("Class")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(rows(old).size(), 1);
    EXPECT_EQ(host.dismissed, 0);
    EXPECT_FALSE(posted.contains(FileOperationNames::kEditReload));
}

TEST_F(RenameSheet, OneDriveChangesNothingAndCancelOnlyAnnounces)
{
    const QString old = file("a.png");
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    open(old);
    // No rename is carried out for this drive: the sheet stays open and nothing is announced.
    rename(QStringLiteral("b"));
    settle();
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(host.dismissed, 0);
    EXPECT_TRUE(posted.isEmpty());

    QTest::mouseClick(sheet->cancelBtn, Qt::LeftButton);
    // Cancelling is announced and closes the sheet for this drive too, without touching the file.
    EXPECT_EQ(posted, QStringList{FileOperationNames::kCancelEdit});
    EXPECT_EQ(host.dismissed, 1);
    EXPECT_TRUE(QFileInfo::exists(old));
}

TEST_F(RenameSheet, GoogleDriveRenameSendsTheFieldAsItStands)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    GlobalObjects::shared().googleDriveMoveFileFolderID = QStringLiteral("id-7");
    GlobalObjects::shared().gDriveSelectedFileFolderNameForEdit = QStringLiteral("Notes.docx");
    driveHost(true);
    open(file("unused.png"));
    rename(QStringLiteral("Notes 2.docx"));
    ASSERT_TRUE(waitForPost(FileOperationNames::kEditReload, 6000));
    // The recorded call carries the item's id and then the new name. The local path passed to
    // open() plays no part.
    EXPECT_EQ(drive->calls, QStringList{"rename id-7 Notes 2.docx"});
    EXPECT_EQ(GlobalObjects::shared().googleDriveEidtName, QStringLiteral("Notes 2.docx"));
    EXPECT_EQ(host.dismissed, 1);

    // A rename the drive refuses changes nothing it shows, and says so.
    posted.clear();
    drive->succeed = false;
    alerts.script({0});
    rename(QStringLiteral("Other.docx"));
    // Counts the second dismissal on the same sheet: a refused rename closes it as a successful
    // one does, but posts no reload.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return host.dismissed == 2; }, 6000));
    EXPECT_FALSE(posted.contains(FileOperationNames::kEditReload));
    // The edited name changes only after success, so the one from the first rename is still there.
    EXPECT_EQ(GlobalObjects::shared().googleDriveEidtName, QStringLiteral("Notes 2.docx"));
    EXPECT_EQ(alertTitles(), QStringList{"Could not rename"});
}

// The teacher retypes only the name: a Drive file keeps its extension, a Drive folder takes the name as typed.
struct DriveRenameCase {
    // The fields follow one rename in order: the recorded name and extension, the text the form
    // starts with, what is typed over it, and the name the drive receives.
    const char* name;
    const char* extension;
    const char* shown;
    const char* typed;
    const char* sent;
};
class DriveRenames : public RenameSheet, public ::testing::WithParamInterface<DriveRenameCase> {};
TEST_P(DriveRenames, KeepAFilesExtensionTheTeacherDidNotRetype)
{
    const DriveRenameCase& c = GetParam();
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    GlobalObjects::shared().googleDriveMoveFileFolderID = QStringLiteral("id-7");
    GlobalObjects::shared().gDriveSelectedFileFolderNameForEdit = QString::fromUtf8(c.name);
    GlobalObjects::shared().gDriveSelectedFileExtensionForEdit = QString::fromUtf8(c.extension);
    driveHost(true);
    EXPECT_EQ(open(file("unused.png")).editNameTxtField->text(), QString::fromUtf8(c.shown));
    rename(QString::fromUtf8(c.typed));
    ASSERT_TRUE(waitForPost(FileOperationNames::kEditReload, 6000));
    // The id is the same in each case, so the comparison turns on the name sent.
    EXPECT_EQ(drive->calls, QStringList{QStringLiteral("rename id-7 ") + QString::fromUtf8(c.sent)});
    EXPECT_EQ(GlobalObjects::shared().googleDriveEidtName, QString::fromUtf8(c.sent));
}
// "Board.JPG" matches ".jpg" regardless of case and keeps its own spelling, giving "Board 2.JPG".
// "Term.2" is a folder, so its dot starts no extension. "Notes" does not end in its recorded
// ".pdf", so nothing is cut from the field or added to the typed name.
INSTANTIATE_TEST_SUITE_P(Items, DriveRenames,
                         ::testing::Values(DriveRenameCase{"p14.png", ".png", "p14", "lesson", "lesson.png"},
                                           DriveRenameCase{"Board.JPG", ".jpg", "Board", "Board 2", "Board 2.JPG"},
                                           DriveRenameCase{"Term.2", "NOT-PRESENT", "Term.2", "Term 3", "Term 3"},
                                           DriveRenameCase{"Notes", ".pdf", "Notes", "Notes 2", "Notes 2"}),
                         CaseName::by([](const DriveRenameCase& c) { return c.name; }));

TEST_F(RenameSheet, GoogleDriveRenameWithoutInternetAlertsAndClosesOnOk)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    driveHost(false);
    open(file("unused.png"));
    rename(QStringLiteral("x"));
    // No answer was scripted, so the state can be checked while the alert is open: the menu has
    // been dismissed but the sheet has not.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }, 6000));
    EXPECT_EQ(posted, QStringList{FileOperationNames::kMenuOptionsDismiss});
    EXPECT_EQ(host.dismissed, 0);
    // Answering the alert is what closes the sheet, and no request has reached the drive.
    alerts.answer(0);
    EXPECT_EQ(host.dismissed, 1);
    EXPECT_TRUE(drive->calls.isEmpty());
}

TEST_F(RenameSheet, PopoverFormRenamesAndClosesItsPopoverAndTheEditPopover)
{
    const QString old = file("a.png");
    GlobalObjects::shared().moveFilesorFolderPath = QUrl::fromLocalFile(old);
    auto* popover = new QWidget;
    // Closing the popover deletes it together with the form, its child. The form must not be
    // touched after that, and the guarded eidtName pointer turns null.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new EditNameVC(GlobalObjects::shared(), popover);
    popover->show();
    GlobalObjects::shared().eidtName = popover;
    EXPECT_EQ(form->nameTextField->text(), QStringLiteral("a"));
    form->nameTextField->setText(QStringLiteral("b"));
    QTest::mouseClick(form->doneBtn, Qt::LeftButton);
    // Waits for the later of the two notifications, so that the whole list can be compared: the
    // reload comes first, then the request to close the enclosing popover.
    ASSERT_TRUE(waitForPost(FileOperationNames::kCloseNestedPopOver));
    EXPECT_TRUE(QFileInfo::exists(at("b.png")));
    EXPECT_EQ(posted, (QStringList{FileOperationNames::kEditReload, FileOperationNames::kCloseNestedPopOver}));
    EXPECT_TRUE(TestEnvironment::waitFor([] { return GlobalObjects::shared().eidtName.isNull(); }));
}
