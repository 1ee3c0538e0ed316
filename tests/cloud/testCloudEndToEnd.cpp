/*
 * Runs the cloud client and the shared application state against a fake Google service, checking
 * both the results handed to callbacks and the requests and files the service recorded. The
 * operations are asynchronous: each callback stores its result in a local variable, and the test
 * waits on that variable before the next step. The first test is one long session whose later
 * steps use files, ids and the sign-in left by earlier ones, so its order matters. The provider
 * factory is process-wide state, so each test installs it at the start and empties it at the end.
 */
#include "CloudTestFixture.h"

#include "cloud/DriveQuery.h"
#include "cloud/GoogleDriveProvider.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Guards the list in systemLog(). The writer appends and the test copies under this lock, so a
// line logged on another thread cannot change the list during the copy.
QMutex systemLogMutex;
// Takes no lock itself, so callers hold systemLogMutex while they use the reference. The list is
// never cleared and lives until the process ends.
QStringList& systemLog()
{
    static QStringList lines;
    return lines;
}
// The level is ignored: every line handed to the writer is kept, so the search for secrets covers
// all of them.
void captureSystemLog(int, const QByteArray& text)
{
    QMutexLocker lock(&systemLogMutex);
    systemLog().append(QString::fromUtf8(text));
}

// Keeps the latest answer of the client. One object serves several calls, each new answer
// overwriting the one before.
class Delegate : public GoogleAPIDelegate {
public:
    // Empty before an answer, but also after an answer that carries no list. That is why tests
    // wait on answered and only then check has_value().
    std::optional<QJsonArray> files;
    bool answered = false;
    void getGoogleDriveFiles(const std::optional<QJsonArray>& f, bool) override
    {
        files = f;
        answered = true;
    }
};
}

class CloudEndToEnd : public CloudTest {};

// A teacher's session against the fake service: sign in, browse, search, upload a capture twice, edit, download
// and publish a recording. The service sees exactly the queries of the client and no sharing; no log line carries
// a token, a code or a verifier.
TEST_F(CloudEndToEnd, TeacherSessionLeavesNoSecretInTheLogsAndSharesNothing)
{
    // Installed before the sign-in, so that lines logged while codes and tokens are exchanged are
    // captured too.
    Singleton::setSystemLogWriter(&captureSystemLog);
    QDir().mkpath(QFileInfo(logLevelFilePath()).absolutePath());
    // With an empty settings file the threshold must come out as 5 once the settings are read
    // again. The test stops here otherwise, because the log checks at its end depend on which
    // lines are kept.
    ASSERT_TRUE(StringPropertyList::write(logLevelFilePath(), {}));
    readSettingLog();
    ASSERT_EQ(logLevelThreshold(), 5);

    FakeGoogleServer::File worksheet;
    // The apostrophe matters: Drive queries put strings in single quotes, so the search below
    // finds this file only if the client escapes the name.
    worksheet.name = QStringLiteral("O'Brien worksheet.png");
    worksheet.content = "png";
    const QString worksheetId = server->addFile(worksheet);
    const QString lessons = server->addFolder(QStringLiteral("Lessons"));

    // Sign-in through the shared state's provider, as the capture road does.
    GoogleDriveProvider::install();
    GlobalObjects& objects = GlobalObjects::shared();
    DriveProvider& provider = objects.dataProvider();
    // The callback carries no result, so it only says that the attempt is over; isSignedIn() tells
    // whether it worked.
    bool signInEnded = false;
    provider.runSigninDrive([&signInEnded] { signInEnded = true; });
    ASSERT_TRUE(TestEnvironment::waitFor([&signInEnded] { return signInEnded; }));
    ASSERT_TRUE(provider.isSignedIn());
    EXPECT_EQ(provider.getUserEmail(), server->email);

    // This client is never signed in by the test. It works with the sign-in the provider obtained
    // above, which the clients share.
    auto client = makeClient();
    Delegate delegate;
    client->setDelegate(&delegate);
    client->getFilesFromSubFolder(false, false, false, QStringLiteral("root"));
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.answered; }));
    ASSERT_TRUE(delegate.files.has_value());
    // The worksheet and the Lessons folder, both added without naming a parent.
    EXPECT_EQ(delegate.files->size(), 2);

    // Without this reset the next wait would end at once and the checks would look at the listing
    // of two instead of the search result.
    delegate.answered = false;
    client->searchFileFoldersForKeywords(QStringLiteral("O'Brien"));
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.answered; }));
    ASSERT_TRUE(delegate.files.has_value());
    ASSERT_EQ(delegate.files->size(), 1);

    // A still from the camera goes to the app folder; the same still again is refused as a duplicate.
    QTemporaryDir captures;
    const QString still = captures.filePath(QStringLiteral("Screen_17-12-2026_063000.png"));
    {
        // The inner block closes the file, which flushes its content to disk before the upload
        // reads it.
        QFile f(still);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("still");
    }
    objects.defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    std::optional<QString> uploaded;
    Utilize::shared().uploadCameraCapturedFilesToGoogleDrive(QUrl::fromLocalFile(still),
                                                             [&uploaded](const QString& path) { uploaded = path; });
    EXPECT_EQ(waitForValue(uploaded), still);
    // Nothing by this name was added to the service, so the upload itself created the app folder,
    // and only once.
    ASSERT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
    const QString appFolder = server->filesNamed(QStringLiteral("Velmo")).first().id;
    ASSERT_EQ(server->filesNamed(QFileInfo(still).fileName()).size(), 1);
    EXPECT_EQ(server->filesNamed(QFileInfo(still).fileName()).first().parents, QStringList{appFolder});
    std::optional<QString> again;
    // Same path and same folder, this time straight through the client. The refusal is recognised
    // by the message, so the other callback arguments are ignored.
    client->uploadFileAtPath(still, appFolder, [&again](bool, int, int, const QString& m) { again = m; });
    EXPECT_EQ(waitForValue(again), QStringLiteral("ITEM IS DUPLICATED"));
    EXPECT_EQ(server->filesNamed(QFileInfo(still).fileName()).size(), 1);

    // Rename, move into a folder, download, delete.
    std::optional<bool> step;
    client->editFileID(worksheetId, QStringLiteral("Worksheet 2.png"), [&step](bool ok) { step = ok; });
    EXPECT_TRUE(waitForValue(step));
    // The optional is reused for each step. Left set, it would satisfy the next wait with the
    // previous step's result before the new call has answered.
    step.reset();
    client->moveFileID(worksheetId, lessons, [&step](bool ok, const QString&) { step = ok; });
    EXPECT_TRUE(waitForValue(step));
    // The list must hold the new folder alone; a move that only added a parent would fail here.
    EXPECT_EQ(server->file(worksheetId)->parents, QStringList{lessons});
    QTemporaryDir downloads;
    step.reset();
    QString downloaded;
    // The path comes from the callback instead of being built from folder and name, because the
    // downloader may have to pick another file name.
    client->downloadImageWithFileID(worksheetId, QStringLiteral("Worksheet 2.png"), downloads.path(),
                                    [&step, &downloaded](const QString& path, bool ok) {
                                        // Set before step, since step is what ends the wait.
                                        downloaded = path;
                                        step = ok;
                                    });
    EXPECT_TRUE(waitForValue(step));
    EXPECT_TRUE(QFile::exists(downloaded));
    step.reset();
    client->deleteFileID(worksheetId, [&step](bool ok) { step = ok; });
    EXPECT_TRUE(waitForValue(step));
    // A null pointer means the service no longer knows the id.
    EXPECT_EQ(server->file(worksheetId), nullptr);

    // A recording to YouTube.
    const QString movie = captures.filePath(QStringLiteral("Video_17-12-2026_063100.mov"));
    {
        QFile f(movie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie");
    }
    std::optional<QString> published;
    client->uploadVideoFile(movie, [&published](const QString& text) { published = text; });
    EXPECT_EQ(waitForValue(published), QString());
    // The callback's text alone does not prove an upload, so the service's own list is checked,
    // along with the visibility the video was given.
    ASSERT_EQ(server->videos().size(), 1);
    EXPECT_EQ(server->videos().first().privacyStatus, QStringLiteral("private"));

    // What the service saw.
    QStringList queries;
    // The path is compared again for equality so that requests for a single file, whose path
    // continues with its id, add no entry. The full decoding undoes the URL escapes, so the text
    // can be compared with what DriveQuery builds.
    for (const auto& request : server->requestsTo("GET", QStringLiteral("/drive/v3/files")))
        if (request.path == QLatin1String("/drive/v3/files"))
            queries.append(request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
    // Only presence is checked, so further queries, repeats and a different order are all
    // accepted.
    EXPECT_TRUE(queries.contains(DriveQuery::children(QStringLiteral("root"))));
    EXPECT_TRUE(queries.contains(DriveQuery::search(QStringLiteral("O'Brien"))));
    EXPECT_TRUE(queries.contains(DriveQuery::appFolder()));
    EXPECT_TRUE(queries.contains(DriveQuery::inParents(appFolder)));
    // Sharing is ruled out twice: by the service's counter and by the path of every recorded
    // request.
    EXPECT_EQ(server->permissionCalls(), 0);
    for (const auto& request : server->requests()) {
        EXPECT_FALSE(request.path.contains(QLatin1String("permissions"))) << qPrintable(request.path);
        // A request that carries an access token must have gone to the API's own origin. Requests
        // without one, such as the token exchange, are not held to this.
        if (!request.bearer.isEmpty()) {
            EXPECT_EQ(request.origin, server->apiBase().toString());
        }
    }

    // Flushed before the log file is read below, so that the file holds what was logged up to
    // here.
    flushTroubleshootLog();
    Singleton::setSystemLogWriter(nullptr);
    QStringList logged;
    {
        QMutexLocker lock(&systemLogMutex);
        logged = systemLog();
    }
    // Three places are searched together: the system log, the log kept in memory and the log file.
    // A file that cannot be opened is skipped.
    logged.append(logBuffer());
    QFile logFile(QDir(logFolderPath()).filePath(currentLogFileName()));
    if (logFile.open(QIODevice::ReadOnly))
        logged.append(QString::fromUtf8(logFile.readAll()));
    // Guards against an empty pass: with nothing logged, or no secret recorded by the service, the
    // searches below would succeed without checking anything.
    ASSERT_FALSE(logged.isEmpty());
    const QString all = logged.join(QLatin1Char('\n'));
    // A line of the camera upload must be present, which shows that the session's own messages
    // were captured.
    EXPECT_TRUE(all.contains(QLatin1String("Automatic upload")));
    ASSERT_FALSE(server->secretsSeen().isEmpty());
    // A failure prints just the first eight characters, so the test's output does not repeat the
    // whole secret.
    for (const QString& secret : server->secretsSeen())
        EXPECT_FALSE(all.contains(secret)) << "secret in the logs: " << qPrintable(secret.left(8));
    EXPECT_FALSE(all.contains(QLatin1String("Bearer")));
    DriveProvider::setFactory({});
}

// The manual upload of the library's selection through the shared state: every chosen file lands in the app
// folder, and one that cannot be read makes the run report failure.
TEST_F(CloudEndToEnd, SelectedFilesUploadIntoTheAppFolder)
{
    GoogleDriveProvider::install();
    GlobalObjects& objects = GlobalObjects::shared();
    QTemporaryDir library;
    QStringList paths;
    // Each file is closed when its QFile leaves the loop body, so both are complete on disk before
    // the upload starts.
    for (const QString& name : {QStringLiteral("Screen_a.png"), QStringLiteral("Video_b.mp4")}) {
        QFile f(library.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
        paths.append(f.fileName());
    }
    objects.uploadDriveDataSource = {paths.at(0), paths.at(1)};
    std::optional<bool> result;
    objects.uploadFilesToGoogleDrive([&result](bool ok) { result = ok; }); // signs in first
    EXPECT_TRUE(waitForValue(result));
    // Two files, one folder: the second upload must reuse the folder made for the first.
    ASSERT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
    const QString appFolder = server->filesNamed(QStringLiteral("Velmo")).first().id;
    for (const QString& name : {QStringLiteral("Screen_a.png"), QStringLiteral("Video_b.mp4")}) {
        ASSERT_EQ(server->filesNamed(name).size(), 1) << qPrintable(name);
        EXPECT_EQ(server->filesNamed(name).first().parents, QStringList{appFolder});
    }

    // This path was never created, so reading it fails and the whole run has to report false.
    objects.uploadDriveDataSource = {library.filePath(QStringLiteral("missing.png"))};
    result.reset();
    objects.uploadFilesToGoogleDrive([&result](bool ok) { result = ok; });
    EXPECT_FALSE(waitForValue(result));
    // The failed run must not leave a second app folder behind.
    EXPECT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
    DriveProvider::setFactory({});
}

// A manual upload that needs a sign-in, on a machine without a keyring: the sign-in cannot be kept, the user is
// told once, the browser opened once, and the upload ends as failed instead of signing in a second time.
TEST_F(CloudEndToEnd, AnUploadWhoseSignInIsNotKeptAsksOnceAndEnds)
{
    // Set before anything signs in, so the very first attempt to store the sign-in already fails.
    keychain.available = false;
    GoogleDriveProvider::install();
    GlobalObjects& objects = GlobalObjects::shared();
    QTemporaryDir library;
    QFile file(library.filePath(QStringLiteral("Screen_a.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a");
    // Closed by hand because the object lives until the end of the test; otherwise the content
    // might still sit in its buffer when the upload reads the file.
    file.close();
    objects.uploadDriveDataSource = {file.fileName()};
    // Created before the upload starts, since a spy counts only signals emitted after its
    // construction.
    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    std::optional<bool> result;
    objects.uploadFilesToGoogleDrive([&result](bool ok) { result = ok; });
    EXPECT_FALSE(waitForValue(result, 10000));
    // The condition is never true, so this waits the full 300 ms. A second browser window or
    // notice that arrives late is then still counted below.
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(notices.count(), 1);
    EXPECT_TRUE(server->filesNamed(QStringLiteral("Screen_a.png")).isEmpty());
    DriveProvider::setFactory({});
}
