/*
 * Runs FavoriteAccess against a fake Google drive and checks which starred files reach the two
 * split-screen lists. The fixture fills the drive first and then builds the access object on its
 * own GlobalObjects, where fetchFavorite leaves its results. A parameterised test takes both
 * values of isFromCamera through the same steps; a last test covers the drive choice and a drive
 * with no files. Google Drive's answers come later through the event loop, so the tests wait for a
 * list size before they read the contents.
 */
#include "CloudTestFixture.h"
#include "DriveTestHelpers.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/FavoriteAccess.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"
#include "store/LibraryTexts.h"

#include <QDir>
#include <QFileInfo>

// A drive with 20 starred pictures, a starred video, a starred folder and a picture that is not starred.
class FavoriteAccessTest : public SignedInUploadTest {
protected:
    void SetUp() override
    {
        SignedInUploadTest::SetUp();
        for (int i = 0; i < 20; ++i) {
            // The number is padded to two digits, so 7 gives "Picture 07.png" and the names sort
            // in the order they are added.
            FakeGoogleServer::File picture = media(QStringLiteral("Picture %1.png").arg(i, 2, 10, QLatin1Char('0')));
            picture.starred = true;
            server->addFile(picture);
        }
        FakeGoogleServer::File movie = media(QStringLiteral("Movie.mp4"), QStringLiteral("video/mp4"));
        movie.starred = true;
        server->addFile(movie);
        server->addFile(media(QStringLiteral("Plain.png")));
        FakeGoogleServer::File folder;
        folder.name = QStringLiteral("Starred folder");
        folder.mimeType = CloudItemRecord::kFolderMimeType;
        folder.starred = true;
        folder.hasThumbnail = false;
        server->addFile(folder);
        access = std::make_unique<FavoriteAccess>(globals);
    }
    GlobalObjects& objects() { return globals; }
    // Waits up to ten seconds for the long list to reach the size, then lets the event loop run
    // 200 ms more, so that a late answer which changes the lists is seen by the checks that
    // follow. Running out of time is recorded as a failure, but the test goes on.
    void waitForLists(qsizetype expected)
    {
        EXPECT_TRUE(TestEnvironment::waitFor(
            [this, expected] { return objects().splitScreenGDriveDataSource.size() == expected; }, 10000));
        TestEnvironment::waitFor([] { return false; }, 200);
    }

    // Declared before access and so destroyed after it, because access is built on this object.
    GlobalObjects globals;
    std::unique_ptr<FavoriteAccess> access;
};

struct FavouriteRoad {
    const char* name;
    bool isFromCamera;
    qsizetype all; // the starred files that are not folders
};

void PrintTo(const FavouriteRoad& c, std::ostream* os)
{
    *os << c.name;
}

class FavouriteRoads : public FavoriteAccessTest, public ::testing::WithParamInterface<FavouriteRoad> {};

// The live window takes the starred images; the library's road every starred file but folders. The split screen
// shows at most 12 of them, in the drive's order.
TEST_P(FavouriteRoads, FillBothSplitScreenListsWithoutFolders)
{
    // Every level is logged.
    QDir().mkpath(QFileInfo(logLevelFilePath()).absolutePath());
    ASSERT_TRUE(StringPropertyList::write(logLevelFilePath(), {}));
    readSettingLog();
    objects().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    objects().userSelectedDrive = LibraryTexts::kGoogleDrive;
    access->fetchFavorite(GetParam().isFromCamera);
    waitForLists(GetParam().all);
    EXPECT_EQ(objects().splitScreenGDriveDataSource.size(), GetParam().all);
    ASSERT_EQ(objects().splitScreenDataSource.size(), FavoriteAccess::kSplitScreenLimit);
    // Both roads bring more than the limit, 20 or 21 files, so the short list must be exactly the
    // first 12 of the long one, in the same order.
    EXPECT_EQ(objects().splitScreenDataSource, objects().splitScreenGDriveDataSource.mid(0, 12));
    for (const QVariant& record : objects().splitScreenGDriveDataSource)
        EXPECT_FALSE(CloudItemRecord::isFolder(record.toMap()));
    // The log names how many and which ids, never the files' names.
    if (!GetParam().isFromCamera) {
        // The 20 starred pictures and the starred video make 21; the starred folder is not
        // counted.
        EXPECT_TRUE(TestEnvironment::waitFor([] { return logBuffer().contains(QStringLiteral("FAVOURITE FILES 21 entries")); }));
        EXPECT_FALSE(logBuffer().contains(QStringLiteral("Picture 00.png")));
    }
}

INSTANTIATE_TEST_SUITE_P(SplitScreen, FavouriteRoads,
                         ::testing::Values(FavouriteRoad{"live_window_images", true, 20},
                                           FavouriteRoad{"library_starred_files", false, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FavoriteAccessTest, OneDriveOnlyEmptiesTheShortListAndNoStarsLeaveBothEmpty)
{
    // Old entries in both lists show which of them a fetch really clears.
    objects().splitScreenDataSource = {QStringLiteral("old")};
    objects().splitScreenGDriveDataSource = {QStringLiteral("old")};
    objects().defaultSelectedDrive = LibraryTexts::kOneDrive;
    access->fetchFavorite(true);
    // Checked without waiting: the short list has to be empty when the call returns, while the
    // long one keeps its old entry.
    EXPECT_TRUE(objects().splitScreenDataSource.isEmpty());
    EXPECT_EQ(objects().splitScreenGDriveDataSource.size(), 1);

    server->clearFiles();
    objects().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    access->fetchFavorite(true);
    // The old entry is still in the long list here, so its going away shows that the empty answer
    // has arrived.
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return objects().splitScreenGDriveDataSource.isEmpty(); }));
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_TRUE(objects().splitScreenDataSource.isEmpty());
    EXPECT_TRUE(objects().splitScreenGDriveDataSource.isEmpty());
}
