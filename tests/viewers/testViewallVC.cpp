/*
 * Runs ViewallVC over local files and folders: one section of the library, handed over as a list
 * of URLs and shown as a grid. LocalViewAll writes the files and opens the page as the Files or
 * the Folders section; the tests then post notifications, click cells or play a drag, and wait for
 * the grid to settle. The page takes the selected drive, the popover's owner and the edited path
 * from GlobalObjects, so a test sets these before the step that reads them. The last test replaces
 * the viewers' factories, to see which screen a click creates and what it is given.
 */
#include "ViewAllFixture.h"

#include "core/GlobalVariables.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "player/PlayerVC.h"
#include "store/FilesManagedObject.h"
#include "widgets/BottomBarView.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace {

class LocalViewAll : public ViewAllTest {
protected:
    void SetUp() override
    {
        ViewAllTest::SetUp();
        Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
        for (const char* name : {"a1.png", "File10.png", "File2.png", "notes.txt", "doc.pdf", "clip.MOV"})
            file(QString::fromLatin1(name));
        // This creates A as well as Inner. The content lets the drag test see that a folder moves
        // together with what is in it.
        folder(QStringLiteral("A/Inner"));
        folder(QStringLiteral("B"));
        folder(QStringLiteral("C"));
    }
    // The URLs are handed over out of order, so a test can tell the order received from a sorted
    // one. The tag says which section the page was opened from.
    ViewallVC* openFiles(int tag = 3)
    {
        return openViewAll(LibraryTexts::localized("Files"), tag,
                           urls({"File10.png", "a1.png", "notes.txt", "doc.pdf", "File2.png", "clip.MOV"}));
    }
    ViewallVC* openFolders()
    {
        return openViewAll(LibraryTexts::localized("Folders"), 2, urls({"A", "B", "C"}), QStringLiteral("Folder"));
    }
    // Polls for up to 5 seconds for the exact names in order, then waits for the page to finish. A
    // false result means they were never seen, and the check at the call fails.
    static bool waitForNames(ViewallVC* page, const QStringList& expected)
    {
        const bool shown = TestEnvironment::waitFor([page, expected] { return names(page) == expected; }, 5000);
        waitIdle(page);
        return shown;
    }
};

TEST_F(LocalViewAll, ShowsTheSectionsMediaAndFollowsTheSortNotifications)
{
    ViewallVC* page = openFiles();
    EXPECT_EQ(page->headerlabel()->text(), QStringLiteral("Files"));
    // As the library handed them over, without the text file.
    EXPECT_EQ(names(page), (QStringList{"File10.png", "a1.png", "doc.pdf", "File2.png", "clip.MOV"}));
    // The grid's own count is compared too, since a data source without notes.txt would not prove
    // that the grid was loaded from it.
    EXPECT_EQ(page->viewAllCollection()->numberOfItems(0), 5);

    NotificationCenter::shared().post(QStringLiteral("kSortCollectionElementsOnAlphabetic"));
    // File2.png comes before File10.png because the numbers in names are compared as numbers;
    // letter by letter it would be the other way round.
    EXPECT_TRUE(waitForNames(page, {"a1.png", "clip.MOV", "doc.pdf", "File2.png", "File10.png"}));

    // Newest first: File2.png written again last.
    QFile::remove(root + QStringLiteral("/File2.png"));
    TestEnvironment::waitFor([] { return false; }, 20);
    file(QStringLiteral("File2.png"));
    NotificationCenter::shared().post(QStringLiteral("kSortCollectionElementsOnDateAdded"));
    // value(0) gives an empty string when the list is empty, where first() would not be allowed.
    // The names are polled during a reload, when that can happen.
    EXPECT_TRUE(TestEnvironment::waitFor([page] { return names(page).value(0) == QStringLiteral("File2.png"); }));

    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    page->sortCollectionViewContentsOnAlphabetic();
    EXPECT_TRUE(waitForNames(page, {}));
}

TEST_F(LocalViewAll, AnEmptySectionHidesTheGridAndAFilteredOutOneLeavesItAlone)
{
    ViewallVC* page = openViewAll(LibraryTexts::localized("Files"), 3, {});
    EXPECT_FALSE(page->viewAllCollection()->isVisible());
    // Destroys the window together with the page in it, so the old page pointer is dead from here
    // on and is assigned anew at once.
    window.reset();
    page = openViewAll(LibraryTexts::localized("Files"), 3, urls({"notes.txt"}));
    EXPECT_TRUE(page->filesFolderDataSource.isEmpty());
    // The grid is hidden by the list that was handed over being empty, not by what the filter
    // leaves: one text file gives no entries and still a visible grid.
    EXPECT_TRUE(page->viewAllCollection()->isVisible());
}

TEST_F(LocalViewAll, ObserversAreRegisteredOnceAndGoWithThePage)
{
    ViewallVC* page = openFiles();
    // Appearing again does not double the handler: one post removes one path once.
    page->hide();
    // A second show is the moment at which a handler could be registered twice, so the post comes
    // after it.
    page->show();
    ASSERT_TRUE(waitIdle(page));
    ASSERT_EQ(names(page).size(), 5);
    NotificationCenter::shared().post(QStringLiteral("DeleteChosenFile"),
                                      QVariantList{root + QStringLiteral("/a1.png"), 7});
    // Of the two values posted, only the path matches an entry. The 7 matches nothing and costs no
    // entry, so five become four.
    EXPECT_EQ(names(page), (QStringList{"File10.png", "doc.pdf", "File2.png", "clip.MOV"}));

    // Showing the page drops a waiting upload selection.
    GlobalObjects::shared().uploadDriveDataSource = {root + QStringLiteral("/doc.pdf")};
    page->hide();
    // Hiding also empties the page's list, so it has to be loaded again on the next show.
    EXPECT_TRUE(page->filesFolderDataSource.isEmpty());
    GlobalObjects::shared().uploadDriveDataSource = {root + QStringLiteral("/doc.pdf")};
    NotificationCenter::shared().post(QStringLiteral("kSortCollectionElementsOnAlphabetic"));
    // A hidden page has no observers: the sort notification starts no loading and leaves the
    // upload selection at one entry. It is the show that follows which clears it.
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(GlobalObjects::shared().uploadDriveDataSource.size(), 1);
    page->show();
    EXPECT_TRUE(GlobalObjects::shared().uploadDriveDataSource.isEmpty());

    // The upload notification turns the page's controls off (0, nothing) and on again (1).
    ASSERT_TRUE(waitIdle(page));
    // The button is fetched once and followed through the three posts, so the change is seen on
    // the same cell and not on one made by a reload.
    QPushButton* star = cellNamed(page, QStringLiteral("doc.pdf"))->favoriteBtn();
    NotificationCenter::shared().post(QStringLiteral("DisableOrEnableBtnsForUpload"), 0);
    EXPECT_FALSE(star->isEnabled());
    NotificationCenter::shared().post(QStringLiteral("DisableOrEnableBtnsForUpload"), 1);
    EXPECT_TRUE(star->isEnabled());
    // A post without an object counts as off. The step comes after an on, so the button really has
    // to change.
    NotificationCenter::shared().post(QStringLiteral("DisableOrEnableBtnsForUpload"));
    EXPECT_FALSE(star->isEnabled());
}

TEST_F(LocalViewAll, EditOutcomesCorrectTheListOnlyForTheViewAllsOwnPopover)
{
    ViewallVC* page = openFiles(4);
    // Sorted first, so that the place of each entry after an edit is known.
    NotificationCenter::shared().post(QStringLiteral("kSortCollectionElementsOnAlphabetic"));
    ASSERT_TRUE(waitForNames(page, {"a1.png", "clip.MOV", "doc.pdf", "File2.png", "File10.png"}));
    // Stands for opening the edit menu on an entry: the page remembers the index and writes the
    // owner and the entry's URL to GlobalObjects. It must be called again before each edit, since
    // the index is looked up afresh in the changed list.
    const auto menuOn = [page](const char* name) {
        LibraryItem* cell = cellNamed(page, QString::fromLatin1(name));
        page->enableGestureToDismissPopover(true, cell, indexOf(page, QString::fromLatin1(name)), 0);
    };
    // Does on disk what the move dialog's outcome would be: the file goes from the root into B
    // under the same name. The ASSERT ends only this lambda if the rename fails.
    const auto moveAway = [this](const char* name) {
        ASSERT_TRUE(QFile::rename(root + u'/' + QLatin1String(name), root + QStringLiteral("/B/") + QLatin1String(name)));
    };

    // Another screen's popover: nothing changes.
    menuOn("doc.pdf");
    QFile::remove(root + QStringLiteral("/doc.pdf"));
    // The owner is changed after menuOn. doc.pdf has really gone from disk, so only the owner
    // check can explain why five entries remain.
    GlobalObjects::shared().isFromLibraryViewAllFilesFolder = QStringLiteral("Library");
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionViewForDeleteOperation"));
    EXPECT_EQ(names(page).size(), 5);

    // Rename: the entry leaves its place and lands where its new name sorts.
    menuOn("a1.png");
    EXPECT_EQ(GlobalObjects::shared().isFromLibraryViewAllFilesFolder, QStringLiteral("ViewAll"));
    EXPECT_EQ(GlobalObjects::shared().moveFilesorFolderPath, url(QStringLiteral("a1.png")));
    ASSERT_TRUE(QFile::rename(root + QStringLiteral("/a1.png"), root + QStringLiteral("/zebra.png")));
    // The new URL must be in place before the reload is announced, as the page takes the entry's
    // new name from it.
    GlobalObjects::shared().localDriveEditedPath = url(QStringLiteral("zebra.png"));
    editReloadAfter("editReloadCollectionView");
    // "zebra.png" sorts after File10.png, so the entry moves from the first place to the last.
    EXPECT_TRUE(waitForNames(page, {"clip.MOV", "doc.pdf", "File2.png", "File10.png", "zebra.png"}));

    // Delete: the entry goes once it has left the disk; a delete that failed leaves it.
    menuOn("clip.MOV");
    // Nothing was deleted from disk here, which is how a failed delete looks to the page; clip.MOV
    // therefore stays.
    editReloadAfter("reloadCollectionViewForDeleteOperation");
    EXPECT_TRUE(waitForNames(page, {"clip.MOV", "doc.pdf", "File2.png", "File10.png", "zebra.png"}));
    // This file was removed from disk in the first step but stayed in the list. Now that the
    // popover is the page's own, the same notification drops it.
    menuOn("doc.pdf");
    editReloadAfter("reloadCollectionViewForDeleteOperation");
    EXPECT_TRUE(waitForNames(page, {"clip.MOV", "File2.png", "File10.png", "zebra.png"}));

    // Move from the Recent page: the entry goes; moved where it already was (the library's root folder) it stays.
    menuOn("File2.png");
    GlobalObjects::shared().moveSelectedForRootFolder = true;
    editReloadAfter("reloadCollectionView");
    EXPECT_TRUE(waitForNames(page, {"clip.MOV", "File2.png", "File10.png", "zebra.png"}));
    // The flag is put back before the next move, or that one too would be taken as a move to where
    // the file already is.
    GlobalObjects::shared().moveSelectedForRootFolder = false;
    menuOn("File2.png");
    moveAway("File2.png");
    editReloadAfter("reloadCollectionView");
    EXPECT_TRUE(waitForNames(page, {"clip.MOV", "File10.png", "zebra.png"}));

    // A header's "View all" drops a moved entry as well: no stale card stays behind.
    GlobalObjects::shared().tappedBtnAtSectionHeader = 1;
    menuOn("File10.png");
    moveAway("File10.png");
    editReloadAfter("reloadCollectionView");
    EXPECT_TRUE(waitForNames(page, {"clip.MOV", "zebra.png"}));

    // An edit popover opened past the end leaves the remembered entry but still names the page.
    GlobalObjects::shared().isFromLibraryViewAllFilesFolder.clear();
    // Only two entries are left, so index 40 is out of range. The owner was cleared just before,
    // so finding it set again shows that this call wrote it.
    const int remembered = page->moveIndexPath;
    page->enableGestureToDismissPopover(true, nullptr, 40, 0);
    EXPECT_EQ(page->moveIndexPath, remembered);
    EXPECT_EQ(GlobalObjects::shared().isFromLibraryViewAllFilesFolder, QStringLiteral("ViewAll"));
}

TEST_F(LocalViewAll, AFolderDraggedOntoAnotherMovesOnDiskAndLeavesOnlyOnceMoved)
{
    ViewallVC* page = openFolders();
    LibraryCollectionView* grid = page->viewAllCollection();
    ASSERT_EQ(names(page), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(cellNamed(page, QStringLiteral("A"))->libraryItemLabel()->text(), QStringLiteral("A"));
    ASSERT_TRUE(page->canDragItems(grid, IndexPath{0, 0}));

    // Onto itself: refused, nothing moves.
    ASSERT_EQ(page->pasteboardWriterForItemAt(grid, IndexPath{0, 0}), QStringLiteral("A"));
    // The refused drop keeps the record of the dragged folder, and the next drop on index 1 moves
    // A without a new start of the drag.
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 0}));
    // A into B: on disk, then out of the grid.
    EXPECT_TRUE(page->acceptDrop(grid, IndexPath{0, 1}));
    // The page moves the folder after acceptDrop has returned, so the grid is awaited and not read
    // at once.
    EXPECT_TRUE(waitForNames(page, {"B", "C"}));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/B/A/Inner")).isDir());
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/A")));

    // Once the drag ends its record is gone: a later drop has nothing to move.
    page->draggingSessionEnded(grid);
    // Index 1 is C by now, a valid target. The refusal therefore comes from the missing record and
    // not from the place.
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 1}));

    // A move that fails leaves the entry in place: C into B while B already holds a "C".
    folder(QStringLiteral("B/C"));
    // With A gone the list is B, C, so index 1 is C and the target B is index 0.
    ASSERT_EQ(page->pasteboardWriterForItemAt(grid, IndexPath{0, 1}), QStringLiteral("C"));
    // True only says that the move was taken on. It fails afterwards because the name is taken in
    // B, and that shows in the grid and on disk, not in this result.
    EXPECT_TRUE(page->acceptDrop(grid, IndexPath{0, 0}));
    ASSERT_TRUE(waitIdle(page));
    EXPECT_EQ(names(page), (QStringList{"B", "C"}));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/C")).isDir());
}

TEST_F(LocalViewAll, DropsFromElsewhereAndOutsideTheFoldersPageAreRefused)
{
    ViewallVC* page = openFolders();
    LibraryCollectionView* grid = page->viewAllCollection();
    // A drag of A is recorded first, so the page itself would have something to move. If A stays,
    // it is the grid that stopped the drop.
    ASSERT_EQ(page->pasteboardWriterForItemAt(grid, IndexPath{0, 0}), QStringLiteral("A"));
    // A drop that another application started: the grid refuses it before the page hears of it.
    QWidget* content = grid->contentView();
    // The centre of B is in the coordinates of the content widget, which is the one the events are
    // sent to. B would be a valid target, so the place gives no reason to refuse.
    const QPoint onB = grid->item(IndexPath{0, 1})->geometry().center();
    QMimeData mime;
    mime.setText(QStringLiteral("A"));
    // Events built by hand, with no drag running in this process, have no source widget. That is
    // how Qt presents a drag that came from another application.
    QDragEnterEvent enter(onB, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Sent although the enter event was refused, because the drop has to be turned away by itself
    // too and not only by way of the enter.
    QDropEvent drop(QPointF(onB), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &drop);
    EXPECT_FALSE(drop.isAccepted());
    waitIdle(page);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/A")).isDir());
    EXPECT_EQ(names(page), (QStringList{"A", "B", "C"}));

    // On the Files page nothing can be dragged or dropped.
    window.reset();
    page = openFiles();
    // The old grid went with the old window, so the pointer is fetched again from the new page.
    grid = page->viewAllCollection();
    EXPECT_FALSE(page->canDragItems(grid, IndexPath{0, 0}));
    // An empty result means that no drag starts. The drop below it is refused independently, so
    // both ends of the operation are closed on this page.
    EXPECT_FALSE(page->pasteboardWriterForItemAt(grid, IndexPath{0, 0}).has_value());
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 0}));
}

TEST_F(LocalViewAll, ClicksOpenFilesInAFileSectionAndFoldersOverTheGrid)
{
    ViewallVC* page = openFiles();
    cellNamed(page, QStringLiteral("a1.png"))->clickGestureAction();
    // The list must hold exactly the clicked picture, though the page shows two more.
    EXPECT_TRUE(TestEnvironment::waitFor(
        [this] { return GlobalVariables::sharedDisplayItems() == QVariantList{url(QStringLiteral("a1.png"))}; }));
    // A movie opens from its play button only; the click records it as quick access.
    cellNamed(page, QStringLiteral("clip.MOV"))->clickGestureAction();
    // Reads back the rows marked for quick access, to see what the click on the movie stored.
    const QList<Files> quick = FilesManagedObject::shared().fetchFiles(kEmail, false, FilesManagedObject::kNotRequired,
                                                                       true, false);
    QStringList quickPaths;
    for (const Files& row : quick)
        quickPaths << row.identifier;
    // Tests for the movie's path alone, since the earlier click on a1.png may have left a row of
    // its own.
    EXPECT_TRUE(quickPaths.contains(root + QStringLiteral("/clip.MOV")));
    EXPECT_FALSE(cellNamed(page, QStringLiteral("clip.MOV"))->playBtn()->isHidden());
    EXPECT_TRUE(cellNamed(page, QStringLiteral("a1.png"))->playBtn()->isHidden());

    // A star writes the favourite and the stars' list.
    cellNamed(page, QStringLiteral("doc.pdf"))->favoritebtnAction();
    EXPECT_EQ(page->viewAllFavoriteDataSource, QVariantList{root + QStringLiteral("/doc.pdf")});
    // The same action works as a switch: the second call takes the path out again.
    cellNamed(page, QStringLiteral("doc.pdf"))->favoritebtnAction();
    EXPECT_TRUE(page->viewAllFavoriteDataSource.isEmpty());

    // Two files selected for upload: the shared bar counts them; the last deselection removes it.
    cellNamed(page, QStringLiteral("a1.png"))->synDriveSelectionBtnAction();
    cellNamed(page, QStringLiteral("doc.pdf"))->synDriveSelectionBtnAction();
    auto* bar = qobject_cast<BottomBarView*>(page->bottomBarView.data());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([bar] { return bar->numberLbl()->text() == QStringLiteral("2"); }));
    EXPECT_TRUE(bar->isVisible());
    cellNamed(page, QStringLiteral("a1.png"))->synDriveSelectionBtnAction();
    cellNamed(page, QStringLiteral("doc.pdf"))->synDriveSelectionBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([bar] { return !bar->isVisible(); }));

    // On the Folders page a click opens the folder in a folder view over the page; its back button closes it and
    // the page's grid is the current one again.
    window.reset();
    page = openFolders();
    cellNamed(page, QStringLiteral("A"))->clickGestureAction();
    ASSERT_TRUE(TestEnvironment::waitFor([page] { return !page->filesFolderVC.isNull(); }));
    // Guarded, because the folder view deletes itself on Back while the page lives on.
    QPointer<FilesFolderVC> over = page->filesFolderVC;
    EXPECT_EQ(over->parentWidget(), page);
    EXPECT_EQ(over->localDriveFolderPath, url(QStringLiteral("A")));
    ASSERT_TRUE(TestEnvironment::waitFor([over] { return over->headerTitle()->text() == QStringLiteral("A"); }));
    over->backbtn()->click();
    EXPECT_TRUE(TestEnvironment::waitFor([over] { return over.isNull(); }));
    // Opening the folder made the inner view's grid the current one. Closing it has to give the
    // page's grid back, or later actions would go to a grid that no longer exists.
    EXPECT_EQ(GlobalObjects::shared().selectedCollectionView.data(), page->viewAllCollection());
}
}

namespace {
TEST_F(LocalViewAll, PicturesDocumentsAndMoviesOpenInTheirViewers)
{
    // Guarded pointers, because a viewer can be gone before the test ends; the entry then turns
    // null.
    QList<QPointer<QWidget>> made;
    // Notes each screen that a factory makes and passes it on unchanged, so the page works with
    // the real viewer while the test can look inside it.
    const auto record = [&made](QWidget* screen) {
        made << screen;
        return screen;
    };
    auto& coordinator = Coordinator::shared();
    // The screens are registered under their storyboard and identifier before the page is opened;
    // the clicks below then create viewers through these factories.
    coordinator.registerScreen(QStringLiteral("Main"), QStringLiteral("PlayerVC"), [record] {
        return record(new PlayerVC(GlobalVariables::interfaceFlags()));
    });
    coordinator.registerScreen(QStringLiteral("Main"), QStringLiteral("DisplayLibraryItemVC"), [record] {
        return record(new DisplayLibraryItemVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags()));
    });
    coordinator.registerScreen(QStringLiteral("FileViewer"), QStringLiteral("FileViewerController"),
                               [record] { return record(new FileViewerController); });
    // The count is the running total and not the number of new screens: 1 after the picture, 2
    // after the PDF, 3 after the movie. If the total is not reached the result is null, and the
    // check after the cast fails.
    const auto lastMade = [&made](int count) {
        return TestEnvironment::waitFor([&made, count] { return made.size() == count; }) ? made.last().data() : nullptr;
    };
    ViewallVC* page = openFiles();

    cellNamed(page, QStringLiteral("a1.png"))->clickGestureAction();
    auto* image = qobject_cast<DisplayLibraryItemVC*>(lastMade(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->displayItemFrom, QStringLiteral("My Drive"));
    // Only the clicked picture is handed to the viewer, not the section's other pictures,
    // File10.png and File2.png.
    EXPECT_EQ(image->displayItemDataSource, QVariantList{url(QStringLiteral("a1.png"))});

    cellNamed(page, QStringLiteral("doc.pdf"))->clickGestureAction();
    auto* pdf = qobject_cast<FileViewerController*>(lastMade(2));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->pdfURL, url(QStringLiteral("doc.pdf")));

    // The play action is used here because a plain click on a movie creates no viewer.
    cellNamed(page, QStringLiteral("clip.MOV"))->playBtnAction();
    auto* player = qobject_cast<PlayerVC*>(lastMade(3));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playerURL, url(QStringLiteral("clip.MOV")));
    // The viewers are not children of the page, so the test deletes them itself. Deleting null
    // does nothing, so one that has already gone is no problem.
    for (const QPointer<QWidget>& each : made)
        delete each.data();
}
}
