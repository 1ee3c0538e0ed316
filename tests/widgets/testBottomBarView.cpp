/*
 * Drives a shown bottom bar widget against a fake alert display and a recording context, then
 * checks the alerts, notifications, flags and files that result. The fixture routes notifications
 * into one list, so tests can compare their order as well as their presence. Alert answers are
 * either queued before an action or given by hand afterwards. Events are drained after an action
 * whenever its effect arrives on a later turn of the event loop.
 */
#include "FakeAlertDisplay.h"
#include "widgets/BottomBarContext.h"
#include "widgets/BottomBarView.h"
#include "widgets/NLSpinner.h"
#include "core/NotificationCenter.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Several passes are made because handling one event can post another, as when an alert's answer
// leads to a second alert.
void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Records removals and record deletions, in order, and can be told which paths refuse removal.
class RecordingContext : public BottomBarContext {
public:
    // Removals and record deletions share one list, so a test can check how they interleave and
    // not just that both happened.
    QStringList calls;
    QStringList unremovable;
    // The attempt is logged before the outcome is decided, so a refused path still leaves a
    // "remove" entry. Other paths go to the base class, which really deletes from disk.
    bool removeLocalFiles(const QString& path) override
    {
        calls << "remove " + path;
        if (unremovable.contains(path))
            return false;
        return BottomBarContext::removeLocalFiles(path);
    }
    // Does not call the base class, so the log entry is the sole trace of a record deletion.
    void deleteFile(const QString& email, const QString& identifier) override
    {
        calls << "record " + email + " " + identifier;
    }
};

class BottomBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlertDisplay::setShared(&alerts);
        ASSERT_TRUE(library.isValid());
        QDir(library.path()).mkpath("Velmo");
        libraryPath = library.path() + "/Velmo";
        context.setQorxFolderPath(libraryPath);
        context.setEmailString("guest@example.com");
        window.resize(900, 300);
        window.show();
        context.setSharedView(&window);
        bar = new BottomBarView(&window, &context);
        bar->setGeometry(0, 236, 900, 64);
        bar->show();
        // Visibility checks and repaint() depend on the window really being on screen, so the
        // tests wait for it here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // All five observers are registered under &window, which lets TearDown drop them with one
        // call. A notification missing from this list would go unnoticed by the tests.
        for (const char* name : {"DismissBottomBar", "DeleteChosenFile", "enableAlertView",
                                 "dismissBottomBarBeforeManualUploadStarts", "uploadLocalDriveFiles"})
            NotificationCenter::shared().addObserver(name, &window, [this](const Notification& n) { posted << n; });
    }
    // The callbacks capture the fixture and the shared display points at its alerts member, so
    // both ties are cut before the members are destroyed.
    void TearDown() override
    {
        NotificationCenter::shared().removeObserver(&window);
        AlertDisplay::resetShared();
    }
    // Creates missing parent folders too, so "Recording/b.mp4" works. The file is closed when the
    // local QFile goes out of scope.
    QString makeFile(const QString& relative)
    {
        const QString path = libraryPath + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }
    // Keeps arrival order and repeats, so comparing with a one-item list also proves that the
    // notification was posted once.
    QStringList postedNames() const
    {
        QStringList names;
        for (const Notification& n : posted)
            names << n.name;
        return names;
    }

    FakeAlertDisplay alerts;
    QTemporaryDir library;
    QString libraryPath;
    RecordingContext context;
    // Declared after context, so it is destroyed first, along with its child widgets, while the
    // context still exists.
    QWidget window;
    BottomBarView* bar = nullptr;
    QList<Notification> posted;
};
}

TEST_F(BottomBarTest, CancelStopsTheUploadFlagsAndDismissesTheBarOnce)
{
    context.setUploadFlag(BottomBarContext::uploadStatus, true);
    context.setUploadFlag(BottomBarContext::isUploadStarted, true);
    context.setUploadFlag(BottomBarContext::isUploadOperationInProgress, true);
    bar->numberLbl()->setText("3");
    bar->cancelBtnAction();
    EXPECT_TRUE(context.uploadFlag(BottomBarContext::isCancelUploadOperation));
    EXPECT_FALSE(context.uploadFlag(BottomBarContext::uploadStatus));
    EXPECT_FALSE(context.uploadFlag(BottomBarContext::isUploadStarted));
    EXPECT_EQ(bar->numberLbl()->text(), "0");
    EXPECT_FALSE(bar->uploadingView()->isVisible());
    EXPECT_EQ(postedNames(), QStringList{"DismissBottomBar"});

    // repaint() draws at once, unlike update(), so no event draining is needed before the flags
    // are checked.
    bar->repaint(); // the next time the bar draws
    EXPECT_FALSE(context.uploadFlag(BottomBarContext::isCancelUploadOperation));
    EXPECT_FALSE(context.uploadFlag(BottomBarContext::isUploadOperationInProgress));
}

TEST_F(BottomBarTest, ConfirmedDeleteRemovesEachFileThenItsRecordInOrderAndAnnounces)
{
    const QStringList paths{makeFile("a.png"), makeFile("Recording/b.mp4"), makeFile("c.jpg")};
    context.setUploadDriveDataSource(paths);
    // Answer 0 confirms the deletion; the cancelling test answers 1.
    alerts.script({0});
    bar->numberLbl()->setText("3");
    QTest::mouseClick(bar->deleteBtn(), Qt::LeftButton);
    drainEvents();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(alerts.shown[0].asSheet);
    EXPECT_EQ(alerts.shown[0].panel.messageText, "Delete Files");
    EXPECT_EQ(alerts.shown[0].panel.informativeText, "Are you sure you want to delete files");
    // Each removal must be followed directly by its own record: remove a, record a, remove b,
    // record b. Removing all files first and the records afterwards would fail here.
    QStringList expected;
    for (const QString& path : paths)
        expected << "remove " + path << "record guest@example.com " + path;
    EXPECT_EQ(context.calls, expected);
    for (const QString& path : paths)
        EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(postedNames(), (QStringList{"DeleteChosenFile", "DismissBottomBar"}));
    EXPECT_EQ(posted[0].object.toStringList(), paths);
    EXPECT_EQ(bar->numberLbl()->text(), "0");
}

TEST_F(BottomBarTest, OnlyFilesInsideTheLibraryAreRemovedAndFailuresKeepTheirRecords)
{
    QTemporaryDir outside;
    const QString outsideFile = outside.path() + "/keep.txt";
    QFile(outsideFile).open(QIODevice::WriteOnly);
    // Starts with the library path yet leads out of it. With the library at /tmp/t1/Velmo and the
    // outside file at /tmp/o1/keep.txt, it normalises to /tmp/tmp/o1/keep.txt, so a plain prefix
    // comparison would wrongly accept it.
    const QString escaping = libraryPath + "/../" + QFileInfo(libraryPath).dir().dirName() + "-x/../Velmo/../../" +
                             QFileInfo(outsideFile).absoluteFilePath();
    // The link's own path lies inside the library and only its target is outside, so resolving
    // ".." alone would not reveal it.
    const QString link = libraryPath + "/link.txt";
    ASSERT_TRUE(QFile::link(outsideFile, link));
    const QString stuck = makeFile("stuck.png");
    const QString good = makeFile("good.png");
    // Never created. A file that is already missing counts as deleted: no removal is tried, but
    // its record goes and it is announced.
    const QString alreadyGone = libraryPath + "/gone.png";
    context.unremovable << stuck;
    context.setUploadDriveDataSource({outsideFile, escaping, link, stuck, good, alreadyGone});
    // The first answer confirms the deletion, the second closes the report of files that were not
    // deleted.
    alerts.script({0, 0});

    bar->deleteBtnAction();
    drainEvents();

    EXPECT_TRUE(QFile::exists(outsideFile)) << "nothing outside the library is touched";
    // QFile::exists follows links, so this fails if either the link or its target is gone.
    EXPECT_TRUE(QFile::exists(link)) << "a link that leads outside is refused";
    EXPECT_TRUE(QFile::exists(stuck));
    EXPECT_FALSE(QFile::exists(good));
    // The three paths leading outside cause no calls at all, and the stuck file gets a removal
    // attempt but keeps its record.
    EXPECT_EQ(context.calls, (QStringList{"remove " + stuck, "remove " + good, "record guest@example.com " + good,
                                          "record guest@example.com " + alreadyGone}));
    ASSERT_GE(posted.size(), 1);
    EXPECT_EQ(posted[0].name, "DeleteChosenFile");
    EXPECT_EQ(posted[0].object.toStringList(), (QStringList{good, alreadyGone}));
    ASSERT_EQ(alerts.shown.size(), 2) << "the files not deleted are reported";
    const QString report = alerts.shown[1].panel.informativeText;
    EXPECT_TRUE(report.contains("keep.txt"));
    EXPECT_TRUE(report.contains("link.txt"));
    EXPECT_TRUE(report.contains("stuck.png"));
    EXPECT_FALSE(report.contains("good.png"));
    EXPECT_EQ(postedNames().last(), "DismissBottomBar");
}

TEST_F(BottomBarTest, DeleteWithNothingSelectedStillResetsAndDismisses)
{
    alerts.script({0});
    bar->deleteBtnAction();
    drainEvents();
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].panel.informativeText, "There are no files to delete");
    EXPECT_EQ(postedNames(), QStringList{"DismissBottomBar"});
    EXPECT_TRUE(context.calls.isEmpty());
}

TEST_F(BottomBarTest, CancelledDeleteOrNoSharedViewChangesNothing)
{
    const QString file = makeFile("a.png");
    context.setUploadDriveDataSource({file});
    alerts.script({1});
    bar->deleteBtnAction();
    drainEvents();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(posted.isEmpty());

    // With no view to attach to, not even the question appears, so the alert count below stays at
    // 1.
    context.setSharedView(nullptr);
    bar->deleteBtnAction();
    drainEvents();
    EXPECT_EQ(alerts.shown.size(), 1);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(BottomBarTest, UploadAsksForADestinationOrWarnsWhenNothingIsSelected)
{
    // Set beforehand so that the check below proves the button clears it.
    context.setUploadFlag(BottomBarContext::isUploadOperationInProgress, true);
    bar->uploadBtnAction();
    drainEvents();
    EXPECT_FALSE(context.uploadFlag(BottomBarContext::isUploadOperationInProgress));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0].panel.messageText, " Please select files to upload");
    EXPECT_EQ(alerts.shown[0].panel.informativeText, "Your not selected any of the files to upload GDrive");
    EXPECT_TRUE(posted.isEmpty());
    // No answer was scripted for this alert, so it is answered here before the next upload
    // attempt.
    alerts.answer(0);

    context.setUploadDriveDataSource({makeFile("a.png")});
    bar->uploadBtnAction();
    EXPECT_EQ(postedNames(), QStringList{"enableAlertView"});
}

struct YouTubeCase {
    QStringList files;
    QString message; // empty: the upload begins
};

TEST_F(BottomBarTest, YouTubeTakesExactlyOneVideo)
{
    // Two videos plus an image give the one-at-a-time message, while one video plus an image gives
    // the image message in either order. A single file with an unknown extension is accepted.
    const QList<YouTubeCase> cases{
        {{"v.mp4", "p.png"}, "Images cannot be uploaded to Youtube"},
        {{"v.mp4", "w.mov", "p.png"}, "Please upload one video file at a time"},
        {{"p.jpg", "v.mp4"}, "Images cannot be uploaded to Youtube"},
        {{}, "Upload cannot be done. Please select only single video file to upload"},
        {{"clip.unknownext"}, ""},
        {{"lesson.mp4"}, ""},
    };
    for (const YouTubeCase& c : cases) {
        SCOPED_TRACE(c.files.join(",").toStdString());
        // One fixture serves every case, so results of the previous one are cleared first.
        alerts.shown.clear();
        posted.clear();
        QStringList paths;
        // These files are never created, so the outcome rests on the names and their number.
        for (const QString& f : c.files)
            paths << libraryPath + "/" + f;
        context.setUploadDriveDataSource(paths);
        // A started upload disables this button, so it is enabled again to make the later check
        // meaningful.
        bar->uploadBtn()->setEnabled(true);
        bar->startUpload(UploadType::youtube);
        drainEvents();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(alerts.shown.isEmpty());
            EXPECT_EQ(postedNames(), (QStringList{"dismissBottomBarBeforeManualUploadStarts", "uploadLocalDriveFiles"}));
            EXPECT_EQ(posted.last().object.toInt(), int(UploadType::youtube));
            EXPECT_FALSE(bar->uploadBtn()->isEnabled());
        } else {
            ASSERT_EQ(alerts.shown.size(), 1);
            EXPECT_EQ(alerts.shown[0].panel.informativeText, c.message);
            EXPECT_TRUE(alerts.shown[0].panel.messageText.isEmpty());
            EXPECT_TRUE(posted.isEmpty());
            alerts.answer(0);
        }
    }
}

TEST_F(BottomBarTest, GoogleDriveUploadBeginsAfterTheCurrentEventAndCancelDoesNothing)
{
    bar->startUpload(UploadType::cancel);
    drainEvents();
    EXPECT_TRUE(posted.isEmpty());
    bar->startUpload(UploadType::gdrive);
    // Nothing is posted until control returns to the event loop, which shows that the start is
    // deferred.
    EXPECT_TRUE(posted.isEmpty());
    drainEvents();
    EXPECT_EQ(postedNames(), (QStringList{"dismissBottomBarBeforeManualUploadStarts", "uploadLocalDriveFiles"}));
    EXPECT_EQ(posted.last().object.toInt(), int(UploadType::gdrive));

    // A leftover cancel flag must not carry over into a new upload. beginUpload is called directly
    // and takes effect at once, so nothing is drained.
    context.setUploadFlag(BottomBarContext::isCancelUploadOperation, true);
    bar->beginUpload(UploadType::gdrive);
    EXPECT_FALSE(context.uploadFlag(BottomBarContext::isCancelUploadOperation));
    EXPECT_TRUE(context.uploadFlag(BottomBarContext::isUploadOperationInProgress));
}

TEST_F(BottomBarTest, StoppingTheSpinnerHidesItAfterTheCurrentEvent)
{
    bar->uploadingView()->show();
    bar->uploadingSpinner()->show();
    bar->uploadingSpinner()->startAnimation();
    bar->stopUploadingSpinner();
    EXPECT_TRUE(bar->uploadingSpinner()->isVisible());
    drainEvents();
    EXPECT_FALSE(bar->uploadingSpinner()->isVisible());
    // Either state is accepted, because the fade may or may not have finished by now.
    EXPECT_TRUE(bar->uploadingSpinner()->isFadingOut() || !bar->uploadingSpinner()->isAnimating());
    // Neither action may post any of the observed notifications.
    bar->selectAllBtnAction();
    bar->moveBtnAction();
    EXPECT_TRUE(posted.isEmpty());
}
