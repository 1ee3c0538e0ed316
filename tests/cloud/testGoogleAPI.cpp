/*
 * Drives a signed-in GoogleAPI client against a fake Google server and checks both ends: what the
 * callbacks or the delegate receive, and which requests and files the server has afterwards.
 * Answers come through the event loop, so a test usually keeps the answer in an optional and waits
 * until it is filled. Server faults are queued with failNext before the call that is to meet them.
 * The tests also lean on shared state, such as the preferences, the installation settings, the
 * keychain and the timing scale, so the order of steps inside a test matters.
 */
#include "CloudTestFixture.h"
#include "DriveTestHelpers.h"

#include "cloud/CloudSettings.h"
#include "store/LibraryTexts.h"
#include "cloud/ResumableUpload.h"

#include <QUrlQuery>

#include <QFile>
#include <QTemporaryDir>

class GoogleAPITest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        client = makeClient();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // client that is not signed in.
        ASSERT_TRUE(signIn(*client));
        // Signing in leaves requests of its own in the log; they are dropped so that the tests
        // count only what they cause.
        server->clearRequests();
    }
    void TearDown() override
    {
        // The scale outlives the test that sets it. Left at 10.0, it would stretch the waits of
        // the tests that run later.
        Timing::setScale(1.0);
        CloudTest::TearDown();
    }
    // Turns a callback-style listing into a plain return value: it hands the call a callback that
    // fills the optional, then waits for it. Each listing passes its own lambda, so the same
    // helper serves any call that ends in RecordsDone.
    QVariantList records(const std::function<void(GoogleAPI::RecordsDone)>& call)
    {
        std::optional<QVariantList> result;
        call([&result](const QVariantList& r) { result = r; });
        return waitForValue(result);
    }
    std::unique_ptr<GoogleAPI> client;
};

TEST_F(GoogleAPITest, ListingsFollowEveryPageAndSearchStopsAfterTheFirst)
{
    for (int i = 0; i < 5; ++i)
        server->addFile(media(QStringLiteral("Screen_%1.png").arg(i)));
    server->addFolder(QStringLiteral("Lessons"));
    const QVariantList all = records([this](auto done) { client->getFiles(done); });
    // The folder is on the drive too, but getFiles leaves it out.
    EXPECT_EQ(all.size(), 5);
    // Five files at two to a page need three requests. A client that ignored the next page would
    // stop at two files.
    EXPECT_EQ(server->requestsTo("GET", QStringLiteral("/drive/v3/files")).size(), 3); // pages of two

    RecordingDelegate delegate;
    client->setDelegate(&delegate);
    client->searchFileFoldersForKeywords(QStringLiteral("Screen"));
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.files.has_value(); }));
    // Five names match, yet only the first page of two comes back.
    EXPECT_EQ(delegate.files->value().size(), 2);
}

TEST_F(GoogleAPITest, SearchForANameWithAQuoteFindsIt)
{
    server->addFile(media(QStringLiteral("O'Brien worksheet.png")));
    server->addFile(media(QStringLiteral("Other.png")));
    RecordingDelegate delegate;
    client->setDelegate(&delegate);
    client->searchFileFoldersForKeywords(QStringLiteral("O'Brien"));
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.files.has_value(); }));
    ASSERT_TRUE(delegate.files->has_value());
    ASSERT_EQ(delegate.files->value().size(), 1);
    EXPECT_FALSE(delegate.isFailure);
    const auto request = server->requestsTo("GET", QStringLiteral("/drive/v3/files")).last();
    // Single quotes mark the ends of a string in a Drive query, so the one inside the name needs a
    // backslash before it; otherwise the string would end after the O. The doubled backslash in
    // this literal is one backslash in the request.
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("name contains 'O\\'Brien' or fullText contains 'O\\'Brien'"));
    // The field list asks for the files alone, without the token for a next page, which fits a
    // search that stops after one.
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded), QStringLiteral("files(*)"));

    // The raw files come back as records through the delegate.
    client->getFileFoldersNames(*delegate.files);
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.records.has_value(); }));
    EXPECT_EQ(names(*delegate.records), QStringList{QStringLiteral("O'Brien worksheet.png")});
}

TEST_F(GoogleAPITest, DelegatePathReportsEmptyAndFailedListingsAsFailureAndForgetsADeadDelegate)
{
    const QString empty = server->addFolder(QStringLiteral("Empty"));
    RecordingDelegate delegate;
    client->setDelegate(&delegate);
    client->getFilesFromSubFolder(true, false, false, empty);
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.files.has_value(); }));
    // An empty folder is told as a failure, though the request itself worked and a list is
    // present. The outer optional says that the delegate was called, the inner one whether it was
    // given a list; the refused request further down gives none.
    EXPECT_TRUE(delegate.isFailure);
    EXPECT_TRUE(delegate.files->has_value());

    // Without the reset the next wait would end at once on the answer to the earlier call.
    delegate.files.reset();
    server->failNext("GET", QStringLiteral("/drive/v3/files"), 403);
    client->getFoldersOnly();
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.files.has_value(); }));
    EXPECT_TRUE(delegate.isFailure);
    EXPECT_FALSE(delegate.files->has_value());
    EXPECT_FALSE(client->fileListFetchError().isEmpty());

    {
        RecordingDelegate shortLived;
        client->setDelegate(&shortLived);
    }
    // The delegate's life is not the client's to extend: once the object is gone, the client
    // reports none instead of keeping an old pointer.
    EXPECT_EQ(client->delegate(), nullptr);
}

TEST_F(GoogleAPITest, ServerTroubleIsRetriedAndAFailedListingGivesAnEmptyList)
{
    server->addFile(media(QStringLiteral("a.png")));
    server->failNext("GET", QStringLiteral("/drive/v3/files"), 503, 2);
    EXPECT_EQ(records([this](auto done) { client->getFiles(done); }).size(), 1);
    // Two refusals with 503 and the request that succeeds make three.
    EXPECT_EQ(server->requestsTo("GET", QStringLiteral("/drive/v3/files")).size(), 3);

    // Only one 400 is queued, so a second attempt would have brought the file. The empty list
    // shows that this status is not retried.
    server->failNext("GET", QStringLiteral("/drive/v3/files"), 400);
    EXPECT_TRUE(records([this](auto done) { client->getFiles(done); }).isEmpty());
}

TEST_F(GoogleAPITest, AppFolderIsMadeOnceFoundAfterwardsAndRecoversFromAStaleIdentifier)
{
    server->addFolder(QStringLiteral("velmo")); // another case: not the app folder
    // Empties the client's own identifier before each check, so the answer cannot come from what
    // the client remembers. The stored preference is left as it is, which lets the steps below try
    // a good one and a stale one.
    auto check = [this] {
        std::optional<bool> found;
        client->setFolderIdentifier(QString());
        client->getFoldersFromUploadClicked(true, [&found](bool ok) { found = ok; });
        return waitForValue(found);
    };
    EXPECT_TRUE(check());
    ASSERT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
    const QString made = server->filesNamed(QStringLiteral("Velmo")).first().id;
    // The identifier is kept in two places, the preferences and the client, and both must name the
    // folder just made.
    EXPECT_EQ(Preferences::shared().stringForKey(LibraryTexts::kPreferenceName), made);
    EXPECT_EQ(client->folderIdentifier(), made);

    EXPECT_TRUE(check());
    // Still one folder: the second check finds the first and makes no other.
    EXPECT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);

    // A file that happens to be called "Velmo" is not the app folder.
    server->clearFiles();
    server->addFile(media(QStringLiteral("Velmo")));
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, made); // stale: the folder is gone
    EXPECT_TRUE(check());
    const QString remade = Preferences::shared().stringForKey(LibraryTexts::kPreferenceName);
    EXPECT_NE(remade, made);
    ASSERT_NE(server->file(remade), nullptr);
    // The name alone would also match the picture called "Velmo", so the type is what proves that
    // a folder was made.
    EXPECT_EQ(server->file(remade)->mimeType, QStringLiteral("application/vnd.google-apps.folder"));
    // Making the folder sends no sharing request.
    EXPECT_EQ(server->permissionCalls(), 0);

    server->failNext("POST", QStringLiteral("/drive/v3/files"), 403);
    // With the drive empty there is nothing to find, so the check has to create the folder and
    // meets the queued refusal.
    server->clearFiles();
    EXPECT_FALSE(check());
}

// The installation names the app folder; an empty setting keeps the product's name.
TEST_F(GoogleAPITest, TheAppFolderCarriesTheInstallationsName)
{
    // The second setting holds only spaces and is treated as empty, so the folder is called
    // "Velmo".
    for (const auto& [setting, expected] : {std::pair{QStringLiteral("Class 5B"), QStringLiteral("Class 5B")},
                                            std::pair{QStringLiteral("  "), QStringLiteral("Velmo")}}) {
        InstallSettings::shared().set(QStringLiteral("google/appFolderName"), setting);
        // Each round starts with an empty drive, so the folder counted below was made under the
        // setting of that round.
        server->clearFiles();
        std::optional<bool> found;
        client->setFolderIdentifier(QString());
        client->getFoldersFromUploadClicked(true, [&found](bool ok) { found = ok; });
        EXPECT_TRUE(waitForValue(found));
        ASSERT_EQ(server->filesNamed(expected).size(), 1) << setting.toStdString();
        EXPECT_EQ(client->folderIdentifier(), server->filesNamed(expected).first().id);
    }
}

TEST_F(GoogleAPITest, RenameMoveAndDeleteChangeTheDrive)
{
    const QString from = server->addFolder(QStringLiteral("From"));
    const QString other = server->addFolder(QStringLiteral("Other"));
    const QString to = server->addFolder(QStringLiteral("To"));
    auto file = media(QStringLiteral("a/b.png"));
    // The slash, question mark and hash have meanings of their own in an address. Unless they are
    // encoded, the path would be split or cut short and the calls below would reach another
    // resource.
    file.id = QStringLiteral("id/with?odd#chars");
    // Two parents, so that a move which takes away only the first one is noticed.
    file.parents = {from, other};
    const QString id = server->addFile(file);

    std::optional<bool> renamed;
    client->editFileID(id, QStringLiteral("Renamed.png"), [&renamed](bool ok) { renamed = ok; });
    EXPECT_TRUE(waitForValue(renamed));
    EXPECT_EQ(server->file(id)->name, QStringLiteral("Renamed.png"));

    std::optional<bool> moved;
    QString message;
    client->moveFileID(id, to, [&moved, &message](bool ok, const QString& text) {
        message = text;
        moved = ok;
    });
    EXPECT_TRUE(waitForValue(moved));
    EXPECT_EQ(server->file(id)->parents, QStringList{to}); // both old parents gone in one request
    const auto patch = server->requestsTo("PATCH", QStringLiteral("/drive/v3/files/")).last();
    // The request names both earlier parents, in their order, joined by a comma and a space.
    EXPECT_EQ(patch.query.queryItemValue(QStringLiteral("removeParents"), QUrl::FullyDecoded), from + QStringLiteral(", ") + other);

    std::optional<bool> deleted;
    client->deleteFileID(id, [&deleted](bool ok) { deleted = ok; });
    EXPECT_TRUE(waitForValue(deleted));
    EXPECT_EQ(server->file(id), nullptr);

    // The file is gone now, so its identifier serves to check failures: a rename answers false,
    // and a move answers false with a text to show.
    std::optional<bool> missing;
    client->editFileID(id, QStringLiteral("x"), [&missing](bool ok) { missing = ok; });
    EXPECT_FALSE(waitForValue(missing));
    std::optional<bool> notMoved;
    client->moveFileID(id, to, [&notMoved, &message](bool ok, const QString& text) {
        message = text;
        notMoved = ok;
    });
    EXPECT_FALSE(waitForValue(notMoved));
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(GoogleAPITest, DownloadsLandInsideTheFolderWithoutReplacingFiles)
{
    QTemporaryDir folder;
    // Takes the name in the target folder before the download asks for it.
    const QString existing = writeFile(folder, QStringLiteral("photo.png"), "local");
    const QString id = server->addFile(media(QStringLiteral("photo.png")));

    std::optional<bool> ok;
    QString path;
    client->downloadImageWithFileID(id, QStringLiteral("photo.png"), folder.path(), [&ok, &path](const QString& p, bool s) {
        path = p;
        ok = s;
    });
    EXPECT_TRUE(waitForValue(ok));
    // The numbering starts at 2: "photo.png" is taken, so the download becomes "photo (2).png" and
    // the local bytes stay as they were.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("photo (2).png"));
    QFile local(existing);
    local.open(QIODevice::ReadOnly);
    EXPECT_EQ(local.readAll(), QByteArray("local"));

    // The same optional is used again for each download, so it has to be emptied first or the wait
    // would return the previous answer.
    ok.reset();
    client->downloadImageWithFileID(id, QStringLiteral("../../outside.png"), folder.path(), [&ok, &path](const QString& p, bool s) {
        path = p;
        ok = s;
    });
    EXPECT_TRUE(waitForValue(ok));
    // A name with path parts must not lead out of the folder. Followed literally,
    // "../../outside.png" would land two levels above it.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());

    ok.reset();
    const QJsonObject resource = FakeGoogleServer::resource(*server->file(id), server->contentBase());
    // With true as the second argument the saved bytes are a PDF and not the picture, which the
    // leading %PDF shows.
    client->downloadFile(resource, true, folder.path(), [&ok, &path](const QString& p, bool s) {
        path = p;
        ok = s;
    });
    EXPECT_TRUE(waitForValue(ok));
    QFile exported(path);
    exported.open(QIODevice::ReadOnly);
    EXPECT_TRUE(exported.readAll().startsWith("%PDF"));

    ok.reset();
    client->downloadImageWithFileID(QStringLiteral("missing"), QStringLiteral("m.png"), folder.path(),
                                    [&ok](const QString&, bool s) { ok = s; });
    EXPECT_FALSE(waitForValue(ok));
    // A failed download leaves no file under the requested name, not even an empty one.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("m.png"))));
}

// A private file's preview answers only with the owner's token: it goes to Drive's thumbnail host, never to any other.
TEST_F(GoogleAPITest, ThumbnailsAreFetchedOnceWithTheTokenOnlyFromTheThumbnailHost)
{
    // The server now refuses previews asked for without a token, so a success below also proves
    // that the token was sent.
    server->thumbnailsNeedToken = true;
    const QString a = server->addFile(media(QStringLiteral("a.png")));
    const QString b = server->addFile(media(QStringLiteral("b.png")));
    const QString linkA = server->contentBase().toString() + QStringLiteral("/thumb/") + a;
    const QString linkB = server->contentBase().toString() + QStringLiteral("/thumb/") + b;
    int answers = 0;
    QString message;
    auto done = [&answers, &message](const QImage&, const QString& text) {
        ++answers;
        message = text;
    };
    client->updateThumbnailImage(linkA, QStringLiteral("a.png"), done);
    client->updateThumbnailImage(linkA, QStringLiteral("a.png"), done); // same address: no answer
    ASSERT_TRUE(TestEnvironment::waitFor([&answers] { return answers == 1; }));
    EXPECT_EQ(message, QStringLiteral("Success"));
    EXPECT_FALSE(client->image().isNull());
    client->updateThumbnailImage(linkB, QStringLiteral("b.png"), done);
    // Only a repeat of the address asked for just before is skipped. The calls run A, A, B, A: the
    // second gives no answer, while the last does because B came between, so the count reaches
    // three.
    client->updateThumbnailImage(linkA, QStringLiteral("a.png"), done);
    ASSERT_TRUE(TestEnvironment::waitFor([&answers] { return answers == 3; }));
    EXPECT_EQ(message, QStringLiteral("Success"));
    for (const auto& request : server->requests())
        if (request.path.startsWith(QLatin1String("/thumb/"))) {
            EXPECT_FALSE(request.bearer.isEmpty()) << "no token sent to the thumbnail host";
        }

    // The same address under another host name is not the thumbnail host: no token, so no private preview.
    server->clearRequests();
    QUrl elsewhere(linkB);
    // Port and path stay the same and only the host name differs, so the choice to send the token
    // has to rest on the host.
    elsewhere.setHost(QStringLiteral("localhost"));
    client->updateThumbnailImage(elsewhere.toString(), QStringLiteral("b.png"), done);
    ASSERT_TRUE(TestEnvironment::waitFor([&answers] { return answers == 4; }));
    EXPECT_EQ(message, QStringLiteral("Failed to fetch thumbnail"));
    // The log was cleared before this fetch, so only requests made under the other host name are
    // judged.
    for (const auto& request : server->requests())
        EXPECT_TRUE(request.bearer.isEmpty()) << "token sent to " << request.path.toStdString();
}

TEST_F(GoogleAPITest, UploadsRefuseDuplicateNamesOnly)
{
    const QString folder = server->addFolder(QStringLiteral("Velmo"));
    auto existing = media(QStringLiteral("Screen_1.png"));
    existing.parents = {folder};
    server->addFile(existing);
    auto trashed = media(QStringLiteral("Screen_2.png"));
    trashed.parents = {folder};
    // A file in the trash does not hold its name, so this one must not block an upload.
    trashed.trashed = true;
    server->addFile(trashed);
    QTemporaryDir dir;
    // What one upload should answer. The success flag cannot tell a duplicate from a real upload,
    // as it is true for both; a duplicate is known by its 0 percent and its message, a finished
    // upload by 100 and "NO".
    struct Case {
        QString name;
        bool success;
        int percent;
        QString message;
    };
    // Names are compared with their case, so "screen_1.png" goes up beside "Screen_1.png". The
    // trashed namesake and the unused name go up as well.
    const QList<Case> cases{{QStringLiteral("Screen_1.png"), true, 0, QStringLiteral("ITEM IS DUPLICATED")},
                            {QStringLiteral("screen_1.png"), true, 100, QStringLiteral("NO")},
                            {QStringLiteral("Screen_2.png"), true, 100, QStringLiteral("NO")},
                            {QStringLiteral("Video_1.mov"), true, 100, QStringLiteral("NO")}};
    for (const Case& c : cases) {
        const QString path = writeFile(dir, c.name, "content of " + c.name.toUtf8());
        std::optional<QString> message;
        bool success = false;
        // Starts outside the range of a percentage, so a value that was never set cannot pass for
        // 0.
        int percent = -1;
        client->uploadFileAtPath(path, folder, [&](bool s, int p, int, const QString& m) {
            success = s;
            percent = p;
            message = m;
        });
        EXPECT_EQ(waitForValue(message), c.message) << qPrintable(c.name);
        EXPECT_EQ(success, c.success) << qPrintable(c.name);
        EXPECT_EQ(percent, c.percent) << qPrintable(c.name);
    }
    // One file under this name means that the duplicate was answered without sending a second
    // copy.
    EXPECT_EQ(server->filesNamed(QStringLiteral("Screen_1.png")).size(), 1);
    EXPECT_EQ(server->filesNamed(QStringLiteral("screen_1.png")).size(), 1);
    ASSERT_EQ(server->filesNamed(QStringLiteral("Video_1.mov")).size(), 1);
    EXPECT_EQ(server->filesNamed(QStringLiteral("Video_1.mov")).first().mimeType, QStringLiteral("video/quicktime"));
    EXPECT_EQ(server->filesNamed(QStringLiteral("Video_1.mov")).first().parents, QStringList{folder});
    EXPECT_EQ(server->permissionCalls(), 0);

    std::optional<QString> missing;
    // A local file that does not exist and a refusal by the service, tried next, both end in the
    // same "Error".
    client->uploadFileAtPath(dir.filePath(QStringLiteral("gone.png")), folder,
                             [&missing](bool, int, int, const QString& m) { missing = m; });
    EXPECT_EQ(waitForValue(missing), QStringLiteral("Error"));
    std::optional<QString> refused;
    server->failNext("POST", QStringLiteral("/upload/drive/v3/files"), 403);
    client->uploadFileAtPath(writeFile(dir, QStringLiteral("new.png"), "x"), folder,
                             [&refused](bool, int, int, const QString& m) { refused = m; });
    EXPECT_EQ(waitForValue(refused), QStringLiteral("Error"));
}

TEST_F(GoogleAPITest, LargeUploadTravelsInChunksAndCanBePaused)
{
    const QString folder = server->addFolder(QStringLiteral("Velmo"));
    QTemporaryDir dir;
    // Two full chunks and 1234 bytes over make three PUT requests. The first and last bytes differ
    // from the rest, so the final comparison also notices data that is shifted or cut at either
    // end.
    QByteArray big(ResumableUpload::kChunkBytes * 2 + 1234, 'v');
    big[0] = 'A';
    big[big.size() - 1] = 'Z';
    const QString path = writeFile(dir, QStringLiteral("Video_big.mp4"), big);
    std::optional<QString> message;
    // Paused as the first chunk arrives, before its answer can let the next one go.
    QObject pauser;
    QObject::connect(server.get(), &FakeGoogleServer::requestLogged, &pauser,
                     [this, &pauser](const QByteArray& method, const QString& path) {
                         if (method == "PUT" && path.startsWith(QStringLiteral("/upload/"))) {
                             // The pause call works as a switch, so the connection is dropped
                             // after the first chunk; a second call from here would let the upload
                             // go on.
                             server->disconnect(&pauser);
                             client->pauseUploadClicked();
                         }
                     });
    client->uploadFileAtPath(path, folder, [&message](bool, int, int, const QString& m) { message = m; });
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !server->requestsTo("PUT", QStringLiteral("/upload/")).isEmpty(); }));
    const auto chunksWhilePaused = server->requestsTo("PUT", QStringLiteral("/upload/")).size();
    // Gives an upload that ignored the pause time to send its next chunk, which the request count
    // would then show.
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_FALSE(message.has_value());
    EXPECT_EQ(chunksWhilePaused, 1);
    EXPECT_EQ(server->requestsTo("PUT", QStringLiteral("/upload/")).size(), chunksWhilePaused);
    // The same call that paused the upload now resumes it.
    client->pauseUploadClicked();
    EXPECT_EQ(waitForValue(message, 20000), QStringLiteral("NO"));
    // One chunk before the pause and two after it: the resumed upload does not send the first
    // again.
    EXPECT_EQ(server->requestsTo("PUT", QStringLiteral("/upload/")).size(), 3);
    ASSERT_EQ(server->filesNamed(QStringLiteral("Video_big.mp4")).size(), 1);
    EXPECT_EQ(server->filesNamed(QStringLiteral("Video_big.mp4")).first().content, big);
}

// Only the newest upload is the client's handle; an older one still waiting for the service stops with the client
// as well: nothing of it stays with the service, and it never answers.
TEST_F(GoogleAPITest, AClientThatGoesAwayStopsEveryUploadItStarted)
{
    const QString folder = server->addFolder(QStringLiteral("Velmo"));
    QTemporaryDir dir;
    // Ten bytes more than one chunk, so neither upload can finish with its first PUT.
    const QByteArray big(ResumableUpload::kChunkBytes + 10, 'v');
    int answers = 0;
    auto count = [&answers](bool, int, int, const QString&) { ++answers; };
    // The older upload's first chunk is refused for now; its request waits long to try again.
    Timing::setScale(10.0);
    server->failNext("PUT", QStringLiteral("/upload/"), 503);
    client->uploadFileAtPath(writeFile(dir, QStringLiteral("older.mp4"), big), folder, count);
    // The newer upload starts only after the older one has sent its chunk; otherwise the queued
    // 503 could fall on the newer.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !server->requestsTo("PUT", QStringLiteral("/upload/")).isEmpty(); }));
    client->uploadFileAtPath(writeFile(dir, QStringLiteral("newer.mp4"), big), folder, count);
    // Each upload opens with a POST, so two of them show that both are under way before the client
    // goes.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [this] { return server->requestsTo("POST", QStringLiteral("/upload/")).size() == 2; }));
    client.reset();
    // Requests stopped here are deleted later, and outside an event loop only when asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The requests are children of the drive service and not of the client, so they would live on
    // if the client did not stop them itself.
    EXPECT_TRUE(GoogleService::driveService().findChildren<GoogleRequest*>().isEmpty());
    EXPECT_EQ(answers, 0);
}

TEST_F(GoogleAPITest, YouTubeUploadSignsInEachTimeAndIsPrivateByDefault)
{
    QTemporaryDir dir;
    const QString movie = writeFile(dir, QStringLiteral("Video_01.mov"), "movie bytes");
    // The browser has been opened by the Drive sign-in already, so the consent pages are counted
    // from here.
    const int opened = browser.opened.size();
    std::optional<QString> text;
    client->uploadVideoFile(movie, [&text](const QString& t) { text = t; });
    // An upload that worked answers with no text; the failures below answer with a message.
    EXPECT_EQ(waitForValue(text), QString());
    ASSERT_EQ(server->videos().size(), 1);
    const auto video = server->videos().first();
    EXPECT_EQ(video.title, QStringLiteral("Video_01.mov"));
    EXPECT_EQ(video.description, QStringLiteral("Velmo_video"));
    EXPECT_EQ(video.privacyStatus, QStringLiteral("private"));
    EXPECT_EQ(video.contentType, QByteArray("video/quicktime"));
    EXPECT_EQ(video.content, QByteArray("movie bytes"));
    // The consent page asks for YouTube and the e-mail address only, not for the drive.
    EXPECT_EQ(QUrlQuery(browser.opened.last()).queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
              QStringLiteral("https://www.googleapis.com/auth/youtube email"));

    InstallSettings::shared().set(QStringLiteral("youtube/privacyStatus"), QStringLiteral("unlisted"));
    text.reset();
    // The file name has no extension to take a type from, and the upload is sent as video/mp4.
    client->uploadVideoFile(writeFile(dir, QStringLiteral("clip"), "x"), [&text](const QString& t) { text = t; });
    EXPECT_EQ(waitForValue(text), QString());
    EXPECT_EQ(server->videos().last().privacyStatus, QStringLiteral("unlisted"));
    EXPECT_EQ(server->videos().last().contentType, QByteArray("video/mp4"));
    // Two uploads opened two consent pages: the second does not reuse the first one's consent. The
    // changed privacy setting also took effect without a new client.
    EXPECT_EQ(browser.opened.size(), opened + 2);

    text.reset();
    client->uploadVideoFile(dir.filePath(QStringLiteral("none.mov")), [&text](const QString& t) { text = t; });
    EXPECT_EQ(waitForValue(text), QStringLiteral("No Upload File Found"));

    // A refused YouTube consent answers too, and nothing is sent.
    server->consent = FakeGoogleServer::Consent::deny;
    text.reset();
    client->uploadVideoFile(movie, [&text](const QString& t) { text = t; });
    EXPECT_TRUE(waitForValue(text).startsWith(QStringLiteral("The YouTube sign-in did not complete")));
    // Still the two videos from before; neither the missing file nor the refused consent added
    // one.
    EXPECT_EQ(server->videos().size(), 2);
}

// A YouTube authorization that fails ends only itself: the Drive sign-in is another authorization, kept apart.
TEST_F(GoogleAPITest, YouTubeErrorsAreToldByStatusAndA401EndsOnlyTheYouTubeAuthorization)
{
    QTemporaryDir dir;
    const QString movie = writeFile(dir, QStringLiteral("Video_02.mp4"), "movie");
    std::optional<QString> text;
    server->failNext("POST", QStringLiteral("/upload/youtube"), 403);
    client->uploadVideoFile(movie, [&text](const QString& t) { text = t; });
    EXPECT_TRUE(waitForValue(text).startsWith(QStringLiteral("HTTP 403")));
    EXPECT_TRUE(keychain.contains(CloudSettings::keychainItem()));

    // A refused token is renewed once and the upload sent again; a second refusal stands.
    text.reset();
    // Two refusals are needed: the first is answered by renewing the token and sending again, so
    // with only one queued the upload would succeed.
    server->failNext("POST", QStringLiteral("/upload/youtube"), 401, 2);
    client->uploadVideoFile(movie, [&text](const QString& t) { text = t; });
    EXPECT_TRUE(waitForValue(text).startsWith(QStringLiteral("HTTP 401")));
    EXPECT_FALSE(GoogleService::youtubeService().authorizer().has_value());
    const QByteArray driveItem = keychain.item(CloudSettings::keychainItem());
    EXPECT_TRUE(driveItem.contains("auth/drive")) << "the YouTube sign-in wrote over the Drive sign-in";
    EXPECT_FALSE(driveItem.contains("youtube"));
    // A new client starts from the stored sign-in, so this shows that the Drive item can still be
    // used and not merely that it exists.
    auto next = makeClient();
    EXPECT_TRUE(next->isSignedIn());
}
