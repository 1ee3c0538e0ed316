/*
 * Sends small capture files through CaptureUpload and DriveCaptureUploader to a fake drive server.
 * Each test picks the default drive in GlobalObjects, hands over a file and runs the event loop
 * until the expected result shows. Results are read from the server's requests and files, the list
 * of captured files in GlobalObjects, the folder preference and the toasts in the host window. Two
 * tests destroy CaptureUpload early to prove that the uploader finishes without it. The shared
 * objects outlive a test, so they are reset around each one.
 */
#include "cloud/CloudTestFixture.h"

#include "livehost/CaptureUpload.h"
#include "cloud/DriveCaptureUploader.h"
#include "cloud/GoogleDriveProvider.h"
#include "core/InstallSettings.h"
#include "core/TextEnumerations.h"
#include "store/LibraryTexts.h"
#include "widgets/Toast/ToastView.h"
#include "fakes/FakeLiveToolHost.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {
// The capture road's upload against the fake Google: signed in through the shared state's provider.
class CaptureUploadTest : public CloudTest {
protected:
    // The order matters: GlobalObjects is reset before the uploader is built on its shared
    // instance, and the provider is installed before anything can ask for it.
    void SetUp() override
    {
        CloudTest::SetUp();
        Timing::setScale(0.05);
        GlobalObjects::resetShared();
        GoogleDriveProvider::install();
        // A value that is not empty lets the tests tell a preference left alone from one that was
        // cleared.
        Preferences::shared().setValue(LibraryTexts::kPreferenceName, QStringLiteral("remembered-folder"));
        uploader = std::make_unique<DriveCaptureUploader>(GlobalObjects::shared());
        upload = std::make_unique<CaptureUpload>(host, *uploader);
    }
    // Undoes SetUp backwards: CaptureUpload refers to the uploader, so it goes first, and the base
    // fixture comes last. The factory and the time scale are process-wide and would otherwise leak
    // into later tests.
    void TearDown() override
    {
        upload.reset();
        uploader.reset();
        DriveProvider::setFactory({});
        GlobalObjects::resetShared();
        Timing::setScale(1.0);
        CloudTest::TearDown();
    }

    // The name is part of the content, so two captures differ in both. The file is closed as the
    // function returns, so its bytes are on disk before the caller uses the path.
    QString capture(const QString& name)
    {
        const QString path = captures.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("still " + name.toUtf8());
        return path;
    }

    // Reads the toasts that exist in the host window at this moment; one that has already been
    // deleted is missing.
    QStringList toastTexts() const
    {
        QStringList texts;
        for (ToastView* t : host.window.findChildren<ToastView*>())
            texts << t->message();
        return texts;
    }

    FakeLiveToolHost host;
    std::unique_ptr<DriveCaptureUploader> uploader;
    std::unique_ptr<CaptureUpload> upload;
    QTemporaryDir captures;
};
}

// Any default drive but Google Drive: no traffic, no toast, the app-folder preference left alone.
TEST_F(CaptureUploadTest, OtherDrivesUploadNothing)
{
    // The empty string covers the case where no default drive is set.
    for (const QString& drive : {LibraryTexts::kMyDrive, LibraryTexts::kOneDrive, QString()}) {
        GlobalObjects::shared().defaultSelectedDrive = drive;
        upload->uploadCapturedFile(QUrl::fromLocalFile(capture(QStringLiteral("Screen_17-12-2026_101500.jpg"))));
    }
    // The condition is never true, so this runs the event loop for the full 200 ms and gives an
    // unwanted request time to arrive.
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_TRUE(toastTexts().isEmpty());
    EXPECT_EQ(Preferences::shared().stringForKey(LibraryTexts::kPreferenceName), QStringLiteral("remembered-folder"));
    EXPECT_TRUE(GlobalObjects::shared().camearaCapturedFiles().isEmpty());
}

// Google Drive: two captures in quick succession land in the app folder and are remembered for the deletion offer.
TEST_F(CaptureUploadTest, GoogleDriveUploadsEachCaptureIntoTheAppFolder)
{
    GlobalObjects::shared().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    const QString first = capture(QStringLiteral("Screen_17-12-2026_101500.jpg"));
    const QString second = capture(QStringLiteral("Screen_17-12-2026_101501.png"));
    upload->uploadCapturedFile(QUrl::fromLocalFile(first));
    // No events run between the two calls, so the second capture is handed over before the first
    // can have finished. That overlap could create the app folder twice, which the check for
    // exactly one folder rules out.
    upload->uploadCapturedFile(QUrl::fromLocalFile(second));
    // Checked before any waiting: the call itself clears the remembered folder.
    EXPECT_EQ(Preferences::shared().stringForKey(LibraryTexts::kPreferenceName), QString());
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalObjects::shared().camearaCapturedFiles().size() == 2; },
                                         15000));
    QStringList remembered = GlobalObjects::shared().camearaCapturedFiles();
    // The uploads may finish in either order, so the list is sorted before it is compared.
    remembered.sort();
    EXPECT_EQ(remembered, (QStringList{first, second}));
    ASSERT_EQ(server->filesNamed(QStringLiteral("Velmo")).size(), 1);
    const QString appFolder = server->filesNamed(QStringLiteral("Velmo")).first().id;
    for (const QString& path : {first, second}) {
        const auto uploaded = server->filesNamed(QFileInfo(path).fileName());
        ASSERT_EQ(uploaded.size(), 1) << qPrintable(path);
        // The app folder must be the sole parent, so a file that also lay elsewhere would fail.
        EXPECT_EQ(uploaded.first().parents, QStringList{appFolder});
    }
    EXPECT_TRUE(toastTexts().isEmpty());
}

// The drive's host does not answer: a toast names the file and nothing is uploaded or remembered.
TEST_F(CaptureUploadTest, UnreachableHostShowsTheNoInternetToast)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is read while the server listens, because a closed server reports 0. After the
    // close nobody answers there, and the connection fails.
    const quint16 port = closed.serverPort();
    closed.close();
    InstallSettings::shared().set(QStringLiteral("reachability/driveHostPort"), port);
    GlobalObjects::shared().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    upload->uploadCapturedFile(QUrl::fromLocalFile(capture(QStringLiteral("Screen_17-12-2026_101502.jpg"))));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !toastTexts().isEmpty(); }, 8000));
    // Compared with the function that builds the note and then with the literal text, so a change
    // to the wording itself is noticed as well.
    EXPECT_EQ(toastTexts().first(), noInternetUploadNote(QStringLiteral("Screen_17-12-2026_101502.jpg")));
    EXPECT_EQ(toastTexts().first(),
              QStringLiteral("Unable to upload file Screen_17-12-2026_101502.jpg to drive because there is no internet Connection"));
    // The toast may come before a wrongly started upload, so the server gets another 200 ms before
    // it is checked.
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_TRUE(server->requestsTo("POST", QStringLiteral("/upload")).isEmpty());
    EXPECT_TRUE(GlobalObjects::shared().camearaCapturedFiles().isEmpty());
}

// A finished upload is remembered even after the live window (and its tool) has gone.
TEST_F(CaptureUploadTest, UploadOutlivingTheWindowIsStillRemembered)
{
    GlobalObjects::shared().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    const QString still = capture(QStringLiteral("Screen_17-12-2026_101503.jpg"));
    // Reports the host as reachable directly, which skips the check and starts the upload at once.
    uploader->handleReachability(true, QUrl::fromLocalFile(still), {});
    upload.reset();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalObjects::shared().camearaCapturedFiles().isEmpty(); },
                                         15000));
    EXPECT_EQ(GlobalObjects::shared().camearaCapturedFiles(), QStringList{still});
}

// The live window (and its tool) goes while the drive's host is being asked: the capture is uploaded all the same.
TEST_F(CaptureUploadTest, WindowGoingDuringTheReachabilityCheckStillUploads)
{
    GlobalObjects::shared().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    const QString recording = capture(QStringLiteral("Video_17-12-2026_101504.mov"));
    upload->uploadCapturedFile(QUrl::fromLocalFile(recording));
    // No events have run since the call above, so the answer about the host arrives after
    // CaptureUpload is gone.
    upload.reset();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalObjects::shared().camearaCapturedFiles().isEmpty(); },
                                         15000));
    EXPECT_EQ(GlobalObjects::shared().camearaCapturedFiles(), QStringList{recording});
}
