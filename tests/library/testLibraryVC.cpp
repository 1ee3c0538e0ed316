/*
 * Puts files on disk and rows in the local store, loads the Library tab over them, and checks the
 * tab's lists, its section grid and the state it shares through GlobalObjects. Content a first
 * load must show is made before open(), because a later change on disk is picked up here through
 * reloadLocalDrive(). Much of the tab's work finishes on later turns of the event loop, so results
 * are polled with waitFor. A waitFor whose condition is constantly false is a plain pause that
 * keeps events running, used before checking that something did not change.
 */
#include "LibraryTabFixture.h"
#include "store/GlobalObjects.h"
#include "support/CaseName.h"

namespace {
TEST_F(LibraryVCTest, ShowsFoldersAndMediaInSectionsOfAtMostFive)
{
    // Both folders exist on disk, but the one with a dot in its name is not expected among the
    // tab's folders.
    folder(QStringLiteral("Lessons"));
    folder(QStringLiteral("2024.06"));
    // The upper-case extension must still count as media. A text file and a name without an
    // extension must both stay out of Files.
    file(QStringLiteral("photo.JPG"));
    file(QStringLiteral("notes.txt"));
    file(QStringLiteral("README"));
    // With photo.JPG these make six media files, one more than a section displays.
    for (const char* name : {"a.png", "b.mov", "c.pdf", "d.jpg", "e.mp4"})
        file(QString::fromLatin1(name));
    LibraryVC& library = open();

    EXPECT_EQ(names(library.folders), QStringList{"Lessons"});
    QStringList shownFiles = names(library.files);
    // The order is not under test here, so the names are sorted before they are compared.
    shownFiles.sort();
    EXPECT_EQ(shownFiles, (QStringList{"a.png", "b.mov", "c.pdf", "d.jpg", "e.mp4", "photo.JPG"}));
    EXPECT_EQ(sectionTitles(), (QStringList{"Folders", "Files"}));
    LibraryCollectionView* grid = library.libraryCollectionView();
    EXPECT_EQ(grid->numberOfItems(0), 1);
    // The tab's list keeps all six files while the grid displays five, and that difference is what
    // brings up the view-all button.
    EXPECT_EQ(grid->numberOfItems(1), 5);
    EXPECT_FALSE(grid->header(0)->viewAllBtn()->isVisibleTo(grid->header(0)));
    EXPECT_TRUE(grid->header(1)->viewAllBtn()->isVisibleTo(grid->header(1)));
    // The button is marked on the main thread's next turns.
    EXPECT_TRUE(TestEnvironment::waitFor([&library] { return library.highlightedSectionButton() == library.viewAllBtn(); }));

    // A section of exactly five has no view-all button.
    QFile::remove(root + QStringLiteral("/photo.JPG"));
    // Five files are left after the removal, which puts the section exactly on the limit instead
    // of above it.
    library.reloadLocalDrive();
    // The result is dropped on purpose: the assertion after it reports a failure with the actual
    // section count.
    TestEnvironment::waitFor([&] { return library.files.size() == 5 && grid->numberOfSections() == 2; });
    ASSERT_EQ(grid->numberOfSections(), 2);
    // Gives late layout work 60 ms, so the button is checked in its settled state.
    TestEnvironment::waitFor([] { return false; }, 60);
    EXPECT_FALSE(grid->header(1)->viewAllBtn()->isVisibleTo(grid->header(1)));

    // The items carry names and the grid is the current one.
    EXPECT_EQ(GlobalObjects::shared().selectedCollectionView.data(), grid);
    // Cell text can arrive after the cell itself, so the label is polled instead of read once.
    EXPECT_TRUE(TestEnvironment::waitFor(
        [grid] { return grid->item(IndexPath{0, 0})->libraryItemLabel()->text() == QStringLiteral("Lessons"); }));
}

// Thirteen candidates compete for twelve places, next to one row without an extension and one
// favourite, neither of which may take a place.
TEST_F(LibraryVCTest, QuickAccessKeepsTheTwelveNewestRowsWithAnExtension)
{
    // Starting a day back keeps even the latest stamp below, one hour after the base, in the past.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 13; ++i) {
        // Names are padded to two digits, q00 to q12, so sorting them as text matches their number
        // order. Each row is a minute newer than the one before: q00 is stamped at the base and
        // q12 720 seconds later.
        const QString path = file(QStringLiteral("q%1.png").arg(i, 2, 10, QLatin1Char('0')));
        FilesManagedObject::shared().qucikAccess(base, "My Drive", path, true, base.addSecs(i * 60), path, kEmail, path,
                                                 ".png", path);
    }
    // This row is the newest of all, yet its extension is empty, so it must be skipped. No file is
    // made for it.
    const QString plain = root + QStringLiteral("/plainrow");
    FilesManagedObject::shared().qucikAccess(base, "My Drive", plain, true, base.addSecs(3600), plain, kEmail, plain,
                                             "", plain);
    const QString starred = file(QStringLiteral("star.png"));
    FilesManagedObject::shared().favoriteEntity(base, "My Drive", starred, true, base, starred, kEmail, starred, ".png",
                                                starred);
    LibraryVC& library = open();
    QStringList expected;
    // Stops at 1 because q00, the oldest of the thirteen, is the one that drops out.
    for (int i = 12; i >= 1; --i)
        expected << QStringLiteral("q%1.png").arg(i, 2, 10, QLatin1Char('0'));
    // Shown by the stored order (date added) after the load; the rows' own order decides who is kept.
    QStringList kept = names(library.quickAccessDataSource);
    kept.sort();
    expected.sort();
    EXPECT_EQ(kept, expected);
    // A favourite is held as its bare path, not as a map of fields.
    EXPECT_TRUE(library.favoriteDataSource.contains(QVariant(starred)));
    // No folder was made, so no Folders section appears between the two.
    EXPECT_EQ(sectionTitles(), (QStringList{"Quick access", "Files"}));
}

TEST_F(LibraryVCTest, AnEmptyLibraryShowsNoSection)
{
    LibraryVC& library = open();
    // The list of sections and the grid must agree: a section without entries is left out, not
    // shown as a bare header.
    EXPECT_TRUE(library.headerSection.isEmpty());
    EXPECT_EQ(library.libraryCollectionView()->numberOfSections(), 0);
}

TEST_F(LibraryVCTest, SortingFollowsTheStoredChoiceAndAChangeSticks)
{
    // Made oldest first: the date order is the reverse.
    for (const char* name : {"File2.png", "b.png", "File10.png"}) {
        file(QString::fromLatin1(name));
        // Spaces the files 20 ms apart so their dates differ and the date order is well defined.
        TestEnvironment::waitFor([] { return false; }, 20);
    }
    // Stored before the tab exists, so the first load already has to use it. The checks below show
    // that 2 means alphabetic.
    Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
    LibraryVC& library = open();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return names(library.files).first() == QStringLiteral("b.png"); }));
    // Case is ignored and digits compare as numbers: b comes before File, and 2 before 10. A plain
    // character comparison would give File10, File2, b.
    EXPECT_EQ(names(library.files), (QStringList{"b.png", "File2.png", "File10.png"}));
    EXPECT_EQ(library.sortMethod, SortMethod::alphabetic);

    // Both sort notifications are recorded, so the comparison with a single name below also proves
    // that the other one was not posted.
    QStringList posted;
    QObject context;
    for (const char* name : {"kSortCollectionElementsOnDateAdded", "kSortCollectionElementsOnAlphabetic"})
        NotificationCenter::shared().addObserver(QString::fromLatin1(name), &context,
                                                 [&posted](const Notification& n) { posted << n.name; });
    Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 1);
    // With 1 stored, the current tag must give newest first, which is the creation order File2, b,
    // File10 reversed. The list is checked without a wait, so the sort has to finish inside this
    // call.
    library.sortFilesFolders(library.currentSortTag());
    EXPECT_EQ(names(library.files), (QStringList{"File10.png", "b.png", "File2.png"}));
    EXPECT_EQ(posted, QStringList{"kSortCollectionElementsOnDateAdded"});

    // A reload keeps the stored choice.
    library.reloadLocalDrive();
    // Three files alone could be the list from before the reload. The hidden mask is the sign that
    // loading has ended.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return library.files.size() == 3 && !library.maskView()->isVisible(); }));
    TestEnvironment::waitFor([] { return false; }, 60);
    EXPECT_EQ(names(library.files), (QStringList{"File10.png", "b.png", "File2.png"}));

    // With the Folders page on screen only the folders are re-sorted.
    GlobalObjects::shared().tappedBtnAtSectionHeader = 2;
    // The tag asks for alphabetic order, as the notification below confirms, yet files keeps its
    // date order because page 2 shows folders.
    library.sortFilesFolders(102);
    EXPECT_EQ(names(library.files), (QStringList{"File10.png", "b.png", "File2.png"}));
    EXPECT_EQ(posted.last(), QStringLiteral("kSortCollectionElementsOnAlphabetic"));
}

TEST_F(LibraryVCTest, AppearingTwiceObservesOnceAndAnswersSearchWithItsEntries)
{
    LibraryVC& library = open();
    // open() has already brought the tab on screen, so this is a second appearance. Without a
    // guard each observer would be registered twice and every post handled twice.
    library.viewWillAppear();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(NotificationCenter::shared().observerCount(QStringLiteral("kSearchLibraryContents")), 1);
    EXPECT_EQ(NotificationCenter::shared().observerCount(QStringLiteral("DisableOrEnableBtnsForUpload")), 1);

    // Starts out invalid, so an empty answer can be told apart from no answer at all.
    QVariant answer;
    QObject context;
    QObject::connect(&library, &LibraryVC::searchDataSourceProvided, &context,
                     [&answer](const QVariantList& dataSource) { answer = dataSource; });
    // The answer is checked right after the post, so the tab has to reply before post() returns.
    NotificationCenter::shared().post(QStringLiteral("kSearchLibraryContents"));
    ASSERT_TRUE(answer.isValid());
    EXPECT_TRUE(answer.toList().isEmpty());

    // Hiding the window must take the observer away, or a tab that is off screen would still
    // answer searches.
    window->hide();
    EXPECT_EQ(NotificationCenter::shared().observerCount(QStringLiteral("kSearchLibraryContents")), 0);
}

// One payload for the upload notification and whether the sort button must be enabled after it.
struct UploadCase {
    QVariant object;
    bool enabled;
};

class UploadControls : public LibraryVCTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadControls, AreEnabledOnlyByANonZeroInteger)
{
    LibraryVC& library = open();
    // Disables the button first, so an enabled button at the end can only come from the payload
    // under test.
    NotificationCenter::shared().post(QStringLiteral("DisableOrEnableBtnsForUpload"), 0);
    NotificationCenter::shared().post(QStringLiteral("DisableOrEnableBtnsForUpload"), GetParam().object);
    EXPECT_EQ(library.sortOptionsBtn()->isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Objects, UploadControls,
                         ::testing::Values(UploadCase{1, true}, UploadCase{0, false}, UploadCase{QVariant(), false},
                                           UploadCase{QStringLiteral("1"), false}),
                         CaseName::by([](const UploadCase& c) {
                             // The type name goes in front of the value so that the integer 1 and
                             // the text 1 get different case names. A missing payload has neither
                             // and is called none.
                             return c.object.isValid() ? QString::fromLatin1(c.object.typeName()) + u' ' + c.object.toString()
                                                       : QStringLiteral("none");
                         }));

TEST_F(LibraryVCTest, GoogleDriveHidesTheFavoritePageAndTheOpenFolderButton)
{
    LibraryVC& library = open();
    EXPECT_TRUE(library.favoriteBtnView()->isVisible());
    EXPECT_TRUE(library.openFileBtn()->isVisible());
    // The sync view leaves 155 at its trailing edge while the open-folder button is shown, and 100
    // once that button is hidden.
    EXPECT_EQ(library.syncViewTrailing(), 155);
    // The shared choice is written first, because the two calls after it bring the tab in line
    // with it.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    library.updateDriveLayout();
    library.configureForSelectedDrive();
    EXPECT_FALSE(library.favoriteBtnView()->isVisible());
    EXPECT_FALSE(library.openFileBtn()->isVisible());
    EXPECT_EQ(library.syncViewTrailing(), 100);
    EXPECT_EQ(library.driveLbl()->text(), QStringLiteral("G Drive"));
}

TEST_F(LibraryVCTest, SelectingFilesPlacesTheSelectionBarAlongTheBottomUntilTheLastIsDeselected)
{
    file(QStringLiteral("a.png"));
    file(QStringLiteral("b.png"));
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    // With no folders on disk, Files is the first section and has index 0.
    ASSERT_EQ(grid->numberOfItems(0), 2);
    LibraryItem* first = grid->item(IndexPath{0, 0});
    LibraryItem* second = grid->item(IndexPath{0, 1});
    // The action is a toggle: the first call on a cell selects it and the second, further down,
    // deselects it.
    first->synDriveSelectionBtnAction();
    second->synDriveSelectionBtnAction();
    auto* bar = qobject_cast<BottomBarView*>(library.bottomBarView.data());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([bar] { return bar->numberLbl()->text() == QStringLiteral("2"); }));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->parentWidget(), window.get());
    // The bar is a child of the window, so the tab's lower edge is mapped into window coordinates
    // and the bar's height of 65 is taken off. With that edge at 800 the bar starts at 735. It
    // spans the window's width, not the tab's.
    EXPECT_EQ(bar->geometry(), QRect(0, library.mapTo(window.get(), QPoint(0, library.height())).y() - 65,
                                     window->width(), 65));
    EXPECT_EQ(bar->numberLbl()->text(), QStringLiteral("2"));
    EXPECT_EQ(GlobalObjects::shared().uploadDriveDataSource.size(), 2);

    first->synDriveSelectionBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([bar] { return bar->numberLbl()->text() == QStringLiteral("1"); }));
    second->synDriveSelectionBtnAction();
    EXPECT_TRUE(TestEnvironment::waitFor([bar] { return !bar->isVisible(); }));
    // The shared upload list has to empty together with the bar, or entries would stay selected
    // with nothing on screen to show it.
    EXPECT_TRUE(GlobalObjects::shared().uploadDriveDataSource.isEmpty());
}

TEST_F(LibraryVCTest, ViewAllOfQuickAccessTitlesThePageAndLeavesTheMoveStateAlone)
{
    const QDateTime t = QDateTime::currentDateTime();
    // Six rows are one more than a section displays, so the header gets the view-all button
    // clicked below.
    for (int i = 0; i < 6; ++i) {
        const QString path = file(QStringLiteral("q%1.png").arg(i));
        FilesManagedObject::shared().qucikAccess(t, "My Drive", path, true, t.addSecs(i), path, kEmail, path, ".png", path);
    }
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    ASSERT_EQ(sectionTitles().first(), QStringLiteral("Quick access"));
    // Set beforehand to show that opening the full list does not end a move in progress.
    GlobalObjects::shared().moveFilesFolder = true;
    grid->header(0)->viewAllBtn()->click();
    EXPECT_EQ(GlobalObjects::shared().header, QStringLiteral("Quick Access"));
    // The page receives all six entries, not just the five the section displayed.
    EXPECT_EQ(GlobalObjects::shared().viewAllDataSource.size(), 6);
    EXPECT_TRUE(GlobalObjects::shared().moveFilesFolder);
    ASSERT_TRUE(TestEnvironment::waitFor([&library] { return library.viewAllView()->isVisible(); }));
    EXPECT_FALSE(grid->isVisible());
    auto* page = qobject_cast<ViewallVC*>(library.viewAllPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(TestEnvironment::waitFor([page] { return page->viewAllCollection()->numberOfItems(0) == 6; }));
    EXPECT_EQ(page->headerlabel()->text(), QStringLiteral("Quick Access"));

    // Folders behaves differently from Quick access: its view-all resets the move flag and the
    // label.
    library.folderViewAllBtnClicked();
    EXPECT_FALSE(GlobalObjects::shared().moveFilesFolder);
    EXPECT_EQ(library.moveLbl()->text(), QStringLiteral("Move"));
}
}

namespace {
TEST_F(LibraryVCTest, AFileDraggedOntoAFolderMovesOnDiskAndLeavesItsSectionOnceMoved)
{
    file(QStringLiteral("a.png"));
    // The inner folder gives A some content, so the end of the test can tell that A was left
    // intact.
    folder(QStringLiteral("A/Inner"));
    folder(QStringLiteral("B"));
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    // Sections are looked up by kind because their index depends on which other sections have
    // entries.
    const int folders = int(library.headerSection.indexOf(SectionHeader::folders));
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    ASSERT_GE(folders, 0);
    ASSERT_GE(files, 0);
    const int picture = indexOfName(library.files, QStringLiteral("a.png"));
    const int a = indexOfName(library.folders, QStringLiteral("A"));
    const int b = indexOfName(library.folders, QStringLiteral("B"));
    ASSERT_GE(picture, 0);
    ASSERT_GE(b, 0);

    // A drop outside the Folders section is refused.
    ASSERT_EQ(library.pasteboardWriterForItemAt(grid, IndexPath{files, picture}), QStringLiteral("a.png"));
    // Asking for the item's pasteboard text is what records the dragged item. acceptDrop is given
    // only the target and relies on that record.
    EXPECT_FALSE(library.acceptDrop(grid, IndexPath{files, picture}));

    // A drop that another application started: the grid refuses it before the tab hears of it.
    QMimeData mime;
    // Carries the same text as the tab's own drag, so the content cannot be the reason for the
    // refusal.
    mime.setText(QStringLiteral("a.png"));
    const QPoint onB = grid->item(IndexPath{folders, b})->geometry().center();
    QDropEvent foreign(QPointF(onB), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event's accepted state can be read on the next line. The
    // record of a.png from the earlier pick-up has to survive this, since the drop onto B below
    // uses it without a new one.
    QCoreApplication::sendEvent(grid->contentView(), &foreign);
    EXPECT_FALSE(foreign.isAccepted());
    TestEnvironment::waitFor([] { return false; }, 50);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/a.png")));

    // Onto folder B: moved on disk, then out of Files.
    EXPECT_TRUE(library.acceptDrop(grid, IndexPath{folders, b}));
    EXPECT_TRUE(TestEnvironment::waitFor([&library] { return indexOfName(library.files, "a.png") < 0; }));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/B/a.png")));

    // A folder onto itself is refused, and once a drag ends its record is gone.
    ASSERT_EQ(library.pasteboardWriterForItemAt(grid, IndexPath{folders, a}), QStringLiteral("A"));
    EXPECT_FALSE(library.acceptDrop(grid, IndexPath{folders, a}));
    library.draggingSessionEnded(grid);
    // B would be a valid target for A, so this refusal can only come from the cleared record.
    EXPECT_FALSE(library.acceptDrop(grid, IndexPath{folders, b}));
    EXPECT_TRUE(QDir(root + QStringLiteral("/A/Inner")).exists());
}
}

namespace {
// Records what the tab asks the file manager to show.
class RecordingRevealer : public FileRevealer {
public:
    // Kept in call order, so a second reveal of the same path still adds an entry.
    QStringList revealed;
    void reveal(const QString& path) override { revealed << path; }
};

TEST_F(LibraryVCTest, TheOpenFolderButtonRevealsTheLibraryFolderMakingItFirstWhenMissing)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // Hides the fixture's member of the same name: this test works on the folder under the home
    // location.
    const QString root = QDir(home).filePath(QStringLiteral("Velmo"));
    // Removed so that the first click has to create the folder before revealing it.
    QDir(root).removeRecursively();
    RecordingRevealer revealer;
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    // Built by hand because the revealer has to be passed to the constructor.
    tab = new LibraryVC(GlobalObjects::shared(), nullptr, &revealer);
    layout->addWidget(tab);
    window->show();
    ASSERT_TRUE(waitForLoad());

    tab->openFileBtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([&revealer] { return !revealer.revealed.isEmpty(); }));
    EXPECT_EQ(revealer.revealed, QStringList{root});
    EXPECT_TRUE(QDir(root + QStringLiteral("/Recording")).exists());
    EXPECT_TRUE(QDir(root + QStringLiteral("/Screens Capture")).exists());
    EXPECT_EQ(GlobalObjects::shared().qorxFolderPath, QUrl::fromLocalFile(root));

    // Present: shown at once.
    tab->openFileBtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([&revealer] { return revealer.revealed.size() == 2; }));
    // The tab keeps a pointer to the revealer, a local of this test, so the window and its tab
    // must go before the function returns.
    window.reset();
}

TEST_F(LibraryVCTest, ChoosingGoogleDriveLandsOnItsHomePageWithoutTheLocalControls)
{
    LibraryVC& library = open();
    // Starts on another page, so the 1 checked below shows that the switch itself went back to the
    // home page.
    GlobalObjects::shared().tappedBtnAtSectionHeader = 3;
    // The drive is switched on the main thread's next turn, and the grid's layout on the turn after.
    library.gDriveSelectionTapped();
    ASSERT_TRUE(TestEnvironment::waitFor([&library] {
        return GlobalObjects::shared().userSelectedDrive == "G Drive" && !library.openFileBtn()->isVisible();
    }));
    EXPECT_EQ(library.driveLbl()->text(), QStringLiteral("G Drive"));
    EXPECT_FALSE(library.favoriteBtnView()->isVisible());
    EXPECT_EQ(GlobalObjects::shared().tappedBtnAtSectionHeader, 1);
    // The way back must restore what the switch hid.
    library.myDriveSelectionTapped();
    ASSERT_TRUE(TestEnvironment::waitFor([&library] {
        return GlobalObjects::shared().userSelectedDrive == "My Drive" && library.openFileBtn()->isVisible();
    }));
    EXPECT_TRUE(library.favoriteBtnView()->isVisible());
}
}
