/*
 * Drives the shared GlobalObjects instance through its session fields, uploads, camera capture
 * list, guest start and app folders. Upload tests set static switches on a fake cloud side, call
 * the shared instance, then read what the fake recorded. The switches and records are static
 * because the factory builds the fake out of the tests' reach. The fixture therefore puts them
 * back before each test and takes the factory away afterwards. Results also land in Preferences,
 * in user rows and on disk, so the tests look there as well.
 */
#include "StoreFixture.h"

#include "store/AppFolders.h"
#include "store/DriveProvider.h"
#include "store/UsersManagedObject.h"

#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace {
// Records what the shared state asks of the cloud side.
struct FakeDrive : DriveProvider {
    // Outlives any one FakeDrive, so a sign-in made through one instance still counts for the next
    // one the factory makes.
    static inline bool signedIn = false;
    // What the user does in the browser.
    static inline bool approves = true;
    static inline bool uploadResult = true;
    static inline int signIns = 0;
    static inline QStringList calls;
    bool isSignedIn() const override { return signedIn; }
    // A refused sign-in calls done as well, with signedIn still false. The caller has to ask
    // isSignedIn again and cannot take the call itself as success.
    void runSigninDrive(std::function<void()> done) override
    {
        ++signIns;
        signedIn = approves;
        done();
    }
    // Completes before returning, so a test can check results straight after the call. The flag is
    // recorded as a digit: false gives "list:0".
    void uploadFilesToGoogleDrive(bool flag, Completion completion) override
    {
        calls << QStringLiteral("list:%1").arg(flag);
        completion(uploadResult);
    }
    void uploadFilesToGoogleDriveFolder(const QString& path, Completion completion) override
    {
        calls << QStringLiteral("file:") + path;
        completion(uploadResult);
    }
};

// Leaves an empty file and needs its folder to exist. The assertion ends this helper alone, so
// after a failed open the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}
}

class GlobalObjectsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and, in TearDown, taken down last, so the factory
        // exists only while the base state does.
        StoreFixture::SetUp();
        FakeDrive::signedIn = false;
        FakeDrive::approves = true;
        FakeDrive::uploadResult = true;
        FakeDrive::signIns = 0;
        FakeDrive::calls.clear();
        // The GlobalObjects argument is ignored: the fake needs nothing from it and reports
        // through its statics alone.
        DriveProvider::setFactory([](GlobalObjects&) { return std::make_unique<FakeDrive>(); });
    }
    void TearDown() override
    {
        DriveProvider::setFactory({});
        StoreFixture::TearDown();
    }
    // Looks the instance up on each use instead of holding a reference, because a test may call
    // resetShared() halfway.
    GlobalObjects& g() { return GlobalObjects::shared(); }
};

TEST_F(GlobalObjectsTest, FreshInstanceHasItsInitialValues)
{
    EXPECT_EQ(g().tappedBtnAtSectionHeader, 1);
    EXPECT_EQ(g().viewallBtnTappedForFileOrFolder, QStringLiteral("File"));
    EXPECT_TRUE(g().isFromLoginSignIn);
    EXPECT_TRUE(g().uploadBarControllerDismissed);
    EXPECT_TRUE(g().warehouseDownloadedWhenDriveChanged);
    EXPECT_EQ(g().videoFormates.size(), 45);
    EXPECT_EQ(g().imageFormates.size(), 8);
    // Extensions match by exact case. The list holds ".MOV" but not ".Mov", so a mixed-case name
    // does not count as video.
    EXPECT_TRUE(g().videoFormates.contains(QStringLiteral(".MOV")));
    EXPECT_FALSE(g().videoFormates.contains(QStringLiteral(".Mov")));
    EXPECT_FALSE(g().imageFormates.contains(QStringLiteral(".Mov")));
    EXPECT_FALSE(g().qorxFolderPath.has_value());
}

TEST_F(GlobalObjectsTest, ResetSessionClearsTheSessionAndKeepsDrivesFoldersAndSplitScreen)
{
    g().emailString = QStringLiteral("ann@example.org");
    g().password = QStringLiteral("secret");
    g().userSelectedDrive = QStringLiteral("G Drive");
    g().defaultSelectedDrive = QStringLiteral("G Drive");
    g().qorxFolderPath = QUrl::fromLocalFile(QStringLiteral("/tmp/Velmo"));
    g().uploadDriveDataSource = {1, 2};
    g().splitScreenFilesDataSource = {QUrl::fromLocalFile(QStringLiteral("/x.png"))};
    // These three start the reset as true, so finding them false afterwards is the work of
    // resetSession.
    g().syncDrive = g().moveFilesFolder = g().isSkipButtonClicked = true;
    g().resetSession();
    EXPECT_TRUE(g().emailString.isEmpty());
    EXPECT_TRUE(g().password.isEmpty());
    EXPECT_TRUE(g().userSelectedDrive.isEmpty());
    EXPECT_TRUE(g().uploadDriveDataSource.isEmpty());
    // isFromLoginSignIn is true on a fresh instance and was not touched above. The reset leaves it
    // false, so a reset session is not the same as a fresh one.
    EXPECT_FALSE(g().syncDrive || g().moveFilesFolder || g().isSkipButtonClicked || g().isFromLoginSignIn);
    EXPECT_EQ(g().defaultSelectedDrive, QStringLiteral("G Drive"));
    EXPECT_TRUE(g().qorxFolderPath.has_value());
    EXPECT_EQ(g().splitScreenFilesDataSource.size(), 1);
}

TEST_F(GlobalObjectsTest, UploadWithAnEmptyListClearsTheFolderIdAndNeverCallsTheHandler)
{
    Preferences::shared().setValue(QStringLiteral("preferenceName"), QStringLiteral("folder-42"));
    bool called = false;
    g().uploadFilesToGoogleDrive([&called](bool) { called = true; });
    // The id is cleared by storing an empty text, and the key stays. Code that asks contains()
    // alone would still believe there is a folder id.
    EXPECT_TRUE(Preferences::shared().contains(QStringLiteral("preferenceName")));
    EXPECT_TRUE(Preferences::shared().stringForKey(QStringLiteral("preferenceName")).isEmpty());
    // An empty list gets no answer at all, neither success nor failure, so a caller must not wait
    // for the completion.
    EXPECT_FALSE(called);
    EXPECT_TRUE(FakeDrive::calls.isEmpty());
}

TEST_F(GlobalObjectsTest, UploadsSignInFirstWhenNeeded)
{
    // One entry is enough to get past the empty-list exit and reach the sign-in.
    g().uploadDriveDataSource = {QStringLiteral("/a.png")};
    int results = 0;
    // Adding the bool counts successes: true adds 1 and false adds 0. The final 2 means both
    // uploads answered true.
    g().uploadFilesToGoogleDrive([&results](bool ok) { results += ok; });
    EXPECT_EQ(FakeDrive::signIns, 1);
    g().automaticUploadToGoogleDrive(QStringLiteral("/b.png"), [&results](bool ok) { results += ok; });
    // Still 1, because the first upload's sign-in holds and the second goes straight to the
    // provider.
    EXPECT_EQ(FakeDrive::signIns, 1);
    // The manual upload hands over a flag and no paths, while the automatic one names its file.
    EXPECT_EQ(FakeDrive::calls, QStringList({"list:0", "file:/b.png"}));
    EXPECT_EQ(results, 2);
}

// A sign-in the user refuses or abandons ends the upload as failed; the upload is not asked for, so nothing signs
// in a second time behind the user's back.
TEST_F(GlobalObjectsTest, UploadsEndAfterASignInThatDidNotSucceed)
{
    FakeDrive::approves = false;
    g().uploadDriveDataSource = {QStringLiteral("/a.png")};
    // An optional tells "not answered" from "answered false". A plain bool starting at false would
    // pass even if the completion were not called.
    std::optional<bool> manual;
    std::optional<bool> automatic;
    g().uploadFilesToGoogleDrive([&manual](bool ok) { manual = ok; });
    g().automaticUploadToGoogleDrive(QStringLiteral("/b.png"), [&automatic](bool ok) { automatic = ok; });
    EXPECT_EQ(manual, std::optional<bool>(false));
    EXPECT_EQ(automatic, std::optional<bool>(false));
    // The first refusal leaves the drive signed out, so the second upload asks again: one question
    // for each upload.
    EXPECT_EQ(FakeDrive::signIns, 2);
    EXPECT_TRUE(FakeDrive::calls.isEmpty());
}

TEST_F(GlobalObjectsTest, WithoutACloudSideUploadsReportFailure)
{
    // The factory is emptied before the instance is reset, so whatever is created from here on
    // cannot get the fake.
    DriveProvider::setFactory({});
    GlobalObjects::resetShared();
    // Starts as true so that a missing answer fails the test too.
    bool reported = true;
    g().automaticUploadToGoogleDrive(QStringLiteral("/b.png"), [&reported](bool ok) { reported = ok; });
    EXPECT_FALSE(reported);
}

TEST_F(GlobalObjectsTest, DeletingCapturesGoesOnPastAFailureAndEmptiesTheList)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Screen_1.png"));
    const QString third = dir.filePath(QStringLiteral("Screen_3.png"));
    touch(first);
    touch(third);
    g().appendCamearaCapturedFile(first);
    // This path has no file, so its removal fails between two that succeed. The third file must
    // still go, and the failed entry must leave the list with the others.
    g().appendCamearaCapturedFile(dir.filePath(QStringLiteral("missing.png")));
    g().appendCamearaCapturedFile(third);
    g().deleteCameraCapturedFilesFromLocalOnceUploadCompleted();
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(third));
    EXPECT_TRUE(g().camearaCapturedFiles().isEmpty());
    g().deleteCameraCapturedFilesFromLocalOnceUploadCompleted(); // empty: nothing to do
}

TEST_F(GlobalObjectsTest, CapturesAppendedDuringADeletionAreNeverLost)
{
    QTemporaryDir dir;
    // Written by the test thread and read by the deleter, hence atomic. The deleter reaches it by
    // reference, so the thread has to be joined before this function ends.
    std::atomic<bool> stop = false;
    int appended = 0;
    std::unique_ptr<QThread> deleter(QThread::create([&]() {
        while (!stop)
            GlobalObjects::shared().deleteCameraCapturedFilesFromLocalOnceUploadCompleted();
    }));
    deleter->start();
    for (; appended < 300; ++appended) {
        const QString path = dir.filePath(QStringLiteral("c%1.png").arg(appended));
        // The file has to exist before its path is listed. The other way round, the deleter could
        // take the path, find no file and drop the entry, and the file made afterwards would stay
        // on disk and fail the last check.
        touch(path);
        g().appendCamearaCapturedFile(path);
    }
    stop = true;
    deleter->wait();
    // Picks up captures appended after the deleter's last pass. With the thread finished, a file
    // still on disk means its path was lost from the list.
    g().deleteCameraCapturedFilesFromLocalOnceUploadCompleted();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(GlobalObjectsTest, GuestStartTwiceLeavesAGuestSession)
{
    // The login type reads 0 beforehand, so the 4 in the loop comes from startGuestSession.
    EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 0);
    // A status left by a Google login. The guest start has to remove it and choose "My Drive" over
    // the "G Drive" it names.
    Preferences::shared().setValue(QStringLiteral("lastLoginAccountStatusForDefaultDrive"),
                                   QVariantMap{{"AccountName", "Google"}, {"DefaultDrive", "G Drive"}});
    for (int i = 0; i < 2; ++i) {
        g().startGuestSession();
        EXPECT_EQ(Preferences::shared().integerForKey(QStringLiteral("LoginType")), 4);
        EXPECT_EQ(g().defaultSelectedDrive, QStringLiteral("My Drive"));
        EXPECT_EQ(g().userSelectedDrive, QStringLiteral("My Drive"));
        EXPECT_EQ(g().emailString, QStringLiteral("Guest"));
        EXPECT_TRUE(g().isFromLoginSignIn);
    }
    EXPECT_FALSE(Preferences::shared().contains(QStringLiteral("lastLoginAccountStatusForDefaultDrive")));
    // The second start finds the Guest row of the first and adds none.
    EXPECT_EQ(UsersManagedObject::shared().fetchAllUsers().size(), 1);
}

TEST_F(GlobalObjectsTest, GuestStartLeavesAStatusThatIsNotATextDictionary)
{
    // The text stands where the previous test had a dictionary. That one was removed by the guest
    // start; this value stays.
    Preferences::shared().setValue(QStringLiteral("lastLoginAccountStatusForDefaultDrive"), QStringLiteral("Google"));
    g().startGuestSession();
    EXPECT_TRUE(Preferences::shared().contains(QStringLiteral("lastLoginAccountStatusForDefaultDrive")));
}

TEST_F(GlobalObjectsTest, AppFoldersAreCreatedUnderHomeAndComeBackWhenDeleted)
{
    createAppFolders();
    const QString library = QDir(TestEnvironment::home()).filePath(QStringLiteral("Velmo"));
    ASSERT_TRUE(g().qorxFolderPath && g().qorxRecordingPath && g().qorxScreenCapturePath);
    EXPECT_EQ(g().qorxFolderPath->toLocalFile(), library);
    EXPECT_EQ(g().qorxScreenCapturePath->toLocalFile(), library + QStringLiteral("/Screens Capture"));
    EXPECT_TRUE(QFileInfo(library + QStringLiteral("/Recording")).isDir());
    // A marker file: the second createAppFolders must put back the missing Recording folder
    // without emptying the folder that is still there.
    touch(library + QStringLiteral("/Screens Capture/keep.png"));
    QDir(library + QStringLiteral("/Recording")).removeRecursively();
    createAppFolders();
    EXPECT_TRUE(QFileInfo(library + QStringLiteral("/Recording")).isDir());
    EXPECT_TRUE(QFile::exists(library + QStringLiteral("/Screens Capture/keep.png")));
}

TEST_F(GlobalObjectsTest, AFileInTheWayStillRecordsTheFolderLocation)
{
    const QString library = QDir(TestEnvironment::home()).filePath(QStringLiteral("Velmo"));
    // A folder of this name may already exist, and touch could not open a folder for writing.
    QDir(library).removeRecursively();
    touch(library);
    createAppFolders();
    // No folder can be made beneath a plain file, yet the location is recorded, so a set path does
    // not prove that the folder exists.
    EXPECT_EQ(g().qorxRecordingPath->toLocalFile(), library + QStringLiteral("/Recording"));
    // Clears the way for folders wanted later under the same home.
    QFile::remove(library);
}
