/*
 * Runs FilesFolderVC over real files under the fixture's root, both embedded in a window and as
 * the split-screen picker. LocalFolderView writes a small folder tree before each test; the tests
 * then drive the view through its buttons, cells, notifications and drag calls, and read the
 * outcome from the grid, the disk and GlobalObjects. The view takes part of its input from
 * GlobalObjects, so a test sets those values before it opens the view. Listings can finish after
 * the call that starts them, which is why the tests wait for a title, a name or an idle view
 * before they read the grid.
 */
#include "FolderViewFixture.h"

#include "files/DriveAccess.h"
#include "library/ItemImageView.h"
#include "store/FilesManagedObject.h"
#include "widgets/BottomBarView.h"
#include "widgets/Toast/ToastView.h"
#include "support/CaseName.h"

#include <QFileInfo>

namespace {

class LocalFolderView : public FolderViewTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the files below are written through its helper, under its
        // root.
        FolderViewTest::SetUp();
        // By name, so the order is known.
        Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
        // Each name serves a rule: File2 and File10 tell number order from letter order, notes.txt
        // must be filtered out, .MOV shows that the extension's case does not matter, and B and C
        // give two levels to descend.
        for (const char* name : {"A/a1.png", "A/a2.jpg", "A/File10.png", "A/File2.png", "A/notes.txt", "A/doc.pdf",
                                 "A/clip.MOV", "A/B/b1.png", "A/B/C/c1.png"})
            file(QString::fromLatin1(name));
    }
};

TEST_F(LocalFolderView, BrowsesAIntoBIntoCAndBackOutThenClosesAtTheFirstFolder)
{
    FilesFolderVC* view = openEmbedded([this](FilesFolderVC* v) { v->localDriveFolderPath = url(QStringLiteral("A")); });
    // The view deletes itself when it closes, so its end is read from this guard, which turns
    // null, and not from the raw pointer.
    QPointer<FilesFolderVC> guard(view);
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("A"));
    // Folders, pictures, PDFs and movies, never the text file; names in Finder order (File2 before File10).
    EXPECT_EQ(names(view), (QStringList{"a1.png", "a2.jpg", "B", "clip.MOV", "doc.pdf", "File2.png", "File10.png"}));
    EXPECT_FALSE(view->cancelBtn()->isVisible());
    EXPECT_FALSE(view->doneBtn()->isVisible());
    // Embedded, the view has no cancel and done buttons, and the row that would hold them is
    // collapsed to height 0.
    EXPECT_EQ(view->cancelBtnHightConstraint(), 0);

    open(view, QStringLiteral("B"));
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("B"));
    EXPECT_EQ(names(view), (QStringList{"b1.png", "C"}));
    open(view, QStringLiteral("C"));
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("C"));
    EXPECT_EQ(names(view), QStringList{"c1.png"});

    view->backbtn()->click();
    // The title is awaited before the idle check: a view that has not yet begun to go back could
    // already count as idle, and the names read next would be those of C.
    ASSERT_TRUE(TestEnvironment::waitFor([view] { return view->headerTitle()->text() == QStringLiteral("B"); }));
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(names(view), (QStringList{"b1.png", "C"}));
    view->backbtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([view] { return view->headerTitle()->text() == QStringLiteral("A"); }));
    ASSERT_TRUE(waitIdle(view));
    EXPECT_EQ(names(view).size(), 7);
    // Going back from C to B to A stays inside the view, so the opener has heard nothing yet. Only
    // the next Back, pressed at the first folder, closes the view and calls the opener once.
    EXPECT_EQ(opener.selectedCollectionViewCalls, 0);

    view->backbtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([guard] { return guard.isNull(); }));
    EXPECT_EQ(opener.selectedCollectionViewCalls, 1);
}

TEST_F(LocalFolderView, CellsShowTheEntryKindAndAnEmptyFolderShowsItsNotice)
{
    // The empty folder and the GIF are made before the view opens, so its first listing already
    // holds them.
    folder(QStringLiteral("A/Empty"));
    file(QStringLiteral("A/loop.gif"));
    FilesFolderVC* view = openEmbedded([this](FilesFolderVC* v) { v->localDriveFolderPath = url(QStringLiteral("A")); });
    EXPECT_FALSE(view->emptyFolderView()->isVisible());
    // A condition that is never true makes waitFor run the event loop for the full time, here 60
    // ms, so that queued updates of the cells are done. The result is ignored on purpose.
    TestEnvironment::waitFor([] { return false; }, 60);
    // Movies (".MOV", and ".gif", which the movie list holds too) have a play button; pictures do not.
    EXPECT_FALSE(cellNamed(view, QStringLiteral("clip.MOV"))->playBtn()->isHidden());
    EXPECT_FALSE(cellNamed(view, QStringLiteral("loop.gif"))->playBtn()->isHidden());
    EXPECT_TRUE(cellNamed(view, QStringLiteral("a1.png"))->playBtn()->isHidden());
    EXPECT_EQ(cellNamed(view, QStringLiteral("B"))->libraryItemLabel()->text(), QStringLiteral("B"));
    // A click on a movie opens nothing; movies open from their play button.
    open(view, QStringLiteral("clip.MOV"));
    EXPECT_EQ(view->headerTitle()->text(), QStringLiteral("A"));

    open(view, QStringLiteral("Empty"));
    ASSERT_TRUE(TestEnvironment::waitFor([view] { return view->headerTitle()->text() == QStringLiteral("Empty"); }));
    ASSERT_TRUE(waitIdle(view));
    // The data source and the notice are checked separately: one shows that the listing found
    // nothing, the other that the user is told so.
    EXPECT_TRUE(view->nestedFolderDataSource.isEmpty());
    EXPECT_TRUE(view->emptyFolderView()->isVisible());
}

TEST_F(LocalFolderView, SortsFollowTheNotificationsAndOneDriveShowsNothing)
{
    FilesFolderVC* view = openEmbedded([this](FilesFolderVC* v) { v->localDriveFolderPath = url(QStringLiteral("A")); });
    // Newest first: make File2.png the newest by writing it again later.
    QFile::remove(root + QStringLiteral("/A/File2.png"));
    // The pause puts a measurable gap between the time stamps of the files written in SetUp and
    // that of the new File2.png; without it they could be equal and the date order undecided.
    TestEnvironment::waitFor([] { return false; }, 20);
    file(QStringLiteral("A/File2.png"));
    // The file was replaced behind the view's back, so the folder is listed again before it is
    // sorted by date.
    view->localDriveFolders(url(QStringLiteral("A")));
    ASSERT_TRUE(waitIdle(view));
    NotificationCenter::shared().post(QStringLiteral("kSortCollectionElementsOnDateAdded"));
    TestEnvironment::waitFor([] { return false; }, 30);
    // Just the first name is checked, because the other files were written in quick succession and
    // their order by date is not fixed.
    EXPECT_EQ(names(view).first(), QStringLiteral("File2.png"));
    NotificationCenter::shared().post(QStringLiteral("kSortCollectionElementsOnAlphabetic"));
    EXPECT_EQ(names(view).first(), QStringLiteral("a1.png"));

    // The sort reads the selected drive when it is called. With "One Drive" selected it leaves the
    // list empty, and it does so before it returns, so no wait is needed.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    view->sortCollectionViewContentsOnAlphabetic();
    EXPECT_TRUE(view->nestedFolderDataSource.isEmpty());
}

TEST_F(LocalFolderView, StarsSelectionBarAndTheEditPopoversOutcomes)
{
    FilesFolderVC* view = openEmbedded([this](FilesFolderVC* v) { v->localDriveFolderPath = url(QStringLiteral("A")); });
    // A star stores the favourite and the list the stars are drawn from.
    cellNamed(view, QStringLiteral("a1.png"))->favoritebtnAction();
    TestEnvironment::waitFor([] { return false; }, 30);
    // Favourites are kept as plain path strings and not as URLs, so the comparison uses root plus
    // the path.
    EXPECT_EQ(view->filesFoldersFavourites, QVariantList{root + QStringLiteral("/A/a1.png")});

    // Three files selected for upload: the bar along the bottom counts them; the last deselection removes it.
    for (const char* name : {"a1.png", "a2.jpg", "doc.pdf"})
        cellNamed(view, QString::fromLatin1(name))->synDriveSelectionBtnAction();
    // The view holds the bar as a general widget. The cast gives null when there is no bar or it
    // is of another type, which the next check catches before the pointer is used.
    auto* bar = qobject_cast<BottomBarView*>(view->bottomBarView.data());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([bar] { return bar->numberLbl()->text() == QStringLiteral("3"); }));
    EXPECT_TRUE(bar->isVisible());
    // The bar belongs to the window and not to the folder view, so it is placed along the window's
    // bottom edge.
    EXPECT_EQ(bar->parentWidget(), window.get());
    for (const char* name : {"a1.png", "a2.jpg", "doc.pdf"})
        cellNamed(view, QString::fromLatin1(name))->synDriveSelectionBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([bar] { return !bar->isVisible(); }));
    // The selection lives in this shared list, so taking back the three selections must leave it
    // empty as well as hide the bar.
    EXPECT_TRUE(GlobalObjects::shared().uploadDriveDataSource.isEmpty());

    // The bar's delete removes this folder's entries; paths elsewhere change nothing.
    NotificationCenter::shared().post(QStringLiteral("DeleteChosenFile"), QVariant(QVariantList{
        root + QStringLiteral("/A/a2.jpg"), root + QStringLiteral("/elsewhere.png")}));
    EXPECT_EQ(indexOf(view, QStringLiteral("a2.jpg")), -1);
    // Seven entries less a2.jpg makes six: the second path in the post matched no entry and cost
    // none.
    EXPECT_EQ(names(view).size(), 6);

    // Edits act only when the popover in use is this view's, and on the entry the menu was opened on.
    TestEnvironment::waitFor([] { return false; }, 30);
    // Opening the menu makes the view remember the entry's index and writes the popover's owner
    // and the entry's URL to GlobalObjects; the notifications posted later act on these. An ASSERT
    // inside the lambda leaves only the lambda, so a missing cell ends this helper and not the
    // test.
    const auto menuOn = [view](const char* name) {
        LibraryItem* cell = cellNamed(view, QString::fromLatin1(name));
        ASSERT_NE(cell, nullptr);
        view->enableGestureToDismissPopover(true, cell, indexOf(view, QString::fromLatin1(name)), 0);
    };
    auto& shared = GlobalObjects::shared();
    menuOn("a1.png");
    EXPECT_EQ(shared.isFromLibraryViewAllFilesFolder, QStringLiteral("FilesFolder"));
    EXPECT_EQ(shared.moveFilesorFolderPath, url(QStringLiteral("A/a1.png")));
    ASSERT_TRUE(QFile::rename(root + QStringLiteral("/A/a1.png"), root + QStringLiteral("/A/B/a1.png")));
    // The owner is overwritten after menuOn has set it to "FilesFolder". a1.png has already left
    // the folder on disk, so the only thing that can keep it in the grid is the view's check of
    // the owner.
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("ViewAll");
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionViewForDeleteOperation"));
    EXPECT_NE(indexOf(view, QStringLiteral("a1.png")), -1);
    // Still on disk (moved into the folder that already holds it, or the move failed): it stays; gone: it leaves.
    menuOn("doc.pdf");
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("FilesFolder");
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionView"));
    EXPECT_NE(indexOf(view, QStringLiteral("doc.pdf")), -1);
    // The ignored post left a1.png in the grid, so its menu can be opened again. That also names
    // this view as the owner once more, and the same absence from disk now removes the entry.
    menuOn("a1.png");
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionView"));
    EXPECT_EQ(indexOf(view, QStringLiteral("a1.png")), -1);

    // A renamed entry lands at its sorted place under its new name.
    TestEnvironment::waitFor([] { return false; }, 30);
    menuOn("File10.png");
    // The test does the rename itself and then publishes the new URL. Both must be done before the
    // post, because the handler takes the new name from localDriveEditedPath.
    ASSERT_TRUE(QFile::rename(root + QStringLiteral("/A/File10.png"), root + QStringLiteral("/A/Aardvark.png")));
    shared.localDriveEditedPath = url(QStringLiteral("A/Aardvark.png"));
    NotificationCenter::shared().post(QStringLiteral("editReloadCollectionView"));
    ASSERT_TRUE(waitIdle(view));
    // B, clip.MOV, doc.pdf and File2.png are the other entries left by now, so "Aardvark.png"
    // belongs in front, while the old name stood last.
    EXPECT_EQ(names(view).first(), QStringLiteral("Aardvark.png"));
    EXPECT_EQ(indexOf(view, QStringLiteral("File10.png")), -1);
}

// One payload for the upload notification and the state the controls must have after it. An
// invalid QVariant stands for a post that carries no object.
struct ControlsCase {
    QVariant object;
    bool enabled;
};
// Adds nothing of its own: it joins the local folder tree with the parameter, so each case starts
// from a freshly filled folder.
class UploadControls : public LocalFolderView, public ::testing::WithParamInterface<ControlsCase> {};

// Of the four payloads only the integer 1 turns the controls on. The string "1" turns them off
// although it would convert to 1, so the payload's type counts as well as its value.
TEST_P(UploadControls, FollowTheUploadNotification)
{
    FilesFolderVC* view = openEmbedded([this](FilesFolderVC* v) { v->localDriveFolderPath = url(QStringLiteral("A")); });
    NotificationCenter::shared().post(QStringLiteral("DisableOrEnableBtnsForUpload"), GetParam().object);
    // Both levels are checked, the view's own back button and a button inside a cell, since the
    // notification has to reach the cells too.
    EXPECT_EQ(view->backbtn()->isEnabled(), GetParam().enabled);
    EXPECT_EQ(cellNamed(view, QStringLiteral("a1.png"))->favoriteBtn()->isEnabled(), GetParam().enabled);
}
INSTANTIATE_TEST_SUITE_P(Objects, UploadControls,
                         ::testing::Values(ControlsCase{1, true}, ControlsCase{0, false}, ControlsCase{QVariant(), false},
                                           ControlsCase{QStringLiteral("1"), false}),
                         CaseName::by([](const ControlsCase& c) {
                             // The type name is part of the label because two payloads print as
                             // "1": the integer gives "int 1" and the string "QString 1".
                             // GoogleTest needs distinct names within a suite.
                             return c.object.isValid() ? QString::fromLatin1(c.object.typeName()) + u' ' + c.object.toString()
                                                       : QStringLiteral("none");
                         }));

// Plays the platform's part in a drag by hand: pasteboardWriterForItemAt starts it and records the
// entry, and acceptDrop then moves that recorded entry onto the item at the given index.
TEST_F(LocalFolderView, DroppingOnAFolderMovesTheEntryAndDroppingOnAFileIsRefused)
{
    FilesFolderVC* view = openEmbedded([this](FilesFolderVC* v) { v->localDriveFolderPath = url(QStringLiteral("A")); });
    LibraryCollectionView* grid = view->filesFolderCollectionView();
    EXPECT_TRUE(view->canDragItems(grid, IndexPath{0, 0}));

    // A file onto another file: refused with the toast, nothing moves.
    ASSERT_EQ(view->pasteboardWriterForItemAt(grid, IndexPath{0, indexOf(view, QStringLiteral("a1.png"))}),
              QStringLiteral("a1.png"));
    // A refusal keeps the record of the dragged entry: the drop on B further down moves a1.png
    // without a new call to pasteboardWriterForItemAt.
    EXPECT_FALSE(view->acceptDrop(grid, IndexPath{0, indexOf(view, QStringLiteral("a2.jpg"))}));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/A/a1.png")));
    EXPECT_NE(view->findChild<ToastView*>(), nullptr);

    // Onto a folder: moved on disk and gone from the grid.
    EXPECT_TRUE(view->acceptDrop(grid, IndexPath{0, indexOf(view, QStringLiteral("B"))}));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/A/B/a1.png")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A/a1.png")));
    // The view takes the entry out itself after the move, and the index is already gone when
    // acceptDrop returns.
    EXPECT_EQ(indexOf(view, QStringLiteral("a1.png")), -1);

    // A folder onto itself is refused and stays.
    ASSERT_TRUE(view->pasteboardWriterForItemAt(grid, IndexPath{0, indexOf(view, QStringLiteral("B"))}).has_value());
    EXPECT_FALSE(view->acceptDrop(grid, IndexPath{0, indexOf(view, QStringLiteral("B"))}));
    EXPECT_NE(indexOf(view, QStringLiteral("B")), -1);

    // A move that fails on disk (the name is taken in the target) leaves the entry where it is.
    file(QStringLiteral("A/B/a2.jpg"));
    ASSERT_TRUE(view->pasteboardWriterForItemAt(grid, IndexPath{0, indexOf(view, QStringLiteral("a2.jpg"))}));
    // On the local drive the result follows the disk: B already holds an a2.jpg, the move fails,
    // and acceptDrop returns false.
    EXPECT_FALSE(view->acceptDrop(grid, IndexPath{0, indexOf(view, QStringLiteral("B"))}));
    EXPECT_NE(indexOf(view, QStringLiteral("a2.jpg")), -1);

    // A drop on an item, or in the gap before it, names that item.
    LibraryItem* target = cellNamed(view, QStringLiteral("B"));
    // The index is looked up only now because earlier moves shift the entries: with a1.png gone, B
    // has gone from index 2 to index 1.
    const IndexPath b{0, indexOf(view, QStringLiteral("B"))};
    EXPECT_EQ(grid->dropIndexPath(target->geometry().center()), b);
    // Half the spacing to the left of B's edge is the middle of the gap, and 20 pixels below its
    // top keeps the point within B's row.
    EXPECT_EQ(grid->dropIndexPath(QPoint(target->x() - LibraryCollectionView::kSpacing / 2, target->y() + 20)), b);
    ASSERT_TRUE(view->pasteboardWriterForItemAt(grid, IndexPath{0, indexOf(view, QStringLiteral("doc.pdf"))}));
    // The whole path of a real drop: a point in the grid becomes an index, and the index becomes
    // the target folder.
    EXPECT_TRUE(view->acceptDrop(grid, grid->dropIndexPath(target->geometry().center())));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/A/B/doc.pdf")));
}

TEST_F(LocalFolderView, PickerOnTheLocalDriveTicksThreeFilesFromTwoFoldersForTheSplitScreen)
{
    // The picker finds its start folder here, so the path must be set before it is opened.
    GlobalObjects::shared().qorxFolderPath = url(QStringLiteral("A"));
    FilesFolderVC* picker = openPicker();
    QPointer<FilesFolderVC> guard(picker);
    EXPECT_EQ(picker->headerTitle()->text(), QStringLiteral("A"));
    // At its first folder the local picker has nowhere to go back to, so the button's container is
    // hidden; it appears once B is open.
    EXPECT_FALSE(picker->backBtnContainer()->isVisible());
    EXPECT_TRUE(picker->doneBtn()->isVisible());
    EXPECT_EQ(picker->doneBtnConstraintHeight(), 40);
    // A local PDF is listed in the picker; files are ticked, not opened or dragged.
    EXPECT_NE(indexOf(picker, QStringLiteral("doc.pdf")), -1);
    EXPECT_FALSE(picker->canDragItems(picker->filesFolderCollectionView(), IndexPath{0, 0}));
    LibraryItem* first = cellNamed(picker, QStringLiteral("a1.png"));
    // With the click gesture off, a click on a file cannot open it; the selection button takes its
    // place.
    EXPECT_FALSE(first->isClickGestureEnabled());
    EXPECT_FALSE(first->cellSelectionBtn()->isHidden());

    cellNamed(picker, QStringLiteral("a1.png"))->cellSelectionBtnAction();
    cellNamed(picker, QStringLiteral("clip.MOV"))->cellSelectionBtnAction();
    open(picker, QStringLiteral("B"));
    // The name is awaited and not just an idle view, because b1.png exists only in B and so proves
    // that the new listing has arrived.
    ASSERT_TRUE(TestEnvironment::waitFor([picker] { return indexOf(picker, QStringLiteral("b1.png")) != -1; }));
    ASSERT_TRUE(waitIdle(picker));
    EXPECT_TRUE(picker->backBtnContainer()->isVisible());
    cellNamed(picker, QStringLiteral("b1.png"))->cellSelectionBtnAction();
    EXPECT_TRUE(cellNamed(picker, QStringLiteral("b1.png"))->isSplitScreenItemSelected);

    // Back lists the first folder again, with the ticked files marked, and hides the button.
    picker->backbtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([picker] { return indexOf(picker, QStringLiteral("a1.png")) != -1; }));
    ASSERT_TRUE(waitIdle(picker));
    EXPECT_FALSE(picker->backBtnContainer()->isVisible());
    // Ticks outlive the change of folder because they belong to the list of picked files; the
    // listing of A reads them back from there. a2.jpg, never ticked, shows that the mark is not
    // given to every cell.
    EXPECT_TRUE(cellNamed(picker, QStringLiteral("a1.png"))->isSplitScreenItemSelected);
    EXPECT_FALSE(cellNamed(picker, QStringLiteral("a2.jpg"))->isSplitScreenItemSelected);

    picker->doneBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([guard] { return guard.isNull(); }));
    // Done reports to the opener exactly once, with true. Cancel closes the picker without such a
    // report.
    EXPECT_EQ(opener.dismissals, QList<bool>{true});
    // The picks keep the order in which they were ticked, across folders, and are not sorted:
    // b1.png comes last though it precedes clip.MOV by name.
    EXPECT_EQ(pickedNames(), (QStringList{"a1.png", "clip.MOV", "b1.png"}));
}

TEST_F(LocalFolderView, PickerCancelForgetsWhatWasTicked)
{
    GlobalObjects::shared().qorxFolderPath = url(QStringLiteral("A"));
    FilesFolderVC* picker = openPicker();
    QPointer<FilesFolderVC> guard(picker);
    cellNamed(picker, QStringLiteral("a1.png"))->cellSelectionBtnAction();
    cellNamed(picker, QStringLiteral("a2.jpg"))->cellSelectionBtnAction();
    // The second call on the same cell takes the tick back, so of three calls one pick remains.
    cellNamed(picker, QStringLiteral("a2.jpg"))->cellSelectionBtnAction();
    EXPECT_EQ(pickedNames(), QStringList{"a1.png"});
    picker->cancelBtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([guard] { return guard.isNull(); }));
    EXPECT_TRUE(pickedNames().isEmpty());
    EXPECT_TRUE(opener.dismissals.isEmpty());
}
}
