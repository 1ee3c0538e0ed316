#include "ViewAllFixture.h"

#include "cloud/CloudSettings.h"
#include "core/GlobalVariables.h"
#include "store/FilesManagedObject.h"

#include <algorithm>

namespace {

QStringList pictures(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// The fake Drive's top: folders A, B and C (A starred); fourteen starred pictures p01 … p14, a PDF and a movie
// changed today, a picture changed a month ago, and a text file.
class DriveViewAll : public ViewAllTest {
protected:
    void SetUp() override
    {
        ViewAllTest::SetUp();
        Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 2);
        GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
        a = server->addFolder(QStringLiteral("A"));
        b = server->addFolder(QStringLiteral("B"));
        server->addFolder(QStringLiteral("C"));
        FakeGoogleServer::File starredFolder = *server->file(a);
        starredFolder.starred = true;
        server->addFile(starredFolder);
        for (int i = 1; i <= 14; ++i) {
            FakeGoogleServer::File f = media(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
            f.starred = true;
            // p14 is the newest.
            f.createdTime = QDateTime::currentDateTimeUtc().addSecs(-3600 + i * 60);
            server->addFile(f);
        }
        server->addFile(media(QStringLiteral("doc.pdf"), QStringLiteral("application/pdf")));
        server->addFile(media(QStringLiteral("clip.mp4"), QStringLiteral("video/mp4")));
        FakeGoogleServer::File old = media(QStringLiteral("old.png"));
        old.modifiedTime = QDateTime::currentDateTimeUtc().addDays(-30);
        server->addFile(old);
        server->addFile(media(QStringLiteral("notes.txt"), QStringLiteral("text/plain")));
        ASSERT_TRUE(signIn(*makeClient()));
    }
    // The page as the library left it for a section, then listed again from the Drive after a delete.
    ViewallVC* relist(int tag, const QString& kind, const QString& header = QStringLiteral("Files"))
    {
        ViewallVC* page = openViewAll(header, tag, {}, kind);
        editReloadAfter("reloadCollectionViewForDeleteOperation");
        EXPECT_TRUE(waitIdle(page));
        return page;
    }
    QString a, b;
};

struct SectionCase {
    int tag;
    const char* kind;
    QStringList expected;
};

class DriveSections : public DriveViewAll, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(DriveSections, ListsTheSectionWithItsRequestFilterAndCap)
{
    const SectionCase& section = GetParam();
    ViewallVC* page = relist(section.tag, QString::fromLatin1(section.kind));
    EXPECT_EQ(names(page), section.expected);
    EXPECT_EQ(page->viewAllCollection()->numberOfItems(0), section.expected.size());
}

INSTANTIATE_TEST_SUITE_P(
    ByButton, DriveSections,
    ::testing::Values(
        // Folders and Files buttons: the Drive's top, by name.
        SectionCase{2, "File", {"A", "B", "C"}},
        SectionCase{3, "File", QStringList{"clip.mp4", "doc.pdf", "old.png"} + pictures(1, 14)},
        // Recent: this week's files, no cap.
        SectionCase{4, "File", QStringList{"clip.mp4", "doc.pdf"} + pictures(1, 14)},
        // Favorite: starred files, at most twelve; or starred folders.
        SectionCase{5, "File", pictures(1, 12)},
        SectionCase{5, "Folder", {"A"}},
        // A section header's "View all": folders, files, or Quick Access (this week's files, at most twelve).
        SectionCase{1, "Folder", {"A", "B", "C"}},
        SectionCase{1, "File", QStringList{"clip.mp4", "doc.pdf", "old.png"} + pictures(1, 14)},
        SectionCase{1, "Quick Access", QStringList{"clip.mp4", "doc.pdf"} + pictures(1, 10)}),
    [](const ::testing::TestParamInfo<SectionCase>& info) {
        std::string kind = info.param.kind;
        kind.erase(std::remove(kind.begin(), kind.end(), ' '), kind.end());
        return "Tag" + std::to_string(info.param.tag) + kind;
    });

TEST_F(DriveViewAll, DateOrderPutsTheNewestFirstAndSignedOutEmptiesTheGrid)
{
    Preferences::shared().setValue(QStringLiteral("kLibrarySortKey"), 1);
    ViewallVC* page = relist(5, QStringLiteral("File"));
    QStringList newest = pictures(3, 14);
    std::reverse(newest.begin(), newest.end());
    EXPECT_EQ(names(page), newest);
    // The Folders listing also becomes the section the page shows when it appears again.
    GlobalObjects::shared().tappedBtnAtSectionHeader = 2;
    editReloadAfter("reloadCollectionViewForDeleteOperation");
    ASSERT_TRUE(TestEnvironment::waitFor([page] { return names(page).size() == 3; }));
    EXPECT_EQ(GlobalObjects::shared().viewAllDataSource.size(), 3);

    server->revokeAccessTokens();
    GoogleService::driveService().setAuthorizer(std::nullopt);
    editReloadAfter("reloadCollectionViewForDeleteOperation");
    EXPECT_TRUE(TestEnvironment::waitFor([page] { return page->filesFolderDataSource.isEmpty(); }));
}

TEST_F(DriveViewAll, ADriveFolderDraggedOntoAnotherMovesOnceTheDriveConfirms)
{
    ViewallVC* page = relist(2, QStringLiteral("File"), LibraryTexts::localized("Folders"));
    ASSERT_EQ(names(page), (QStringList{"A", "B", "C"}));
    LibraryCollectionView* grid = page->viewAllCollection();
    server->clearRequests();
    ASSERT_EQ(page->pasteboardWriterForItemAt(grid, IndexPath{0, 0}), a);
    // Onto itself: refused without a request. Onto B: the platform sees no drop; the Drive moves A.
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 0}));
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 1}));
    ASSERT_TRUE(TestEnvironment::waitFor([page] { return names(page) == QStringList({"B", "C"}); }));
    const QList<FakeGoogleServer::Request> patches = server->requestsTo("PATCH", QStringLiteral("/drive/v3/files/") + a);
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.first().query.queryItemValue(QStringLiteral("addParents")), b);
    EXPECT_EQ(patches.first().query.queryItemValue(QStringLiteral("removeParents")), QStringLiteral("root"));
    EXPECT_EQ(server->file(a)->parents, QStringList{b});

    // Onto an entry that is not a folder: refused.
    page->filesFolderDataSource.append(QVariantMap{{QStringLiteral("name"), QStringLiteral("x.png")},
                                                   {QStringLiteral("fileID"), QStringLiteral("x")},
                                                   {QStringLiteral("thumbnail"), QStringLiteral("https://t/x")},
                                                   {QStringLiteral("fileExtension"), QStringLiteral(".png")}});
    ASSERT_TRUE(page->pasteboardWriterForItemAt(grid, IndexPath{0, 0}).has_value());
    server->clearRequests();
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 2}));
    TestEnvironment::waitFor([] { return false; }, 100);
    EXPECT_TRUE(server->requestsTo("PATCH", QStringLiteral("/drive/v3/files/")).isEmpty());
}

// A move waiting for a sign-in that is abandoned is dropped: the page stops loading and keeps its entries.
TEST_F(DriveViewAll, AMoveWhoseSignInIsAbandonedEndsTheLoading)
{
    ViewallVC* page = relist(2, QStringLiteral("File"), LibraryTexts::localized("Folders"));
    ASSERT_EQ(names(page), (QStringList{"A", "B", "C"}));
    makeClient()->signOut();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !keychain.contains(CloudSettings::keychainItem()); }));
    browser.follow = false;
    const qsizetype pages = browser.opened.size();
    LibraryCollectionView* grid = page->viewAllCollection();
    ASSERT_EQ(page->pasteboardWriterForItemAt(grid, IndexPath{0, 0}), a);
    EXPECT_FALSE(page->acceptDrop(grid, IndexPath{0, 1}));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return browser.opened.size() == pages + 1; }));
    EXPECT_TRUE(page->isLoading());
    GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
    EXPECT_TRUE(TestEnvironment::waitFor([page] { return !page->isLoading(); }));
    EXPECT_EQ(names(page), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(server->file(a)->parents, QStringList{QStringLiteral("root")});
}

TEST_F(DriveViewAll, ClicksOpenPicturesAndLeaveMoviesToThePlayButton)
{
    ViewallVC* page = relist(3, QStringLiteral("File"));
    ASSERT_FALSE(names(page).isEmpty());
    EXPECT_FALSE(cellNamed(page, QStringLiteral("clip.mp4"))->playBtn()->isHidden());
    EXPECT_TRUE(cellNamed(page, QStringLiteral("p01.png"))->playBtn()->isHidden());
    GlobalVariables::sharedDisplayItems().clear();
    cellNamed(page, QStringLiteral("clip.mp4"))->clickGestureAction();
    TestEnvironment::waitFor([] { return false; }, 50);
    EXPECT_TRUE(GlobalVariables::sharedDisplayItems().isEmpty());
    cellNamed(page, QStringLiteral("p01.png"))->clickGestureAction();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalVariables::sharedDisplayItems().size() == 1; }));
    EXPECT_EQ(GlobalVariables::sharedDisplayItems().first().toMap().value(QStringLiteral("name")),
              QStringLiteral("p01.png"));

    // A star on a Drive entry keeps a favourite row under the account.
    cellNamed(page, QStringLiteral("doc.pdf"))->favoritebtnAction();
    EXPECT_EQ(FilesManagedObject::shared().fetchFiles(kEmail, false, FilesManagedObject::kNotRequired, false, true).size(),
              1);
}
}
