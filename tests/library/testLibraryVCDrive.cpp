/*
 * Runs the Library tab on Google Drive against a fake server, following it from sign-in through
 * the listings to the sections, pages and previews it shows. SetUp selects the drive and fills the
 * server before any tab exists, since showing the tab starts the load. Tests then act on the tab
 * and compare its lists with the server's files and the requests it recorded. The shared objects,
 * the time scale and the preview fetcher are process-wide, so they are set up and put back around
 * each test.
 */
#include "library/CellConfigure.h"
#include "widgets/Coordinator.h"
#include "library/HeaderView.h"
#include "library/ItemImageView.h"
#include "library/LibraryItem.h"
#include "library/LibraryVC.h"
#include "viewers/LibraryViewerPages.h"
#include "viewers/ViewallVC.h"

#include "cloud/CloudTestFixture.h"
#include "cloud/DataProvider.h"
#include "cloud/DriveTestHelpers.h"
#include "store/StoreFixture.h"

#include "core/GlobalVariables.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/ManagedObjects.h"
#include "widgets/LoaderView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

namespace {
// Keeps one name per record, empty when the field is missing, so an index found in the result is
// also valid in the record list. Several tests rely on this to find an entry.
QStringList entryNames(const QVariantList& records)
{
    QStringList out;
    for (const QVariant& r : records)
        out << r.toMap().value(QStringLiteral("name")).toString();
    return out;
}

// The Library tab on Google Drive, served by the fake Google: two folders at the root, one inside, pictures, a
// movie and a PDF from this week, an older picture, a picture without a preview and a text file.
class LibraryDriveTest : public CloudTest {
protected:
    void SetUp() override
    {
        // The base class goes first because the server used below comes from it.
        CloudTest::SetUp();
        Timing::setScale(0.02);
        GlobalObjects::resetShared();
        NotificationCenter::resetShared();
        // Set after the reset, which would otherwise discard the choice.
        GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
        lessons = server->addFolder(QStringLiteral("Lessons"));
        server->addFolder(QStringLiteral("Trips"));
        // Lies inside Lessons, which separates listings of the root from listings of the whole
        // drive: it belongs in Quick access, Recent and the Files page, but not in the home grid's
        // Files.
        FakeGoogleServer::File inside = media(QStringLiteral("Inside.png"));
        inside.parents = {lessons};
        server->addFile(inside);
        server->addFile(media(QStringLiteral("Board.png")));
        server->addFile(media(QStringLiteral("Clip.mp4"), QStringLiteral("video/mp4")));
        server->addFile(media(QStringLiteral("Worksheet.pdf"), QStringLiteral("application/pdf")));
        FakeGoogleServer::File old = media(QStringLiteral("Old.png"));
        // Thirty days is well outside the week that Quick access and Recent cover. Both dates are
        // moved so that neither makes the file look new.
        old.createdTime = old.modifiedTime = QDateTime::currentDateTimeUtc().addDays(-30);
        server->addFile(old);
        FakeGoogleServer::File noPreview = media(QStringLiteral("NoPreview.png"));
        noPreview.hasThumbnail = false;
        server->addFile(noPreview);
        server->addFile(media(QStringLiteral("Notes.txt"), QStringLiteral("text/plain")));
        // Drive cells fetch their previews through a provider of their own, as the application wires them.
        thumbnails = std::make_unique<DataProvider>();
        // The callback captures this fixture and uses its provider, so TearDown has to remove it
        // before the provider is destroyed.
        CellConfigure::shared().setThumbnailFetch(
            [this](const QString& link, const QString& name, CellConfigure::ThumbnailDone done) {
                thumbnails->downloadThumbnailFromGoogleDrive(link, name, std::move(done));
            });
    }
    void TearDown() override
    {
        // The window takes the tab and its cells with it, so no cell asks for a preview once the
        // fetcher and its provider are gone.
        window.reset();
        CellConfigure::shared().setThumbnailFetch({});
        thumbnails.reset();
        // A shared selection bar can still exist after the window is gone. It is deleted before
        // the reset drops the reference to it.
        if (QObject* bar = GlobalObjects::shared().bottombarSharedView)
            delete bar;
        Timing::setScale(1.0);
        GlobalObjects::resetShared();
        CloudTest::TearDown();
    }

    LibraryVC& open()
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        auto* layout = new QVBoxLayout(window.get());
        // Registered before the tab is built, so the page can be created by name as soon as the
        // tab asks for it.
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("ViewallVC"), [] {
            return new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        tab = new LibraryVC(GlobalObjects::shared(), nullptr, nullptr, &pages);
        layout->addWidget(tab);
        window->show();
        // A fatal assertion cannot be used in a function that returns a value, so a failed load is
        // reported and the test goes on.
        EXPECT_TRUE(waitForSections());
        return *tab;
    }
    // Loaded means that the cover is gone and at least one section exists. A drive with nothing to
    // show would therefore run into the ten-second limit.
    bool waitForSections()
    {
        const bool shown = TestEnvironment::waitFor(
            [this] { return !tab->maskView()->isVisible() && tab->libraryCollectionView()->numberOfSections() > 0; },
            10000);
        // A further 60 ms lets layout and button marking queued by the load finish. The return
        // value is the one from before this pause.
        TestEnvironment::waitFor([] { return false; }, 60);
        return shown;
    }
    // Reads the titles from the headers on screen, so it checks what the grid shows and not just
    // the tab's list of sections.
    QStringList sectionTitles() const
    {
        QStringList out;
        LibraryCollectionView* grid = tab->libraryCollectionView();
        for (int s = 0; s < grid->numberOfSections(); ++s)
            out << grid->header(s)->sectionTitle()->text();
        return out;
    }
    QStringList sorted(QStringList list) const
    {
        list.sort();
        return list;
    }

    // The server's id of the folder, used as a parent and compared with move requests.
    QString lessons;
    LibraryViewerPages pages;
    std::unique_ptr<DataProvider> thumbnails;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout, so it dangles once the window is reset.
    LibraryVC* tab = nullptr;
};

TEST_F(LibraryDriveTest, SignedOutTheTabSignsInAndShowsTheDriveInItsSections)
{
    LibraryVC& library = open();

    // One browser page means the tab asked for consent once, although several listings needed the
    // sign-in.
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(sectionTitles(), (QStringList{"Quick access", "Folders", "Files"}));
    // The app folder is made at the root on the first visit.
    EXPECT_EQ(sorted(entryNames(library.folders)), (QStringList{"Lessons", "Trips", "Velmo"}));
    // Kinds the library does not show stay out; a file without a preview yet is listed.
    EXPECT_EQ(sorted(entryNames(library.files)),
              (QStringList{"Board.png", "Clip.mp4", "NoPreview.png", "Old.png", "Worksheet.pdf"}));
    // Quick access: the week's files with previews from anywhere on the drive, never a folder or an older file.
    EXPECT_EQ(sorted(entryNames(library.quickAccessDataSource)),
              (QStringList{"Board.png", "Clip.mp4", "Inside.png", "Worksheet.pdf"}));
    EXPECT_EQ(library.driveLbl()->text(), QStringLiteral("G Drive"));

    // The Files cells show the Drive's previews, fetched off the main thread.
    LibraryCollectionView* grid = library.libraryCollectionView();
    // Files is the third section in the order checked above, hence index 2.
    ASSERT_EQ(grid->numberOfItems(2), 5);
    // Every cell needs an image, including the one for NoPreview.png, which has no preview on the
    // drive.
    EXPECT_TRUE(TestEnvironment::waitFor([grid] {
        for (int i = 0; i < grid->numberOfItems(2); ++i)
            if (grid->item(IndexPath{2, i})->libraryItemImageView()->image().isNull())
                return false;
        return true;
    }));
    const LibraryItem* movie = nullptr;
    // Found by its label because no sort order is set in this test. The play button marks the
    // movie.
    for (int i = 0; i < grid->numberOfItems(2); ++i)
        if (grid->item(IndexPath{2, i})->libraryItemLabel()->text() == QStringLiteral("Clip.mp4"))
            movie = grid->item(IndexPath{2, i});
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->playBtn()->isHidden());
}

TEST_F(LibraryDriveTest, TheStoredOrderAppliesToTheDriveAndRefreshingListsItAgain)
{
    // Signs in through a separate client and then clears the browser record, so an empty record
    // after open() proves the tab reused that sign-in.
    ASSERT_TRUE(signIn(*makeClient()));
    browser.opened.clear();
    Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
    LibraryVC& library = open();
    EXPECT_TRUE(browser.opened.isEmpty());
    // Compared without sorting, since the stored alphabetic order is what is being tested.
    EXPECT_EQ(entryNames(library.files),
              (QStringList{"Board.png", "Clip.mp4", "NoPreview.png", "Old.png", "Worksheet.pdf"}));
    EXPECT_EQ(entryNames(library.folders), (QStringList{"Lessons", "Trips", "Velmo"}));

    // A file added on the drive shows after the tab's refresh.
    server->addFile(media(QStringLiteral("Added.png")));
    // Forgets the requests of the first load, so the listing found below must come from the
    // refresh.
    server->clearRequests();
    library.syncDriveForLatestChanges();
    ASSERT_TRUE(TestEnvironment::waitFor([&library] { return library.files.size() == 6; }, 10000));
    EXPECT_TRUE(waitForSections());
    // Added.png comes before Board.png, so the refreshed list was sorted again and not just
    // extended at the end.
    EXPECT_EQ(entryNames(library.files).first(), QStringLiteral("Added.png"));
    EXPECT_FALSE(server->requestsTo("GET", QStringLiteral("/drive/v3/files")).isEmpty());
}

// A loader that was never created counts as hidden. Tests therefore first wait until it has been
// shown, or this would be true before loading began.
bool loaderHidden()
{
    ProgressHUD* hud = LoaderView::shared().progressHUD();
    return !hud || !hud->isVisible();
}

// The real loader, counting its showings: a quick failure can show and hide it between two polls.
struct CountingLoader : LoaderView {
    int shown = 0;
    void showLoader(QWidget* view, const QString& title) override
    {
        // Counted before the call is passed on, so a showing is recorded however soon it is hidden
        // again.
        ++shown;
        LoaderView::showLoader(view, title);
    }
};

TEST_F(LibraryDriveTest, FailedListingsHideTheLoaderAndKeepTheGridCovered)
{
    // Outlives the test: hand-offs it queued may still run after it.
    static CountingLoader loader;
    // The static object keeps its count between runs of the test, so it is cleared each time.
    loader.shown = 0;
    LoaderView::setShared(&loader);
    // Puts the normal loader back from a destructor, so it also happens when a fatal assertion
    // leaves the test early.
    struct Restore {
        ~Restore() { LoaderView::setShared(nullptr); }
    } restore;
    ASSERT_TRUE(signIn(*makeClient()));
    // The app-folder lookup fails: no listing follows, and the load ends instead of spinning on.
    server->failNext("GET", QStringLiteral("/drive/v3/files"), 403);
    // Built here instead of with open(), which expects sections to appear.
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    tab = new LibraryVC(GlobalObjects::shared());
    layout->addWidget(tab);
    window->show();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return loader.shown > 0; }));
    EXPECT_TRUE(TestEnvironment::waitFor(loaderHidden, 10000));
    // The cover stays because nothing was listed. Lifting it would make a failed load look like an
    // empty drive.
    EXPECT_TRUE(tab->maskView()->isVisible());
    EXPECT_EQ(tab->libraryCollectionView()->numberOfSections(), 0);

    // A refresh that lists the drive shows it; one whose root listing fails leaves it covered.
    tab->syncDriveForLatestChanges();
    // The injected failure applied to one request, so this refresh gets through and proves that
    // the tab recovers.
    ASSERT_TRUE(waitForSections());
    server->failNext("GET", QStringLiteral("/drive/v3/files"), 403);
    tab->syncDriveForLatestChanges();
    // The cover was lifted by the refresh before, so waiting for it here shows that the new
    // refresh has started before the loader is checked.
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return tab->maskView()->isVisible(); }));
    EXPECT_TRUE(TestEnvironment::waitFor(loaderHidden, 10000));
    // Long enough for a late step of the failed refresh to lift the cover by mistake, which the
    // last check would catch.
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_TRUE(tab->maskView()->isVisible());
}

// The Google consent is refused in the browser, or the user cancels the sign-in: the tab stops loading, says what
// happened when the user did not choose it, and the drive menu and Refresh can be used again.
TEST_F(LibraryDriveTest, ASignInThatDidNotSucceedEndsTheLoadingAndLeavesTheDriveMenuUsable)
{
    static CountingLoader loader;
    LoaderView::setShared(&loader);
    struct Restore {
        ~Restore() { LoaderView::setShared(nullptr); }
    } restore;
    // Both endings run through the same steps: first the server denies consent, then it leaves the
    // request unanswered until the test abandons it.
    for (const bool refused : {true, false}) {
        loader.shown = 0;
        server->consent = refused ? FakeGoogleServer::Consent::deny : FakeGoogleServer::Consent::ignore;
        // Created anew in each round, so its count starts at zero.
        QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("ViewallVC"), [] {
            return new ViewallVC(GlobalObjects::shared(), GlobalVariables::interfaceFlags());
        });
        tab = new LibraryVC(GlobalObjects::shared(), nullptr, nullptr, &pages);
        layout->addWidget(tab);
        window->show();
        ASSERT_TRUE(TestEnvironment::waitFor([] { return loader.shown > 0; }));
        if (!refused) {
            // The sign-in has to be pending before it is abandoned, otherwise there would be
            // nothing to cancel and it could still start afterwards.
            ASSERT_TRUE(TestEnvironment::waitFor([] { return GoogleSignIn::shared().isSigningIn(GoogleSignIn::Service::drive); }));
            GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
        }
        if (refused) {
            EXPECT_TRUE(TestEnvironment::waitFor([&notices] { return notices.count() == 1; }, 10000));
        }
        EXPECT_TRUE(TestEnvironment::waitFor([] { return !GoogleSignIn::shared().isSigningIn(GoogleSignIn::Service::drive); }));
        EXPECT_TRUE(TestEnvironment::waitFor(loaderHidden, 10000)) << (refused ? "refused" : "cancelled");
        // Leaves time for a stray or second notice, so the exact count below means something: one
        // after a refusal, none after a cancel.
        TestEnvironment::waitFor([] { return false; }, 100);
        EXPECT_EQ(notices.count(), refused ? 1 : 0);
        // The menu has to open again, which it would not do if the tab still considered itself
        // busy.
        tab->driveBtn()->click();
        EXPECT_TRUE(TestEnvironment::waitFor([this] { return tab->driveOptionPopover() != nullptr; }));
        if (tab->driveOptionPopover())
            tab->driveOptionPopover()->close();
        // Ends this round's tab before the next one is built, so two tabs never react to the same
        // sign-in.
        window.reset();
    }
}

// The service stops accepting the access token: it is renewed and the tab shows the drive as if nothing happened.
TEST_F(LibraryDriveTest, ATokenTheServiceRefusesIsRenewedAndTheDriveShows)
{
    ASSERT_TRUE(signIn(*makeClient()));
    // Makes the token obtained a line earlier unusable while the account stays signed in.
    server->revokeAccessTokens();
    LibraryVC& library = open();
    EXPECT_EQ(sorted(entryNames(library.files)),
              (QStringList{"Board.png", "Clip.mp4", "NoPreview.png", "Old.png", "Worksheet.pdf"}));
    // The single page is from the explicit sign-in at the start. A second would mean the user was
    // asked again instead of the token being renewed quietly.
    EXPECT_EQ(browser.opened.size(), 1);
}

// Needs no server or window: it hands ready-made records to the method that builds Quick access.
TEST(LibraryDriveQuickAccess, KeepsTwelveRecentFilesWithPreviewsInTheOrderReceived)
{
    GlobalObjects::resetShared();
    LibraryVC library(GlobalObjects::shared());
    QVariantList recent;
    for (int i = 0; i < 20; ++i)
        recent.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("P%1.png").arg(i)},
                                  {QStringLiteral("thumbnail"), QStringLiteral("https://example.org/t%1").arg(i)},
                                  {QStringLiteral("fileExtension"), QStringLiteral(".png")}});
    // The folder sits among the first twelve records and must not use up a place. The result is P0
    // to P11; if it were counted before being dropped, the list would end at P10.
    recent.insert(3, QVariantMap{{QStringLiteral("name"), QStringLiteral("Folder")},
                                 {QStringLiteral("thumbnail"), QStringLiteral("NOT-PRESENT")},
                                 {QStringLiteral("fileExtension"), QStringLiteral("NOT-PRESENT")}});
    library.buildGoogleQuickAccess(recent);
    // Fatal because the loop below indexes twelve entries.
    ASSERT_EQ(library.quickAccessDataSource.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(entryNames(library.quickAccessDataSource)[i], QStringLiteral("P%1.png").arg(i));
}
}

namespace {
TEST_F(LibraryDriveTest, AFileDraggedOntoADriveFolderMovesThereOnceTheDriveConfirms)
{
    LibraryVC& library = open();
    LibraryCollectionView* grid = library.libraryCollectionView();
    // The position among the names is used directly as the item index in the section, so Board.png
    // must be among the cells the grid displays.
    const int board = int(entryNames(library.files).indexOf(QStringLiteral("Board.png")));
    const int folder = int(entryNames(library.folders).indexOf(QStringLiteral("Lessons")));
    ASSERT_GE(board, 0);
    ASSERT_GE(folder, 0);
    const int folders = int(library.headerSection.indexOf(SectionHeader::folders));
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    // Quick access items never move.
    const int quick = int(library.headerSection.indexOf(SectionHeader::quickAccess));
    if (quick >= 0) {
        EXPECT_FALSE(library.canDragItems(grid, IndexPath{quick, 0}));
    }
    // On the drive an entry is identified by its id, where the local drive used the file name.
    const QString boardID = library.files[board].toMap().value(QStringLiteral("fileID")).toString();
    // Leaves the load's traffic out, so the single PATCH counted below belongs to the drop.
    server->clearRequests();
    ASSERT_EQ(library.pasteboardWriterForItemAt(grid, IndexPath{files, board}), boardID);
    // The platform sees no drop; the Drive moves the file and it leaves Files.
    EXPECT_FALSE(library.acceptDrop(grid, IndexPath{folders, folder}));
    // The entry leaves the list after the server's answer, so this wait also makes the request
    // available for the checks below.
    EXPECT_TRUE(TestEnvironment::waitFor(
        [&library] { return !entryNames(library.files).contains(QStringLiteral("Board.png")); }));
    const auto patches = server->requestsTo("PATCH", QStringLiteral("/drive/v3/files/") + boardID);
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.first().query.queryItemValue(QStringLiteral("addParents")), lessons);
    // Lessons must be the sole parent: the file is taken out of the root and not just added to a
    // second folder.
    EXPECT_EQ(server->file(boardID)->parents, QStringList{lessons});
}
}

namespace {
// A Drive file picked up for a drag is logged by its id, never by its name or its links.
TEST_F(LibraryDriveTest, ADraggedDriveFileIsLoggedByItsIdOnly)
{
    // Turned on before the tab opens, so lines of the lowest level are captured too and cannot
    // hide a leaked name.
    ASSERT_TRUE(logEveryLevel());
    LibraryVC& library = open();
    const int board = int(entryNames(library.files).indexOf(QStringLiteral("Board.png")));
    ASSERT_GE(board, 0);
    const QString boardID = library.files[board].toMap().value(QStringLiteral("fileID")).toString();
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    // Picking up the item is the step that writes the log line. Its return value confirms that the
    // right file was taken.
    ASSERT_EQ(library.pasteboardWriterForItemAt(library.libraryCollectionView(), IndexPath{files, board}), boardID);
    EXPECT_TRUE(loggedByIdOnly(boardID, QStringLiteral("Board.png")));
}
}

namespace {
TEST_F(LibraryDriveTest, SectionPagesListTheDriveAndSignInFirstWhenSignedOut)
{
    LibraryVC& library = open();
    // Clicks a section button and waits until the page number, the lifted cover, the visible page
    // and the marked button all agree. One sign alone could be left over from the previous page.
    const auto showPage = [&library](QPushButton* button, int tag) {
        button->click();
        const bool shown = TestEnvironment::waitFor([&library, tag, button] {
            return GlobalObjects::shared().tappedBtnAtSectionHeader == tag && !library.maskView()->isVisible()
                && library.viewAllView()->isVisible() && library.highlightedSectionButton() == button;
        }, 10000);
        // Lets late updates arrive, so the lists read afterwards are the final ones.
        TestEnvironment::waitFor([] { return false; }, 150);
        return shown;
    };
    auto* page = qobject_cast<ViewallVC*>(library.viewAllPage());
    ASSERT_NE(page, nullptr);

    // Files: the drive's media files wherever they are.
    ASSERT_TRUE(showPage(library.filesBtn(), 3));
    // Unlike the home grid's Files, the page includes Inside.png from within Lessons. The text
    // file stays out here as well.
    EXPECT_EQ(sorted(entryNames(GlobalObjects::shared().viewAllDataSource)),
              (QStringList{"Board.png", "Clip.mp4", "Inside.png", "NoPreview.png", "Old.png", "Worksheet.pdf"}));
    EXPECT_EQ(page->headerlabel()->text(), QStringLiteral("Files"));
    EXPECT_TRUE(TestEnvironment::waitFor([page] { return page->viewAllCollection()->numberOfItems(0) == 6; }, 10000));

    // Recent: the week's files from anywhere on the drive.
    ASSERT_TRUE(showPage(library.recentBtn(), 4));
    EXPECT_FALSE(library.libraryCollectionView()->isVisible());
    // Old.png drops out by age. NoPreview.png is listed here although Quick access leaves it out
    // for lacking a preview.
    EXPECT_EQ(sorted(entryNames(GlobalObjects::shared().viewAllDataSource)),
              (QStringList{"Board.png", "Clip.mp4", "Inside.png", "NoPreview.png", "Worksheet.pdf"}));
    EXPECT_EQ(page->headerlabel()->text(), QStringLiteral("Recent"));

    // Signed out, Folders signs in first and then lists the root folders.
    library.dataProvider().googleDrive().signOut();
    TestEnvironment::waitFor([] { return false; }, 50);
    // Removes the record of the first sign-in, so the single page counted below is the one Folders
    // asked for.
    browser.opened.clear();
    ASSERT_TRUE(showPage(library.foldersBtn(), 2));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(sorted(entryNames(GlobalObjects::shared().viewAllDataSource)), (QStringList{"Lessons", "Trips", "Velmo"}));
    EXPECT_EQ(library.highlightedSectionButton(), library.foldersBtn());
}
}

namespace {
TEST_F(LibraryDriveTest, StarringADriveEntryChangesOnlyTheLocalFavourites)
{
    // The local store outlives a single test, so it is emptied before and after to keep favourites
    // from leaking either way.
    StoreFixture::wipe();
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    GlobalObjects::shared().emailString = QStringLiteral("ann@example.org");
    // The user's address matches the shared one and the one used in the query below, which ties
    // the starred row to this user.
    ManagedObjects::shared().entityDescriptionValues("Users", "Ann", "ann@example.org", "pw", "G Drive", false);
    LibraryVC& library = open();
    const int files = int(library.headerSection.indexOf(SectionHeader::files));
    const int board = int(entryNames(library.files).indexOf(QStringLiteral("Board.png")));
    ASSERT_GE(board, 0);
    const QString boardID = library.files[board].toMap().value(QStringLiteral("fileID")).toString();
    // Reads the store again on each call, so it reflects what was saved and not what the tab holds
    // in memory.
    const auto starredRows = [] {
        QStringList out;
        for (const Files& row : FilesManagedObject::shared().fetchFiles(QStringLiteral("ann@example.org"), false,
                                                                        FilesManagedObject::kNotRequired, false, true))
            out << row.identifier;
        return out;
    };
    server->clearRequests();
    // The same call stars and unstars, depending on its flag. The row is keyed by the Drive id, so
    // the second call finds and clears what the first one set.
    library.getDataSourceAndDriveType(board, files, true, library.files[board]);
    EXPECT_EQ(starredRows(), QStringList{boardID});
    library.getDataSourceAndDriveType(board, files, false, library.files[board]);
    EXPECT_TRUE(starredRows().isEmpty());
    // The Drive file's own star is never touched.
    TestEnvironment::waitFor([] { return false; }, 100);
    // A request could be sent a little later, so its absence is checked after the pause. Together
    // with the flag on the server it shows that the star stayed local.
    EXPECT_TRUE(server->requestsTo("PATCH", QStringLiteral("/drive/v3/files/") + boardID).isEmpty());
    EXPECT_FALSE(server->file(boardID)->starred);
    StoreFixture::wipe();
}
}

namespace {
TEST_F(LibraryDriveTest, TheFavoritePageShowsTheDrivesStarredFilesInTheHomeGrid)
{
    FakeGoogleServer::File starred = media(QStringLiteral("Starred.png"));
    // Starred on the server before the tab opens. No other file is, so it must end up alone on the
    // page.
    starred.starred = true;
    server->addFile(starred);
    LibraryVC& library = open();
    library.openFavorites(5);
    // The home page had files as well, so a filled list is not enough. The marked button and the
    // lifted cover show that the favourites have replaced them.
    ASSERT_TRUE(TestEnvironment::waitFor([&library] {
        return library.highlightedSectionButton() == library.favoriteBtn() && !library.maskView()->isVisible()
            && !library.files.isEmpty();
    }, 10000));
    EXPECT_EQ(entryNames(library.files), QStringList{"Starred.png"});
    // With no starred folder only the Files section stays.
    EXPECT_TRUE(library.folders.isEmpty());
    EXPECT_EQ(library.headerSection, QList<SectionHeader>{SectionHeader::files});
    // Favourites reuse the home grid, while Files, Folders and Recent open the separate page
    // checked on the next line.
    EXPECT_TRUE(library.libraryCollectionView()->isVisible());
    EXPECT_FALSE(library.viewAllView()->isVisible());
}
}
