#include "CloudTestFixture.h"
#include "DriveTestHelpers.h"

#include "cloud/CloudSettings.h"
#include "cloud/DataProvider.h"
#include "cloud/GoogleLimits.h"
#include "core/MainThread.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"

#include <QFile>
#include <QSignalSpy>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

// A drive with a folder, a starred picture inside it, a starred video and a picture at the root.
class DataProviderTest : public CloudTest {
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        GlobalObjects::resetShared();
        lessons = server->addFolder(QStringLiteral("Lessons"));
        FakeGoogleServer::File inside = media(QStringLiteral("Inside.png"));
        inside.parents = {lessons};
        inside.starred = true;
        server->addFile(inside);
        FakeGoogleServer::File movie = media(QStringLiteral("Movie.mp4"), QStringLiteral("video/mp4"));
        movie.starred = true;
        server->addFile(movie);
        worksheet = server->addFile(media(QStringLiteral("Worksheet.png")));
    }
    void signInFirst()
    {
        auto client = makeClient();
        ASSERT_TRUE(signIn(*client));
    }
    QString lessons;
    QString worksheet;
};

struct RecordsCase {
    const char* operation;
    std::function<void(DataProvider&, GoogleAPIDelegate*, DataProvider::RecordsDone)> call;
    QStringList expected;
};

// Every completion-path listing answers on the main thread with the client's records, whatever delegate is passed.
TEST_F(DataProviderTest, CompletionListingsAnswerOnTheMainThreadWithRecords)
{
    signInFirst();
    const QString lessonsId = lessons;
    const std::vector<RecordsCase> cases{
        {"all media files",
         [](DataProvider& p, GoogleAPIDelegate* d, auto done) { p.getRootFilesForGoogleDrive(d, done); },
         {QStringLiteral("Inside.png"), QStringLiteral("Movie.mp4"), QStringLiteral("Worksheet.png")}},
        {"root folders",
         [](DataProvider& p, GoogleAPIDelegate* d, auto done) { p.getRootFoldersForGoogleDrive(d, done); },
         {QStringLiteral("Lessons")}},
        {"view all",
         [lessonsId](DataProvider& p, GoogleAPIDelegate* d, auto done) { p.getViewAllForGoogleDrive(d, lessonsId, done); },
         {QStringLiteral("Inside.png")}},
        {"favourites",
         [](DataProvider& p, GoogleAPIDelegate* d, auto done) { p.getFavoriteFileForGoogleDrive(d, done); },
         {QStringLiteral("Inside.png"), QStringLiteral("Movie.mp4")}},
        {"favourite images",
         [](DataProvider& p, GoogleAPIDelegate* d, auto done) { p.getFavoriteImagesForGoogleDrive(d, done); },
         {QStringLiteral("Inside.png")}},
        {"recent",
         [](DataProvider& p, GoogleAPIDelegate* d, auto done) {
             p.getRecentFilesForGoogleDrive(d, QStringLiteral("2000-01-01T00:00:00"), done);
         },
         {QStringLiteral("Inside.png"), QStringLiteral("Movie.mp4"), QStringLiteral("Worksheet.png")}},
    };
    DataProvider provider;
    RecordingDelegate delegate;
    for (const RecordsCase& c : cases) {
        std::optional<QVariantList> result;
        bool onMain = false;
        c.call(provider, &delegate, [&result, &onMain](const QVariantList& records) {
            onMain = isMainThread();
            result = records;
        });
        EXPECT_EQ(names(waitForValue(result)), c.expected) << c.operation;
        EXPECT_TRUE(onMain) << c.operation;
    }
}

// The delegate road the screens take: raw files to the delegate, then back for records.
TEST_F(DataProviderTest, DelegateListingsAnswerTheScreenThatAskedAndOnlyIt)
{
    signInFirst();
    DataProvider libraryProvider;
    DataProvider folderProvider;
    RecordingDelegate library;
    RecordingDelegate folder;

    libraryProvider.getSubFoldersForGoogleDrive(&library, lessons, true, false);
    folderProvider.searchFoldersForGoogleDrive(&folder, QStringLiteral("Worksheet"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return library.files && folder.files; }));
    ASSERT_TRUE(library.files->has_value());
    EXPECT_EQ(names(**library.files), QStringList{QStringLiteral("Inside.png")});
    ASSERT_TRUE(folder.files->has_value());
    EXPECT_EQ(names(**folder.files), QStringList{QStringLiteral("Worksheet.png")});

    libraryProvider.getFileNamesForGoogleDrive(&library, *library.files);
    EXPECT_EQ(names(waitForValue(library.records)), QStringList{QStringLiteral("Inside.png")});
    EXPECT_FALSE(folder.records.has_value());

    // Not a subfolder but favourites: every starred file, whatever the identifier.
    library.files.reset();
    libraryProvider.getSubFoldersForGoogleDrive(&library, QStringLiteral("not requried"), false, true);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return library.files.has_value(); }));
    ASSERT_TRUE(library.files->has_value());
    EXPECT_EQ(names(**library.files), (QStringList{QStringLiteral("Inside.png"), QStringLiteral("Movie.mp4")}));

    library.files.reset();
    libraryProvider.getOnlyFoldersForGoogleDrive(&library);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return library.files.has_value(); }));
    ASSERT_TRUE(library.files->has_value());
    EXPECT_EQ(names(**library.files), QStringList{QStringLiteral("Lessons")});
    EXPECT_TRUE(library.onMainThread);
    EXPECT_TRUE(folder.onMainThread);

    // A caller that is no delegate clears the provider's delegate: the answer goes nowhere.
    library.files.reset();
    libraryProvider.getOnlyFoldersForGoogleDrive(nullptr);
    EXPECT_EQ(libraryProvider.googleDrive().delegate(), nullptr);
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_FALSE(library.files.has_value());
}

// The first call finds the app folder and says so, then lists the root; the second only lists the root.
TEST_F(DataProviderTest, FoldersForGoogleDriveReportTheAppFolderOnlyWhileItIsUnknown)
{
    server->addFolder(QStringLiteral("Velmo"));
    signInFirst();
    DataProvider provider;
    RecordingDelegate delegate;
    int completions = 0;
    bool found = false;
    provider.getFoldersForGoogleDrive(&delegate, [&](bool ok) {
        ++completions;
        found = ok;
    });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return delegate.files.has_value(); }));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(found);
    ASSERT_TRUE(delegate.files->has_value());
    EXPECT_EQ(names(**delegate.files),
              (QStringList{QStringLiteral("Lessons"), QStringLiteral("Movie.mp4"), QStringLiteral("Velmo"),
                           QStringLiteral("Worksheet.png")}));

    delegate.files.reset();
    provider.getFoldersForGoogleDrive(&delegate, [&](bool) { ++completions; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return delegate.files.has_value(); }));
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_EQ(completions, 1);
}

// Not signed in: the browser sign-in comes first and the listing follows once the user approves; a user who walks
// away from the consent page is never answered.
// Every operation signs in first; one whose sign-in is cancelled, refused or never completed ends with its failure
// answer, so the screen that asked stops waiting.
TEST_F(DataProviderTest, OperationsSignInFirstAndASignInThatDidNotSucceedEndsThemAsFailed)
{
    DataProvider provider;
    std::optional<QVariantList> recent;
    provider.getRecentFilesForGoogleDrive(nullptr, QStringLiteral("2000-01-01T00:00:00"),
                                          [&recent](const QVariantList& r) { recent = r; });
    EXPECT_EQ(names(waitForValue(recent)),
              (QStringList{QStringLiteral("Inside.png"), QStringLiteral("Movie.mp4"), QStringLiteral("Worksheet.png")}));
    EXPECT_EQ(browser.opened.size(), 1);

    provider.googleDrive().signOut();
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !keychain.contains(CloudSettings::keychainItem()); }));
    browser.follow = false;
    DataProvider second;
    std::optional<QVariantList> files;
    std::optional<bool> deleted;
    RecordingDelegate delegate;
    second.getRootFilesForGoogleDrive(nullptr, [&files](const QVariantList& r) { files = r; });
    second.deleteFileForGoogleDrive(worksheet, [&deleted](bool ok) { deleted = ok; });
    second.getSubFoldersForGoogleDrive(&delegate, QStringLiteral("root"), true, false);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return browser.opened.size() == 2; }));
    GoogleSignIn::shared().abandon(GoogleSignIn::Service::drive);
    EXPECT_TRUE(waitForValue(files).isEmpty());
    EXPECT_FALSE(waitForValue(deleted));
    ASSERT_TRUE(TestEnvironment::waitFor([&delegate] { return delegate.files.has_value(); }));
    EXPECT_TRUE(delegate.isFailure);
    EXPECT_EQ(browser.opened.size(), 2) << "one sign-in for the three operations";
    EXPECT_NE(server->file(worksheet), nullptr);

    // Refused in the browser: the same, and the user is told why.
    server->consent = FakeGoogleServer::Consent::deny;
    browser.follow = true;
    QSignalSpy notices(&GoogleSignIn::shared(), &GoogleSignIn::userNotice);
    files.reset();
    second.getRootFilesForGoogleDrive(nullptr, [&files](const QVariantList& r) { files = r; });
    EXPECT_TRUE(waitForValue(files).isEmpty());
    EXPECT_EQ(notices.count(), 1);
}

TEST_F(DataProviderTest, FileOperationsChangeTheDriveAndDownloadsNeedTheMediaFolder)
{
    signInFirst();
    DataProvider provider;
    std::optional<bool> step;
    provider.editFileForGoogleDrive(worksheet, QStringLiteral("Renamed.png"), [&step](bool ok) { step = ok; });
    EXPECT_TRUE(waitForValue(step));
    EXPECT_EQ(server->file(worksheet)->name, QStringLiteral("Renamed.png"));

    std::optional<QString> moved;
    provider.moveFileIDForGoogleDrive(worksheet, lessons, [&moved](bool ok, const QString& message) {
        moved = ok ? QStringLiteral("ok") : message;
    });
    EXPECT_EQ(waitForValue(moved), QStringLiteral("ok"));
    EXPECT_EQ(server->file(worksheet)->parents, QStringList{lessons});

    // No media folder yet: a clear failure instead of a download to nowhere.
    std::optional<bool> written;
    QUrl where;
    auto downloaded = [&written, &where](const QUrl& file, bool ok) {
        where = file;
        written = ok;
    };
    provider.downloadImageFromGoogleDrive(worksheet, QStringLiteral("Renamed.png"),
                                          GlobalObjects::shared().qorxFolderPath, downloaded);
    EXPECT_FALSE(waitForValue(written));
    QTemporaryDir media;
    GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(media.path());
    written.reset();
    provider.downloadImageFromGoogleDrive(worksheet, QStringLiteral("Renamed.png"),
                                          GlobalObjects::shared().qorxFolderPath, downloaded);
    EXPECT_TRUE(waitForValue(written));
    ASSERT_TRUE(where.isLocalFile());
    EXPECT_EQ(QFileInfo(where.toLocalFile()).absolutePath(), QFileInfo(media.path()).absoluteFilePath());
    QFile file(where.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("bytes of Worksheet.png"));

    step.reset();
    provider.deleteFileForGoogleDrive(worksheet, [&step](bool ok) { step = ok; });
    EXPECT_TRUE(waitForValue(step));
    EXPECT_EQ(server->file(worksheet), nullptr);
}

// Two captures arriving together from two capture threads: one app folder is made, each file lands in it once,
// and each caller hears its own file's answer.
TEST_F(DataProviderTest, SimultaneousCapturesUploadOnceEachIntoOneAppFolder)
{
    signInFirst();
    QTemporaryDir captures;
    const QString first = writeFile(captures, QStringLiteral("Screen_1.png"), "one");
    const QString second = writeFile(captures, QStringLiteral("Screen_2.png"), "two");
    DataProvider provider;
    QMutex answersLock;
    QStringList answers;
    auto uploadFrom = [&](const QString& path) {
        return QThread::create([&provider, &answers, &answersLock, path] {
            provider.uploadFilesToGoogleDriveFolder(path, [&answers, &answersLock, path](bool ok, int, int,
                                                                                         const QString& message) {
                QMutexLocker lock(&answersLock);
                answers.append(QFileInfo(path).fileName() + (ok ? QStringLiteral(" ok ") : QStringLiteral(" failed ")) +
                               message);
            });
        });
    };
    std::unique_ptr<QThread> a(uploadFrom(first));
    std::unique_ptr<QThread> b(uploadFrom(second));
    a->start();
    b->start();
    a->wait();
    b->wait();
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        QMutexLocker lock(&answersLock);
        return answers.size() == 2;
    }));
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Screen_1.png ok NO"), QStringLiteral("Screen_2.png ok NO")}));
    ASSERT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
    const QString appFolder = server->filesNamed(QStringLiteral("Velmo")).first().id;
    for (const QString& name : {QStringLiteral("Screen_1.png"), QStringLiteral("Screen_2.png")}) {
        ASSERT_EQ(server->filesNamed(name).size(), 1) << qPrintable(name);
        EXPECT_EQ(server->filesNamed(name).first().parents, QStringList{appFolder});
    }
    EXPECT_EQ(Preferences::shared().stringForKey(LibraryTexts::kPreferenceName), appFolder);
}

// A provider may go while its operation is on the way: nothing is answered and nothing breaks.
TEST_F(DataProviderTest, AProviderGoneBeforeTheAnswerIsNotAnswered)
{
    signInFirst();
    bool answered = false;
    {
        DataProvider provider;
        provider.getRootFilesForGoogleDrive(nullptr, [&answered](const QVariantList&) { answered = true; });
    }
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_FALSE(answered);
}

// A new start: the process holds no authorization yet while the keyring holds the sign-in. The first operation finds
// it there instead of sending the user to the browser again.
TEST_F(DataProviderTest, TheSignInKeptInTheKeyringServesTheFirstOperationOfAStart)
{
    signInFirst();
    ASSERT_TRUE(keychain.contains(CloudSettings::keychainItem()));
    GoogleService::driveService().setAuthorizer(std::nullopt);
    const int opened = browser.opened.size();
    DataProvider provider;
    std::optional<QVariantList> files;
    provider.getRootFilesForGoogleDrive(nullptr, [&files](const QVariantList& r) { files = r; });
    EXPECT_EQ(waitForValue(files).size(), 3);
    EXPECT_EQ(browser.opened.size(), opened);
}

// The viewer opens a Drive picture through a download into the library: opening it again reuses that copy while
// Drive holds the same picture and the copy is as it was written, instead of leaving "name (2).png" behind.
TEST_F(DataProviderTest, OpeningTheSameDrivePictureAgainReusesItsCopy)
{
    signInFirst();
    QTemporaryDir library;
    GlobalObjects::shared().qorxFolderPath = QUrl::fromLocalFile(library.path());
    DataProvider provider;
    auto open = [&provider, this] {
        std::optional<QUrl> where;
        provider.downloadImageFromGoogleDrive(worksheet, QStringLiteral("Worksheet.png"),
                                              GlobalObjects::shared().qorxFolderPath, [&where](const QUrl& file, bool ok) { where = ok ? file : QUrl(); });
        return waitForValue(where).toLocalFile();
    };
    const QString first = open();
    ASSERT_FALSE(first.isEmpty());
    const auto mediaGets = [this] {
        int count = 0;
        for (const auto& request : server->requestsTo("GET", QStringLiteral("/drive/v3/files/")))
            count += request.query.queryItemValue(QStringLiteral("alt")) == QLatin1String("media");
        return count;
    };
    EXPECT_EQ(open(), first);
    EXPECT_EQ(open(), first);
    EXPECT_EQ(mediaGets(), 1);
    EXPECT_EQ(QDir(library.path()).entryList(QDir::Files), QStringList{QStringLiteral("Worksheet.png")});

    // The copy was changed here: it is left alone and the picture comes again.
    {
        QFile copy(first);
        ASSERT_TRUE(copy.open(QIODevice::Append));
        copy.write(" annotated");
    }
    const QString second = open();
    EXPECT_NE(second, first);
    EXPECT_EQ(mediaGets(), 2);
    QFile fresh(second);
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    EXPECT_EQ(fresh.readAll(), QByteArray("bytes of Worksheet.png"));
    EXPECT_EQ(open(), second);
    EXPECT_EQ(mediaGets(), 2);
}

// An app-folder check that fails (here: a service that never answers) ends, and the next upload checks again
// instead of waiting behind it for ever.
TEST_F(DataProviderTest, AFailedAppFolderCheckIsAskedAgainByTheNextUpload)
{
    signInFirst();
    Timing::setScale(0.01);
    GoogleLimits::setTimeScale(0.01);
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString driveApi = InstallSettings::shared().string(QStringLiteral("google/driveApi"));
    InstallSettings::shared().set(QStringLiteral("google/driveApi"),
                                  QStringLiteral("http://127.0.0.1:%1/drive/v3").arg(silent.serverPort()));
    QTemporaryDir captures;
    const QString capture = writeFile(captures, QStringLiteral("Screen_1.png"), "one");
    DataProvider provider;
    std::optional<QString> message;
    provider.uploadFilesToGoogleDriveFolder(capture, [&message](bool, int, int, const QString& m) { message = m; });
    EXPECT_EQ(waitForValue(message, 10000), QStringLiteral("Error"));

    InstallSettings::shared().set(QStringLiteral("google/driveApi"), driveApi);
    message.reset();
    provider.uploadFilesToGoogleDriveFolder(capture, [&message](bool, int, int, const QString& m) { message = m; });
    EXPECT_EQ(waitForValue(message, 10000), QStringLiteral("NO"));
    EXPECT_EQ(server->filesNamed(QStringLiteral("Screen_1.png")).size(), 1);
    Timing::setScale(1.0);
    GoogleLimits::setTimeScale(1.0);
}
