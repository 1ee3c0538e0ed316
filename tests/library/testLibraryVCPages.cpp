/*
 * Drives the library tab over a real folder tree on disk: a test opens the tab, clicks a section
 * button or calls an item handler, then compares the tab's lists, labels and visible views with
 * what the tree holds. Page changes finish some time after the click, so results are read only
 * after waiting for the tag, the highlight and the views to agree. The page, the drive, the edit
 * origin and the selection live in the shared GlobalObjects, which the tests both read and set.
 * The coordinator and the alert display are process-wide too, so the fixture installs its own
 * before a test and clears them afterwards.
 */
#include "LibraryTabFixture.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"

#include "cloud/DriveOptionController.h"
#include "files/FilePopover.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "player/PlayerVC.h"
#include "viewers/FilesFolderVC.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/FakeAlertDisplay.h"

namespace {
// The library tree the page tests share: a folder with a picture inside, a picture, a PDF and a movie at the
// root, and a text file the library never shows.
class LibraryPagesTest : public LibraryVCTest {
protected:
    // The tree is on disk before a test calls open(), so the tab's first load already finds it.
    void SetUp() override
    {
        LibraryVCTest::SetUp();
        folder(QStringLiteral("Lessons"));
        file(QStringLiteral("Lessons/inside.png"));
        file(QStringLiteral("a.png"));
        file(QStringLiteral("b.pdf"));
        file(QStringLiteral("c.mov"));
        file(QStringLiteral("notes.txt"));
        // Starting from an empty coordinator means just the screens registered here, or later by a
        // test, can be opened.
        Coordinator::resetShared();
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("FilesFolderVC"), [] {
            return new FilesFolderVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        // The shared display points at a member of this fixture, so it has to be cleared before
        // the fixture is destroyed.
        AlertDisplay::setShared(&alerts);
    }
    void TearDown() override
    {
        // The window goes first, while the alert display and the coordinator its tab may still use
        // are in place.
        window.reset();
        AlertDisplay::setShared(nullptr);
        Alert::resetShared();
        Coordinator::resetShared();
        LibraryVCTest::TearDown();
    }

    // Waits for the page of tag to be loaded and shown.
    bool waitForPage(int tag)
    {
        const QList<QPushButton*> buttons{tab->viewAllBtn(), tab->foldersBtn(), tab->filesBtn(), tab->recentBtn(),
                                          tab->favoriteBtn()};
        // Tags count from 1 and the list from 0, so tag 2 gives foldersBtn. A tag outside 1 to 5
        // gives null instead of an out-of-range access.
        QPushButton* marked = buttons.value(tag - 1);
        // All the conditions must hold at the same moment. The tag alone doesn't prove that the
        // page is ready: the loading mask may still cover it, or the highlight may still be on the
        // previous button.
        const bool shown = TestEnvironment::waitFor([this, tag, marked] {
            return GlobalObjects::shared().tappedBtnAtSectionHeader == tag && !tab->maskView()->isVisible()
                && tab->highlightedSectionButton() == marked
                && (tab->viewAllView()->isVisible() || tab->libraryCollectionView()->isVisible());
        });
        // The predicate never holds, so this is a plain pause that lets late work from the page
        // change finish before the caller reads anything. The answer returned is the one found
        // before the pause.
        TestEnvironment::waitFor([] { return false; }, 120);
        return shown;
    }
    // Null when the page is missing or is another kind of widget, so callers check it before use.
    ViewallVC* viewAll() const { return qobject_cast<ViewallVC*>(tab->viewAllPage()); }
    // Reduces file URLs and plain path strings alike to their last part, so lists of either kind
    // can be compared by name. The sort is case sensitive and puts capitals first: "Lessons" comes
    // before "a.png", and expected lists must be written in that order.
    static QStringList sortedNames(const QVariantList& entries)
    {
        QStringList out;
        for (const QVariant& entry : entries)
            out << (entry.typeId() == QMetaType::QUrl ? entry.toUrl().fileName() : entry.toString().section(u'/', -1));
        out.sort();
        return out;
    }
    // Writes the favourite straight into the store for kEmail without going through the tab, so it
    // has to run before the page that shows it is loaded.
    void star(const QString& relative)
    {
        const QString path = root + u'/' + relative;
        const QDateTime now = QDateTime::currentDateTime();
        FilesManagedObject::shared().favoriteEntity(now, "My Drive", path, true, now, path, kEmail, path,
                                                    QFileInfo(path).suffix(), QFileInfo(path).fileName());
    }

    FakeAlertDisplay alerts;
};

// One row of the table: which button to click and what must be on screen once its page has loaded.
struct PageCase {
    const char* name;
    // A pointer to the accessor, not a button, because the rows are built before any library
    // exists. The test applies it to the library it opened.
    QPushButton* (LibraryVC::*button)() const;
    // The number waitForPage() expects in tappedBtnAtSectionHeader.
    int tag;
    const char* title;
    // True when the entries appear in the separate view-all page, false when they appear in the
    // tab's own grid. The test expects exactly one of the two to be visible.
    bool inViewAllPage;
    // Must be in the order sortedNames() produces, since the lists are compared element by
    // element.
    QStringList entries;
};

// With a folder and a picture starred for the Favorite page.
class SectionPages : public LibraryPagesTest, public ::testing::WithParamInterface<PageCase> {
protected:
    // The stars are stored before open(), so the tab under test never sees the store without them.
    void SetUp() override
    {
        LibraryPagesTest::SetUp();
        star(QStringLiteral("Lessons"));
        star(QStringLiteral("a.png"));
    }
};

// Runs once for each row. It leaves the home grid with an upload selection pending, checks the
// page reached, then returns with View all and checks that the home grid is complete again.
TEST_P(SectionPages, ShowTheirEntriesUnderTheirTitleAndLeaveTheHomeGrid)
{
    const PageCase& page = GetParam();
    LibraryVC& library = open();
    // A page change drops the upload selection and its bar.
    LibraryItem* first = library.libraryCollectionView()->item(IndexPath{1, 0});
    ASSERT_NE(first, nullptr);
    first->synDriveSelectionBtnAction();
    // Without this wait the later check for an empty selection would also pass if nothing had ever
    // been selected.
    ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalObjects::shared().uploadDriveDataSource.isEmpty(); }));

    (library.*page.button)()->click();
    ASSERT_TRUE(waitForPage(page.tag));
    EXPECT_TRUE(GlobalObjects::shared().uploadDriveDataSource.isEmpty());
    // The bar may not exist at all or may exist hidden; both count as gone.
    EXPECT_FALSE(library.bottomBarView && library.bottomBarView->isVisible());
    EXPECT_EQ(library.highlightedSectionButton(), (library.*page.button)());
    EXPECT_EQ(library.libraryLbl()->text(), QString::fromLatin1(page.title));
    EXPECT_EQ(library.viewAllView()->isVisible(), page.inViewAllPage);
    EXPECT_EQ(library.libraryCollectionView()->isVisible(), !page.inViewAllPage);
    if (page.inViewAllPage) {
        EXPECT_EQ(sortedNames(GlobalObjects::shared().viewAllDataSource), page.entries);
        ViewallVC* grid = viewAll();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->headerlabel()->text(), GlobalObjects::shared().header);
        // The grid is polled for its item count because it may fill later than the data source
        // checked above.
        EXPECT_TRUE(TestEnvironment::waitFor(
            [grid, &page] { return grid->viewAllCollection()->numberOfItems(0) == page.entries.size(); }));
    } else {
        // The Favorite page shows the starred entries in the home grid's Folders and Files sections.
        EXPECT_EQ(sortedNames(library.folders + library.files), page.entries);
        // Compares the whole list, so an extra section or a different order fails as well.
        EXPECT_EQ(library.headerSection, (QList<SectionHeader>{SectionHeader::folders, SectionHeader::files}));
    }

    // View all brings the home grid back with the drive loaded again.
    library.viewAllBtn()->click();
    ASSERT_TRUE(waitForPage(1));
    EXPECT_TRUE(library.libraryCollectionView()->isVisible());
    EXPECT_FALSE(library.viewAllView()->isVisible());
    EXPECT_EQ(library.highlightedSectionButton(), library.viewAllBtn());
    EXPECT_EQ(library.libraryLbl()->text(), QStringLiteral("Library"));
    // After the Favorite page the list held just a.png, so finding three names shows that the root
    // was read again. The picture inside Lessons and the text file must stay out.
    EXPECT_EQ(sortedNames(library.files), (QStringList{"a.png", "b.pdf", "c.mov"}));
}

// The last argument names each run after its row, giving for example
// "LocalDrive/SectionPages.ShowTheirEntriesUnderTheirTitleAndLeaveTheHomeGrid/Recent". The name
// must be unique and made of letters, digits or underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(
    LocalDrive, SectionPages,
    ::testing::Values(PageCase{"Folders", &LibraryVC::foldersBtn, 2, "Folders", true, {"Lessons"}},
                      PageCase{"Files", &LibraryVC::filesBtn, 3, "Files", true, {"a.png", "b.pdf", "c.mov"}},
                      // Recent walks the whole tree.
                      PageCase{"Recent", &LibraryVC::recentBtn, 4, "Recent", true,
                               {"a.png", "b.pdf", "c.mov", "inside.png"}},
                      PageCase{"Favorite", &LibraryVC::favoriteBtn, 5, "Favorites", false, {"Lessons", "a.png"}}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// This fixture stars nothing, so the page opens on an empty store.
TEST_F(LibraryPagesTest, TheFavoritePageWithoutFavouritesIsEmpty)
{
    LibraryVC& library = open();
    library.favoriteBtn()->click();
    ASSERT_TRUE(waitForPage(5));
    EXPECT_TRUE(library.files.isEmpty());
    EXPECT_TRUE(library.folders.isEmpty());
    EXPECT_TRUE(library.favoriteDataSource.isEmpty());
    // An empty page has no sections at all, not two sections without items.
    EXPECT_EQ(library.libraryCollectionView()->numberOfSections(), 0);
}

TEST_F(LibraryPagesTest, AFolderOpensOverTheGridAndClosingItReopensThePageOnScreen)
{
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    // The section number is looked up because it depends on which sections the grid shows. It is
    // -1 when there is no Folders section, which the next line catches before it is used as an
    // index.
    const int folders = int(library.headerSection.indexOf(SectionHeader::folders));
    ASSERT_GE(folders, 0);
    // IndexPath takes the section first and the item second, while entryAt() takes the item first.
    library.didSelectedItem(grid, IndexPath{folders, 0}, library.entryAt(grid, 0, folders));
    ASSERT_TRUE(TestEnvironment::waitFor([&library] { return library.filesFolderVC && library.filesFolderVC->isVisible(); }));
    auto* view = qobject_cast<FilesFolderVC*>(library.filesFolderVC.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), library.collectionView());
    EXPECT_EQ(view->localDriveFolderPath, url(QStringLiteral("Lessons")));
    // Lessons holds just inside.png, so one item means that the folder's contents were loaded and
    // not the root's.
    EXPECT_TRUE(TestEnvironment::waitFor([view] { return view->filesFolderCollectionView()->numberOfItems(0) == 1; }));
    EXPECT_FALSE(library.syncView()->isVisible());

    // Its back button closes it; the home page (tag 1) opens again.
    view->backbtn()->click();
    // The tab's pointer to the folder view must become null; a view that was merely hidden would
    // not satisfy this.
    ASSERT_TRUE(TestEnvironment::waitFor([&library] { return !library.filesFolderVC; }));
    ASSERT_TRUE(waitForPage(1));
    EXPECT_TRUE(library.syncView()->isVisible());
    EXPECT_EQ(GlobalObjects::shared().selectedCollectionView.data(), grid);

    // With the Folders page on screen the Folders page opens again.
    GlobalObjects::shared().tappedBtnAtSectionHeader = 2;
    // The tag set above is what selects the page: with 2 in place this call must reopen Folders,
    // although the Folders button was never clicked in this test.
    library.getSelectedCollectionView();
    ASSERT_TRUE(waitForPage(2));
    EXPECT_TRUE(library.viewAllView()->isVisible());
    EXPECT_EQ(GlobalObjects::shared().header, QStringLiteral("Folders"));
}

// Enters sync mode, then tries to leave it twice through the Recent button, answering the question
// with Cancel and then with YES.
TEST_F(LibraryPagesTest, TheSyncPageListsTheLocalFilesAndAskedToLeaveStaysUntilYes)
{
    LibraryVC& library = open();
    library.syncDriveBtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([&library] { return library.viewAllView()->isVisible(); }));
    // The same pause as in waitForPage(), which isn't used here because the sync page is not one
    // of the five section pages.
    TestEnvironment::waitFor([] { return false; }, 120);
    EXPECT_TRUE(library.syncDrive);
    EXPECT_TRUE(GlobalObjects::shared().syncDrive);
    EXPECT_EQ(GlobalObjects::shared().header, QStringLiteral("Sync to GoogleDrive"));
    EXPECT_EQ(sortedNames(GlobalObjects::shared().viewAllDataSource), (QStringList{"a.png", "b.pdf", "c.mov"}));
    ASSERT_NE(viewAll(), nullptr);
    EXPECT_EQ(viewAll()->headerlabel()->text(), QStringLiteral("Sync to GoogleDrive"));

    // Cancel keeps the sync page.
    alerts.script({1});
    library.recentBtn()->click();
    // The fake display records each alert it is asked to show, so the size of its list tells when
    // the question has been asked.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.shown.size() == 1; }));
    EXPECT_EQ(alerts.shown[0].panel.messageText, QStringLiteral(" Exit from Sync?"));
    // A scripted answer is an index into this list: the 1 above stands for Cancel, the 0 below for
    // YES.
    EXPECT_EQ(alerts.shown[0].panel.buttons, (QStringList{"YES", "Cancel"}));
    // Cancel produces no change to wait for, so the test gives an unwanted exit time to happen
    // before checking that sync mode is still on.
    TestEnvironment::waitFor([] { return false; }, 80);
    EXPECT_TRUE(library.syncDrive);

    // YES leaves it for the home page of the drive on screen.
    alerts.script({0});
    library.recentBtn()->click();
    // The record still holds the first alert, so the second question brings the size to 2.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return alerts.shown.size() == 2; }));
    // The click was on Recent, yet the page that opens is home, tag 1, and not tag 4.
    ASSERT_TRUE(waitForPage(1));
    EXPECT_FALSE(library.syncDrive);
    EXPECT_FALSE(GlobalObjects::shared().syncDrive);
    EXPECT_TRUE(library.libraryCollectionView()->isVisible());
    EXPECT_EQ(sortedNames(library.files), (QStringList{"a.png", "b.pdf", "c.mov"}));
}

// Opens the popover with its button, then makes the choice by calling the option's action
// directly, and follows the result through the shared drive name to the label.
TEST_F(LibraryPagesTest, TheDriveButtonOpensTheDrivePopoverWhoseChoiceSwitchesTheDrive)
{
    LibraryVC& library = open();
    library.driveBtn()->click();
    ASSERT_TRUE(TestEnvironment::waitFor([&library] { return library.driveOptionPopover(); }));
    auto* popover = qobject_cast<FilePopover*>(library.driveOptionPopover());
    ASSERT_NE(popover, nullptr);
    auto* options = qobject_cast<DriveOptionController*>(popover->content());
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(popover->isVisible());

    options->gDriveCheckBoxAction();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalObjects::shared().userSelectedDrive == "G Drive"; }));
    // The popover may be destroyed or just hidden once a drive is chosen; either counts as closed.
    EXPECT_TRUE(TestEnvironment::waitFor([&library] {
        return !library.driveOptionPopover() || !library.driveOptionPopover()->isVisible();
    }));
    EXPECT_EQ(library.driveLbl()->text(), QStringLiteral("G Drive"));
}

TEST_F(LibraryPagesTest, MoveModeSwitchesWithItsButton)
{
    LibraryVC& library = open();
    ASSERT_TRUE(library.moveBtn()->isVisible());
    library.moveBtn()->click();
    // Checked right after the click, with no wait, so the mode has to switch inside the click
    // handler itself.
    EXPECT_TRUE(GlobalObjects::shared().moveFilesFolder);
    EXPECT_EQ(library.moveLbl()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(library.moveBtn()->text(), QStringLiteral("Cancel"));
    library.moveBtn()->click();
    EXPECT_FALSE(GlobalObjects::shared().moveFilesFolder);
    EXPECT_EQ(library.moveBtn()->text(), QStringLiteral("Move"));
    // A page resets it.
    library.moveBtn()->click();
    // Move mode is switched on just before this click, so finding it off afterwards is the work of
    // the page change.
    library.filesBtn()->click();
    ASSERT_TRUE(waitForPage(3));
    EXPECT_FALSE(GlobalObjects::shared().moveFilesFolder);
    EXPECT_EQ(library.moveBtn()->text(), QStringLiteral("Move"));
}

// Posts the notifications that follow an edit and checks the lists after each. The steps build on
// one another: names renamed or removed earlier stay so, and the shared values set early are still
// in force later.
TEST_F(LibraryPagesTest, EditsStartedInTheTabCorrectItsListsAndOthersLeaveThemAlone)
{
    LibraryVC& library = open();
    auto& shared = GlobalObjects::shared();
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    ASSERT_GE(files, 0);

    // A rename from the view-all page is not the tab's.
    library.editedEntry = url(QStringLiteral("a.png"));
    // This value says where the edit began. With "ViewAll" the tab must ignore the notification,
    // and with "Library", set further down, it must act on it.
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("ViewAll");
    shared.localDriveEditedPath = url(QStringLiteral("renamed.png"));
    NotificationCenter::shared().post(QStringLiteral("editReloadCollectionView"));
    // An ignored notification leaves nothing to wait for, so a fixed pause gives a wrong update
    // time to show itself.
    TestEnvironment::waitFor([] { return false; }, 60);
    EXPECT_EQ(sortedNames(library.files), (QStringList{"a.png", "b.pdf", "c.mov"}));

    // On "One Drive" a rename only closes the edit menus.
    QStringList posted;
    QObject context;
    NotificationCenter::shared().addObserver(QStringLiteral("FileFolderMenuOptionsDismissNotification"), &context,
                                             [&posted](const Notification& n) { posted << n.name; });
    shared.isFromLibraryViewAllFilesFolder = QStringLiteral("Library");
    shared.userSelectedDrive = QStringLiteral("One Drive");
    NotificationCenter::shared().post(QStringLiteral("editReloadCollectionView"));
    TestEnvironment::waitFor([] { return false; }, 60);
    // One dismissal shows that the notification was handled, while the unchanged list shows that
    // the entry was not replaced.
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(sortedNames(library.files), (QStringList{"a.png", "b.pdf", "c.mov"}));

    // A local rename replaces the entry by its new location.
    shared.userSelectedDrive = QStringLiteral("My Drive");
    // editedEntry still names a.png and localDriveEditedPath still names renamed.png from the
    // first step. The file is moved first so that the new location exists when the tab handles the
    // post.
    QFile::rename(root + QStringLiteral("/a.png"), root + QStringLiteral("/renamed.png"));
    NotificationCenter::shared().post(QStringLiteral("editReloadCollectionView"));
    // There is no wait here or after the posts below, so the lists must be up to date by the time
    // post() returns.
    EXPECT_EQ(sortedNames(library.files), (QStringList{"b.pdf", "c.mov", "renamed.png"}));

    // A deletion or move removes the entry the edit menu named once it has left the disk: one still there (the
    // delete failed, the move went where it was) stays.
    library.editedEntry = url(QStringLiteral("b.pdf"));
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionViewForDeleteOperation"));
    // b.pdf is still on disk at this point, so all three entries stay.
    EXPECT_EQ(library.files.size(), 3);
    QFile::remove(root + QStringLiteral("/b.pdf"));
    library.editedEntry = url(QStringLiteral("b.pdf"));
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionViewForDeleteOperation"));
    EXPECT_EQ(sortedNames(library.files), (QStringList{"c.mov", "renamed.png"}));
    // An entry in none of the lists changes nothing.
    library.editedEntry = url(QStringLiteral("elsewhere.png"));
    NotificationCenter::shared().post(QStringLiteral("reloadCollectionView"));
    EXPECT_EQ(library.files.size(), 2);

    // The selection bar's deletion drops the deleted paths; any other object is ignored.
    NotificationCenter::shared().post(QStringLiteral("DeleteChosenFile"), QStringLiteral("c.mov"));
    EXPECT_EQ(library.files.size(), 2);
    // The object must be a list of full paths. The bare string posted above names the same file
    // but has the wrong type and form, so it removed nothing.
    NotificationCenter::shared().post(QStringLiteral("DeleteChosenFile"),
                                      QStringList{root + QStringLiteral("/c.mov")});
    EXPECT_EQ(sortedNames(library.files), (QStringList{"renamed.png"}));
}

// Records what the tab asks of its pages, so the Drive's web pages open without the web engine.
class RecordingPages : public LibraryPages {
public:
    QStringList webPages;
    QWidget* makeViewAllPage(QWidget* container) override { return new QWidget(container); }
    void openFolder(QWidget*, const QVariant&, std::function<void(QWidget*)>, std::function<void()>) override {}
    void presentWebPage(QWidget*, const QString& link, std::function<void()> closed) override
    {
        // The link is noted first and the page then counts as closed at once, so the tab isn't
        // left waiting for a page that nobody will close.
        webPages << link;
        if (closed)
            closed();
    }
};

// Builds a Drive entry with the keys the tab reads. The id and the web link are derived from the
// name, so "Clip.mp4" has the id "Clip.mp4-id" and a link that ends in "Clip.mp4". The extension
// is passed with its dot.
QVariantMap record(const QString& name, const QString& extension)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("fileID"), name + QStringLiteral("-id")},
            {QStringLiteral("fileExtension"), extension},
            {QStringLiteral("thumbnail"), QStringLiteral("https://127.0.0.1/t")},
            {QStringLiteral("weblink"), QStringLiteral("https://127.0.0.1/view/") + name},
            {QStringLiteral("starred"), false},
            {QStringLiteral("createdTime"), QDateTime::currentDateTime()},
            {QStringLiteral("modifiedTime"), QDateTime::currentDateTime()}};
}

// Registers a factory for each viewer that keeps a pointer to what it makes, so the test can tell
// which viewer opened and what it was given.
TEST_F(LibraryPagesTest, ItemsOpenInTheViewerOfTheirKind)
{
    // Guarded pointers turn null when a viewer deletes itself, which keeps the clean-up loop at
    // the end from deleting it twice.
    QList<QPointer<QWidget>> made;
    auto& coordinator = Coordinator::shared();
    coordinator.registerScreen(QStringLiteral("Main"), QStringLiteral("PlayerVC"), [&made] {
        made << new PlayerVC(GlobalVariables::interfaceFlags());
        return made.last().data();
    });
    coordinator.registerScreen(QStringLiteral("Main"), QStringLiteral("DisplayLibraryItemVC"), [&made] {
        made << new DisplayLibraryItemVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        return made.last().data();
    });
    coordinator.registerScreen(QStringLiteral("FileViewer"), QStringLiteral("FileViewerController"), [&made] {
        made << new FileViewerController;
        return made.last().data();
    });
    // The count is the total made so far, not the number for one step: 1 after the picture, 2
    // after the PDF, 3 after the movie. A timeout gives null, which the casts pass on to the
    // assertions.
    const auto lastMade = [&made](int count) {
        return TestEnvironment::waitFor([&made, count] { return made.size() == count; }) ? made.last().data()
                                                                                         : nullptr;
    };
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    const auto at = [&library, files](const char* name) {
        return IndexPath{files, indexOfName(library.files, QString::fromLatin1(name))};
    };

    const auto entry = [&](const IndexPath& path) { return library.entryAt(grid, path.item, path.section); };
    library.didSelectedItem(grid, at("a.png"), entry(at("a.png")));
    auto* image = qobject_cast<DisplayLibraryItemVC*>(lastMade(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->displayItemDataSource, QVariantList{url(QStringLiteral("a.png"))});
    library.didSelectedItem(grid, at("b.pdf"), entry(at("b.pdf")));
    auto* pdf = qobject_cast<FileViewerController*>(lastMade(2));
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->pdfURL, url(QStringLiteral("b.pdf")));
    // A double click on a movie opens nothing; its play button plays it.
    library.didSelectedItem(grid, at("c.mov"), entry(at("c.mov")));
    TestEnvironment::waitFor([] { return false; }, 60);
    // The count is still 2, so the double click made no third viewer.
    EXPECT_EQ(made.size(), 2);
    library.playVideo(at("c.mov").item, files, entry(at("c.mov")));
    auto* player = qobject_cast<PlayerVC*>(lastMade(3));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->playerURL, url(QStringLiteral("c.mov")));
    // Deletes the viewers while the tab and its window still exist.
    for (const QPointer<QWidget>& each : made)
        delete each.data();
}

// The entries are put into the tab by hand, so the choice between opening and ignoring is tested
// without reaching any Drive service.
TEST_F(LibraryPagesTest, DriveMoviesAndDocumentsOpenAsTheirWebPages)
{
    RecordingPages recording;
    // Built here and not with open(), because the tab must be given the recording pages. The
    // layout makes the tab a child of the window, so resetting the window in TearDown() deletes
    // both.
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    tab = new LibraryVC(GlobalObjects::shared(), nullptr, nullptr, &recording);
    layout->addWidget(tab);
    window->show();
    // The first load has to finish before the lists are replaced below, or its result could
    // overwrite them.
    ASSERT_TRUE(waitForLoad());
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    // Folders is section 0 and Files is section 1, which is why the calls below pass 1 for a file.
    tab->headerSection = {SectionHeader::folders, SectionHeader::files};
    tab->folders = {};
    tab->files = {record(QStringLiteral("Clip.mp4"), QStringLiteral(".mp4")),
                  record(QStringLiteral("Sheet.pdf"), QStringLiteral(".pdf")),
                  record(QStringLiteral("Notes.txt"), QStringLiteral(".txt"))};
    LibraryCollectionView* grid = tab->libraryCollectionView();
    // Of the three double clicks just the PDF opens a page: a movie waits for its play button, and
    // the text file opens nothing.
    for (int item = 0; item < 3; ++item)
        tab->didSelectedItem(grid, IndexPath{1, item}, tab->files[item]);
    tab->playVideo(0, 1, tab->files[0]);
    // A folder's play button does nothing.
    tab->playVideo(0, 0, tab->files[0]);
    // Sheet.pdf comes first because the clip opened only when it was played. There are two links
    // in all, so neither the text file nor the play in the folders section added one.
    EXPECT_EQ(recording.webPages, (QStringList{"https://127.0.0.1/view/Sheet.pdf", "https://127.0.0.1/view/Clip.mp4"}));
    EXPECT_EQ(GlobalObjects::shared().selectedCollectionView.data(), grid);
}
}

namespace {
// Checks each click twice, in the store as rows for kEmail and in the tab's own favourite list,
// because the two have to stay in step.
TEST_F(LibraryPagesTest, AStarRecordsTheFavouriteUnderTheSignedInUserAndUnstarringClearsIt)
{
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    const int picture = indexOfName(library.files, QStringLiteral("a.png"));
    ASSERT_GE(picture, 0);
    const QString path = root + QStringLiteral("/a.png");
    // Keeps just the rows marked as favourite, so a row that remains after unstarring does not
    // count.
    const auto favouritePaths = [] {
        QStringList out;
        for (const Files& row :
             FilesManagedObject::shared().fetchFiles(kEmail, false, FilesManagedObject::kNotRequired, false, true))
            if (row.isFavourite)
                out << row.identifier;
        return out;
    };

    // The cell is fetched again for each click and not kept, since the grid may rebuild its cells
    // after a change.
    grid->item(IndexPath{files, picture})->favoritebtnAction();
    EXPECT_EQ(favouritePaths(), QStringList{path});
    // Favourites are held as plain path strings, unlike the local entries of the tab, which are
    // URLs.
    EXPECT_EQ(library.favoriteDataSource, QVariantList{path});
    grid->item(IndexPath{files, picture})->favoritebtnAction();
    EXPECT_TRUE(favouritePaths().isEmpty());
    EXPECT_TRUE(library.favoriteDataSource.isEmpty());

    // On "One Drive" a star changes nothing.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    // Calls the handler directly with the star set. The favourites were empty before, so a single
    // stored row would show up in the check.
    library.getDataSourceAndDriveType(picture, files, true, library.files[picture]);
    EXPECT_TRUE(favouritePaths().isEmpty());
}
}
