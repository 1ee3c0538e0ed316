#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include "capture/MovieProbe.h"
#include "capture/OwnDisplayServer.h"
#include "recording/RecordingControl.h"
#include "core/GlobalVariables.h"
#include "platform/MediaCaptureAuthorization.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

// The camera nodes exist but cannot be opened: recording the screen does not depend on them.
class CameraNodesRefused : public MediaCaptureAuthorization {
public:
    Status authorizationStatus(Media) override { return Status::denied; }
    void requestAccess(Media, std::function<void(bool)> completion) override { completion(false); }
};

// The live window's Record item on a display server of the test's own: the record panel records the screen into
// the library whatever the camera nodes allow, and closing the window while recording stops it and keeps the file.
class LiveRecording : public LiveWindowTest {
protected:
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        if (!display.start())
            GTEST_SKIP() << "no Xvfb to record";
        MediaCaptureAuthorization::setShared(&access);
        Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kVideoFileFormat));
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("0"));
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo/Recording")).removeRecursively();
    }

    void TearDown() override
    {
        MediaCaptureAuthorization::setShared(nullptr);
        LiveWindowTest::TearDown();
    }

    OwnDisplayServer display;
    CameraNodesRefused access;
};

TEST_F(LiveRecording, ClosingTheWindowStopsTheRecordingAndKeepsTheFile)
{
    open();
    window->toolbarItemAction(cell(ToolbarItemList::record));
    ASSERT_FALSE(viewOf<QWidget>(*window, "recordClickView")->isHidden());
    EXPECT_TRUE(window->findChild<RecordingControl*>()->isPanelOpen());
    auto* recorder = viewOf<QWidget>(*window, "recordClickView")->findChild<QPushButton*>(QStringLiteral("RecorderView"));
    ASSERT_NE(recorder, nullptr);
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_TRUE(window->findChild<RecordingControl*>()->recordEnabled());
    EXPECT_EQ(viewOf<QLabel>(*window, "recorderLbl")->text(), QStringLiteral("STOP"));
    EXPECT_FALSE(viewOf<QWidget>(*window, "recordTimerView")->isHidden());
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalVariables::screenRecordingSession()->isRunning(); }));
    // More than a second of pictures in the file: a busy machine starts capturing late, and its display server
    // may hand over fewer pictures than the clock's seconds. The file is readable while it is being written.
    const QDir folder(TestEnvironment::home() + QStringLiteral("/Velmo/Recording"));
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&folder] {
            QTest::qWait(200);
            const QStringList files = folder.entryList(QDir::Files);
            if (files.size() != 1)
                return false;
            const QList<double> times = MovieProbe::packetTimes(folder.filePath(files.first()), QStringLiteral("v"));
            return !times.isEmpty() && times.last() > 1.2;
        },
        60000));

    window->closeBtnAction();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return !GlobalVariables::screenRecordingSession()->isRunning(); },
                                         20000));
    const QStringList files =
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo/Recording")).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Video_")) && files.first().endsWith(QStringLiteral(".mov")));
    const MovieProbe probe =
        MovieProbe::of(TestEnvironment::home() + QStringLiteral("/Velmo/Recording/") + files.first());
    ASSERT_TRUE(probe.readable);
    EXPECT_GE(probe.duration, 1.0);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 720);
}

// Hiding the toolbar while a recording runs leaves STOP where it was, and a click on it ends the recording.
TEST_F(LiveRecording, StopStaysWithinReachWhenTheToolbarIsHidden)
{
    open();
    window->toolbarItemAction(cell(ToolbarItemList::record));
    auto* recorder = viewOf<QWidget>(*window, "recordClickView")->findChild<QPushButton*>(QStringLiteral("RecorderView"));
    ASSERT_NE(recorder, nullptr);
    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalVariables::screenRecordingSession()->isRunning(); }));
    const QPoint stopAt = recorder->mapTo(window, recorder->rect().center());

    window->expandBtnAction();
    ASSERT_TRUE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(recorder->isVisible());
    EXPECT_EQ(viewOf<QLabel>(*window, "recorderLbl")->text(), QStringLiteral("STOP"));
    QWidget* hit = window->childAt(stopAt);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == recorder || recorder->isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, stopAt));
    EXPECT_FALSE(window->findChild<RecordingControl*>()->recordEnabled());
    EXPECT_TRUE(TestEnvironment::waitFor([] { return !GlobalVariables::screenRecordingSession()->isRunning(); },
                                         20000));
}

} // namespace
