#include "CloudTestFixture.h"
#include "DriveTestHelpers.h"

#include "cloud/GoogleDriveProvider.h"
#include "cloud/GoogleDriveUploader.h"
#include "cloud/UploadViewController.h"
#include "cloud/UploadViewControllerDelegate.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "widgets/Alert.h"
#include "widgets/FakeAlertDisplay.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The home window's part: it removes the bar when asked, as its dismissal does.
class BarOwner : public QObject, public UploadViewControllerDelegate {
    Q_OBJECT
public:
    int dismissals = 0;
    void dismissUploadBar() override
    {
        ++dismissals;
        GlobalObjects::shared().uploadDriveDataSource.clear();
        GlobalObjects::shared().isUploadOperationInProgress = false;
    }
};

class UploadBarTest : public SignedInUploadTest {
protected:
    void SetUp() override
    {
        SignedInUploadTest::SetUp();
        Alert::resetShared();
        AlertDisplay::setShared(&alerts);
        alerts.script({0, 0, 0, 0});
        GoogleDriveProvider::install();
    }
    void TearDown() override
    {
        bar.reset();
        AlertDisplay::resetShared();
        DriveProvider::setFactory({});
        SignedInUploadTest::TearDown();
    }
    // The home window's road: list chosen, upload under way, bar shown with its destination.
    void showBar(UploadType destination, const QStringList& paths)
    {
        GlobalObjects& objects = GlobalObjects::shared();
        for (const QString& path : paths)
            objects.uploadDriveDataSource.append(path);
        objects.isUploadOperationInProgress = true;
        bar = std::make_unique<UploadViewController>(GlobalObjects::shared());
        bar->setProperty("uploadDestination", static_cast<int>(destination));
        bar->setDelegate(&owner);
        bar->resize(800, 500);
        bar->show();
        counters.append(bar->counterText());
        QObject::connect(&timer, &QTimer::timeout, bar.get(), [this] { noteCounter(); });
        timer.start(5);
        // The bar shows each success on the main thread's next turn; reading just after it catches every step, also
        // when two come between two ticks of the timer.
        NotificationCenter::shared().addObserver(GoogleDriveUploader::kSuccessCountNotification, bar.get(),
                                                 [this](const Notification&) { onMain(bar.get(), [this] { noteCounter(); }); });
    }
    void noteCounter()
    {
        if (counters.last() != bar->counterText())
            counters.append(bar->counterText());
    }
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const auto& shown : alerts.shown)
            titles.append(shown.panel.messageText);
        return titles;
    }
    QStringList files(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names)
            paths.append(name == QLatin1String("-") ? dir.filePath(QStringLiteral("gone.png"))
                                                    : writeFile(dir, name, name.toUtf8()));
        return paths;
    }

    FakeAlertDisplay alerts;
    BarOwner owner;
    QTemporaryDir dir;
    std::unique_ptr<UploadViewController> bar;
    QTimer timer;
    QStringList counters;
};

// Five files of which the third cannot be read: the counter climbs by successes only, then one failure alert and
// the bar is dismissed.
TEST_F(UploadBarTest, ADriveRunCountsSuccessesThenTellsTheOutcomeOnce)
{
    showBar(UploadType::gdrive, files({"a.png", "b.png", "-", "d.png", "e.png"}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals > 0 && !alerts.shown.isEmpty(); }, 15000));
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_EQ(counters, (QStringList{"0/5", "1/5", "2/5", "3/5", "4/5"}));
    ASSERT_EQ(alertTitles(), QStringList{"Upload to drive is failed"});
    EXPECT_EQ(alerts.shown.first().panel.informativeText,
              QStringLiteral("Upload failed for either no internet or not selected any file"));
    EXPECT_EQ(alerts.shown.first().panel.buttons, QStringList{"OK"});
    EXPECT_EQ(bar->statusText(), QStringLiteral("Uploading file to G-Drive..."));
    EXPECT_FALSE(bar->isProgressSpinning());
    EXPECT_EQ(owner.dismissals, 1);
    EXPECT_FALSE(GlobalObjects::shared().isUploadOperationInProgress);
}

TEST_F(UploadBarTest, ARunWhereEveryFileArrivesEndsAtTheFullCountWithOneSuccessAlert)
{
    showBar(UploadType::gdrive, files({"a.png", "b.png", "c.png"}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals > 0 && !alerts.shown.isEmpty(); }, 15000));
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_EQ(counters.last(), QStringLiteral("3/3"));
    EXPECT_EQ(alertTitles(), QStringList{"Upload to drive is Success"});
    EXPECT_EQ(alerts.shown.first().panel.buttons, QStringList{"OK"});
    EXPECT_NE(alerts.shown.first().panel.style, AlertStyle::critical);
    EXPECT_EQ(owner.dismissals, 1);
}

// Cancel while files are still going: the bar goes through "DismissUploadBar", no result alert comes, and answers
// arriving later change nothing.
TEST_F(UploadBarTest, CancelMidRunDismissesTheBarWithoutAResult)
{
    Timing::setScale(0.3);
    showBar(UploadType::gdrive, files({"a.png", "b.png", "c.png", "d.png", "e.png"}));
    ASSERT_TRUE(TestEnvironment::waitFor(
        [this] { return !server->requestsTo("POST", QStringLiteral("/upload/drive/v3/files")).isEmpty(); }, 10000));
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("cancelUpload")), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals == 1; }));
    const QString counterAtCancel = bar->counterText();
    TestEnvironment::waitFor([] { return false; }, 1500);
    EXPECT_TRUE(alertTitles().isEmpty());
    EXPECT_EQ(bar->counterText(), counterAtCancel);
    EXPECT_EQ(owner.dismissals, 1);
    EXPECT_TRUE(GlobalObjects::shared().isCancelUploadOperation);
    EXPECT_FALSE(GlobalObjects::shared().isUploadStarted);
    EXPECT_LE(server->requestsTo("POST", QStringLiteral("/upload/drive/v3/files")).size(), 2);
}

// A file whose name is already in the app folder is not uploaded: the outcome says it was skipped, and a run
// that skipped every file does not call itself a success. The bytes of the file on its way are shown.
TEST_F(UploadBarTest, FilesAlreadyOnTheDriveAreReportedAsSkippedAndBytesAreShown)
{
    const QString folder = server->addFolder(QStringLiteral("Velmo"));
    auto existing = media(QStringLiteral("b.png"));
    existing.parents = {folder};
    server->addFile(existing);
    showBar(UploadType::gdrive, files({"a.png", "b.png"}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals > 0 && !alerts.shown.isEmpty(); }, 15000));
    ASSERT_EQ(alertTitles(), QStringList{"Upload to drive is Success"});
    EXPECT_TRUE(alerts.shown.first().panel.informativeText.contains(QStringLiteral("Skipped")));
    EXPECT_TRUE(alerts.shown.first().panel.informativeText.contains(QStringLiteral("b.png")));
    EXPECT_EQ(bar->progressText(), QStringLiteral("a.png: 5 bytes of 5 bytes"));

    alerts.shown.clear();
    owner.dismissals = 0;
    showBar(UploadType::gdrive, {writeFile(dir, QStringLiteral("b.png"), "again")});
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals > 0 && !alerts.shown.isEmpty(); }, 15000));
    EXPECT_EQ(alertTitles(), QStringList{"Nothing uploaded"});
    EXPECT_TRUE(alerts.shown.first().panel.informativeText.contains(QStringLiteral("b.png")));
    EXPECT_EQ(server->filesNamed(QStringLiteral("b.png")).size(), 1);
}

// The name of the file on its way reads as it is, also one that looks like markup.
TEST_F(UploadBarTest, TheFileOnItsWayIsNamedAsItIs)
{
    const QString name = QStringLiteral("<h1>a&amp;.png");
    showBar(UploadType::gdrive, files({name}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals > 0 && !alerts.shown.isEmpty(); }, 15000));
    EXPECT_EQ(alertTitles(), QStringList{"Upload to drive is Success"});
    const auto* line = bar->findChild<QLabel*>(QStringLiteral("uploadProgressLbl"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), name + QStringLiteral(": 14 bytes of 14 bytes"));
    EXPECT_EQ(line->textFormat(), Qt::PlainText);
}

TEST_F(UploadBarTest, TheCancelDestinationShowsTheCountAndStartsNothing)
{
    showBar(UploadType::cancel, files({"a.png", "b.png"}));
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_EQ(bar->counterText(), QStringLiteral("0/2"));
    EXPECT_TRUE(server->requestsTo("POST", QStringLiteral("/upload")).isEmpty());
    EXPECT_TRUE(alertTitles().isEmpty());
}

// No way to the host: the user is told, and the upload is cancelled before it starts.
TEST_F(UploadBarTest, AnUnreachableHostIsToldAndCancelsTheUpload)
{
    InstallSettings::shared().set(QStringLiteral("reachability/driveHostPort"), 1);
    int menuDismissals = 0;
    QObject context;
    NotificationCenter::shared().addObserver(QStringLiteral("FileFolderMenuOptionsDismissNotification"), &context,
                                             [&menuDismissals](const Notification&) { ++menuDismissals; });
    showBar(UploadType::gdrive, files({"a.png"}));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alertTitles(), QStringList{"No Internet Connection"});
    EXPECT_EQ(alerts.shown.first().panel.buttons, QStringList{"OK"});
    EXPECT_EQ(menuDismissals, 1);
    EXPECT_TRUE(GlobalObjects::shared().isCancelUploadOperation);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals == 1; }));
    EXPECT_TRUE(server->requestsTo("POST", QStringLiteral("/upload")).isEmpty());
}

struct YouTubeCase {
    const char* name;
    int status;        // the service's refusal, 0 for none
    bool fileExists;
    const char* title;
    const char* message;
};

void PrintTo(const YouTubeCase& c, std::ostream* os)
{
    *os << c.name;
}

class YouTubeOutcomes : public UploadBarTest, public ::testing::WithParamInterface<YouTubeCase> {};

// The outcome alert of a video upload is chosen by the digits in the error text.
TEST_P(YouTubeOutcomes, AreToldByTheirAlert)
{
    const YouTubeCase& c = GetParam();
    // A refused token is renewed once and the upload sent again: a lasting refusal is refused twice.
    if (c.status)
        server->failNext("POST", QStringLiteral("/upload/youtube"), c.status, c.status == 401 ? 2 : 1);
    showBar(UploadType::youtube, files({c.fileExists ? "lesson.mp4" : "-"}));
    // The bar is dismissed at once; its alert goes up through the event loop.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return owner.dismissals > 0 && !alerts.shown.isEmpty(); }, 15000));
    ASSERT_EQ(alertTitles(), QStringList{QString::fromLatin1(c.title)});
    EXPECT_EQ(alerts.shown.first().panel.informativeText, QString::fromLatin1(c.message));
    EXPECT_EQ(alerts.shown.first().panel.buttons, QStringList{"OK"});
    EXPECT_EQ(bar->statusText(), QStringLiteral("Uploading file to YouTube..."));
}

INSTANTIATE_TEST_SUITE_P(
    UploadBar, YouTubeOutcomes,
    ::testing::Values(
        YouTubeCase{"success", 0, true, "Upload to YouTube is Success",
                    "Uploading video file to YouTube completed successfully"},
        YouTubeCase{"unauthorized", 401, true, "YouTube Authorization Error",
                    "You are not authorized to upload file to YouTube."},
        YouTubeCase{"quota", 403, true, "YouTube Quota Exceeded Error",
                    "You are exceeded your daily upload quota for YouTube."},
        YouTubeCase{"missing_file", 0, false, "Upload to YouTube is failed", "No Upload File Found"}),
    [](const auto& info) { return std::string(info.param.name); });

#include "testUploadViewController.moc"
