#include "CloudTestFixture.h"

#include "cloud/DataProvider.h"
#include "cloud/GoogleDriveUploader.h"
#include "core/NotificationCenter.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {
// What the upload bar sees of a run: the success counts posted and the run's result, in order.
struct RunLog {
    QStringList events;
    void attach(QObject* context)
    {
        NotificationCenter::shared().addObserver(GoogleDriveUploader::kSuccessCountNotification, context,
                                                 [this](const Notification& n) {
                                                     events.append(QString::number(n.object.toLongLong()));
                                                 });
    }
};
}

class GoogleDriveUploaderTest : public SignedInUploadTest {
protected:
    void SetUp() override
    {
        SignedInUploadTest::SetUp();
        // Made once the in-memory keychain is in place: a new client reads the stored sign-in from it.
        provider = std::make_unique<DataProvider>();
        log.attach(&context);
    }
    QString write(const QString& name)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(name.toUtf8());
        return f.fileName();
    }
    // The manual road: the data provider settles the app folder, then the uploader runs the list.
    void startRun(const QStringList& paths)
    {
        objects.uploadDriveDataSource.clear();
        for (const QString& path : paths)
            objects.uploadDriveDataSource.append(path);
        provider->uploadFilesToGoogleDrive(objects, [this](bool ok) {
            log.events.append(ok ? QStringLiteral("done: true") : QStringLiteral("done: false"));
        });
    }
    int uploadsSent() const { return server->requestsTo("POST", QStringLiteral("/upload/drive/v3/files")).size(); }

    QTemporaryDir dir;
    QObject context;
    RunLog log;
    GlobalObjects objects;
    std::unique_ptr<DataProvider> provider;
};

struct RunCase {
    const char* name;
    QStringList files;      // "-" marks a file that does not exist
    QString alreadyOnDrive; // a name already in the app folder
    QStringList expected;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class ManualRuns : public GoogleDriveUploaderTest, public ::testing::WithParamInterface<RunCase> {};

// Counts go up with each success only, a failure ends the run with false, a duplicate name counts as uploaded,
// and the result comes once, after every answer.
TEST_P(ManualRuns, CountSuccessesThenReportTheRunOnce)
{
    const RunCase& c = GetParam();
    if (!c.alreadyOnDrive.isEmpty()) {
        const QString appFolder = server->addFolder(QStringLiteral("Velmo"));
        FakeGoogleServer::File existing;
        existing.name = c.alreadyOnDrive;
        existing.mimeType = QStringLiteral("image/png");
        existing.parents = {appFolder};
        server->addFile(existing);
    }
    QStringList paths;
    for (const QString& file : c.files)
        paths.append(file == QLatin1String("-") ? dir.filePath(QStringLiteral("gone.png")) : write(file));
    startRun(paths);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return log.events.size() == GetParam().expected.size(); }, 10000));
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_EQ(log.events, c.expected);
    EXPECT_TRUE(objects.isUploadStarted);
    EXPECT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Uploader, ManualRuns,
    ::testing::Values(
        RunCase{"all_upload",
                {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.mp4")},
                {},
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("done: true")}},
        RunCase{"five_with_one_failing",
                {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("-"), QStringLiteral("d.png"),
                 QStringLiteral("e.png")},
                {},
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                 QStringLiteral("done: false")}},
        RunCase{"duplicate_counts_as_uploaded",
                {QStringLiteral("a.png"), QStringLiteral("b.png")},
                QStringLiteral("b.png"),
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("done: true")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GoogleDriveUploaderTest, AnEmptyListFailsAtOnceAndStartsNothing)
{
    std::optional<bool> result;
    GoogleDriveUploader::shared().uploadToDrive(objects, [&result](bool ok) { result = ok; });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_FALSE(objects.isUploadStarted);
}

// Cancel while the second of four hand-offs is waiting its turn: no later hand-off starts, no answer is counted
// after the cancel and the run never reports.
TEST_F(GoogleDriveUploaderTest, CancelStopsTheRunWithoutAResult)
{
    Timing::setScale(0.3);
    startRun({write(QStringLiteral("a.png")), write(QStringLiteral("b.png")), write(QStringLiteral("c.png")),
              write(QStringLiteral("d.png"))});
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return uploadsSent() >= 1; }, 10000));
    objects.isCancelUploadOperation = true;
    const QStringList atCancel = log.events;
    TestEnvironment::waitFor([] { return false; }, 1500);
    EXPECT_LE(uploadsSent(), 2);
    EXPECT_EQ(log.events, atCancel);
    EXPECT_LE(server->filesNamed(QStringLiteral("c.png")).size() + server->filesNamed(QStringLiteral("d.png")).size(),
              0);
}

// The Library reloads the drive while a manual run goes on: it takes the selection away and checks the app folder
// again, which forgets the stored identifier for a moment. Every file chosen still goes up, into the app folder.
TEST_F(GoogleDriveUploaderTest, ALibraryReloadDuringTheRunSkipsNoFile)
{
    const QStringList names{QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png"),
                            QStringLiteral("d.png")};
    QStringList paths;
    for (const QString& name : names)
        paths.append(write(name));
    startRun(paths);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return uploadsSent() >= 1; }, 10000));
    objects.uploadDriveDataSource.clear();
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, QString());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return log.events.contains(QStringLiteral("done: true")); }, 10000));
    EXPECT_EQ(log.events, (QStringList{"1", "2", "3", "4", "done: true"}));
    const QString appFolder = server->filesNamed(QStringLiteral("Velmo")).first().id;
    for (const QString& name : names) {
        ASSERT_EQ(server->filesNamed(name).size(), 1) << name.toStdString();
        EXPECT_EQ(server->filesNamed(name).first().parents, QStringList{appFolder}) << name.toStdString();
    }
}

// Without a stored app folder an automatic upload sends nothing and its caller is never answered.
TEST_F(GoogleDriveUploaderTest, AutomaticUploadWithoutAnAppFolderIsNeverAnswered)
{
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, QString());
    bool answered = false;
    GoogleDriveUploader::shared().automaticUploadFile(write(QStringLiteral("s.png")),
                                                      [&answered](bool, int, int, const QString&) { answered = true; });
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_FALSE(answered);
    EXPECT_EQ(uploadsSent(), 0);
}
