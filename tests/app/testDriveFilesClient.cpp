/*
 * Each test signs in, fills the fake drive, sends one request at a time and waits for its callback
 * before looking at the result. Listings are judged by the names in their records, changes by what
 * the server then holds.
 */
#include "app/DriveFilesClient.h"
#include "cloud/CloudTestFixture.h"

// The file forms' Drive client against the fake service: listings arrive as records, and move, rename and delete
// reach the drive.
class DriveFilesClientTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        // This client is gone when SetUp returns, and the files member was made before it. The
        // tests therefore rely on a sign-in that outlives the client and is found by an object
        // older than it.
        auto api = makeClient();
        ASSERT_TRUE(signIn(*api));
    }
    QStringList names(const QVariantList& records)
    {
        QStringList out;
        for (const QVariant& r : records)
            out << r.toMap().value(QStringLiteral("name")).toString();
        // Sorted, so the tests do not depend on the order the listing arrives in.
        out.sort();
        return out;
    }
    // Waits for a listing's answer.
    std::pair<bool, QVariantList> list(const std::function<void(GoogleDriveFiles::ListingDone)>& request)
    {
        // The callback writes into this local by reference, so the wait must come before the
        // return.
        std::optional<std::pair<bool, QVariantList>> answer;
        request([&answer](bool ok, const QVariantList& records) { answer = {ok, records}; });
        return waitForValue(answer);
    }
    DriveFilesClient files;
};

TEST_F(DriveFilesClientTest, ListsTheRootAFolderAndEveryFolderAsRecords)
{
    const QString classFolder = server->addFolder(QStringLiteral("Class"));
    server->addFolder(QStringLiteral("Week 1"), {classFolder});
    FakeGoogleServer::File photo;
    photo.name = QStringLiteral("board.png");
    photo.mimeType = QStringLiteral("image/png");
    photo.parents = {classFolder};
    server->addFile(photo);
    ASSERT_TRUE(files.isSignedIn());

    const auto root = list([&](auto done) { files.getFoldersForGoogleDrive(std::move(done)); });
    EXPECT_TRUE(root.first);
    EXPECT_TRUE(names(root.second).contains(QStringLiteral("Class")));
    const auto inside = list([&](auto done) { files.getSubFoldersForGoogleDrive(classFolder, std::move(done)); });
    // Capitals sort before small letters, which puts "Week 1" ahead of "board.png".
    EXPECT_EQ(names(inside.second), (QStringList{"Week 1", "board.png"}));
    // Week 1 lies inside Class and is still listed, so this request reaches below the root.
    const auto folders = list([&](auto done) { files.getOnlyFoldersForGoogleDrive(std::move(done)); });
    EXPECT_TRUE(names(folders.second).contains(QStringLiteral("Week 1")));
    EXPECT_FALSE(names(folders.second).contains(QStringLiteral("board.png")));
    // An unknown folder id answers with ok false rather than with an empty listing.
    const auto empty = list([&](auto done) { files.getSubFoldersForGoogleDrive(QStringLiteral("nothing"), std::move(done)); });
    EXPECT_FALSE(empty.first);
}

TEST_F(DriveFilesClientTest, MovesRenamesAndDeletesOnTheDrive)
{
    const QString from = server->addFolder(QStringLiteral("From"));
    const QString to = server->addFolder(QStringLiteral("To"));
    FakeGoogleServer::File photo;
    photo.name = QStringLiteral("board.png");
    photo.mimeType = QStringLiteral("image/png");
    photo.parents = {from};
    const QString id = server->addFile(photo);

    std::optional<bool> moved, renamed, deleted;
    files.moveFileIDForGoogleDrive(id, to, [&](bool ok, const QString&) { moved = ok; });
    EXPECT_TRUE(waitForValue(moved));
    // The list must equal To alone: a move replaces the old parent instead of adding a second one.
    EXPECT_EQ(server->file(id)->parents, QStringList{to});
    files.editFileForGoogleDrive(id, QStringLiteral("Board 2.png"), [&](bool ok) { renamed = ok; });
    EXPECT_TRUE(waitForValue(renamed));
    EXPECT_EQ(server->file(id)->name, QStringLiteral("Board 2.png"));
    files.deleteFileForGoogleDrive(id, [&](bool ok) { deleted = ok; });
    EXPECT_TRUE(waitForValue(deleted));
    // Either a removed file or a trashed one passes; the null check comes first because a removed
    // file has no entry to read.
    EXPECT_TRUE(server->file(id) == nullptr || server->file(id)->trashed);
}
