/*
 * Drives the recording controls of the live window, from the buttons down to the finished movie
 * and its upload. RecordingControl makes a ScreenRecorder over synthetic inputs, and
 * RecordingFinisher keeps a recorder whose control has gone until its file is complete. Access,
 * file name stamp and drive address are set by the tests, so each outcome can be brought about at
 * will. Uploads are pointed at a closed port and recognised by the note that names the file. The
 * last two tests run as a pair in two processes, to show that quitting waits for the file.
 */
#include "MovieProbe.h"
#include "SyntheticRecordingInputs.h"

#include "livehost/CaptureIcon.h"
#include "livehost/CaptureUpload.h"
#include "recording/RecordingControl.h"
#include "recording/RecordingFinisher.h"
#include "recording/ScreenRecorder.h"
#include "cloud/DriveCaptureUploader.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "fakes/FakeCaptureUploader.h"
#include "fakes/FakeLiveToolHost.h"
#include "platform/MediaCaptureAuthorization.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "support/TestEnvironment.h"
#include "widgets/Alert.h"
#include "widgets/AlertMessageViewController.h"
#include "widgets/Toast/ToastView.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Answers with whatever status a test sets. A request is only counted and its completion kept, so
// the test decides when the user answers and can look at the state in between.
class FakeAuthorization : public MediaCaptureAuthorization {
public:
    Status authorizationStatus(Media) override { return status; }
    void requestAccess(Media, std::function<void(bool)> completion) override
    {
        ++requests;
        pending = std::move(completion);
    }
    Status status = Status::authorized;
    int requests = 0;
    std::function<void(bool)> pending;
};

// The members are declared in order of dependence: the control uses the upload and the finisher,
// and both of these use the uploader. Destruction runs the other way, so none of them outlives
// what it refers to.
class RecordingControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Intervals that go through Timing shrink to a twentieth, so a second's tick comes after
        // about 50 ms. TearDown() sets the scale back for the tests that follow.
        Timing::setScale(0.05);
        Preferences::resetShared();
        for (const char* key : {PreferenceKeys::kMicStatus, PreferenceKeys::kVideoFileFormat,
                                PreferenceKeys::kVideoQuality})
            Preferences::shared().removeObjectForKey(QLatin1String(key));
        GlobalObjects::resetShared();
        GlobalVariables::isMicrophoneOn() = false;
        // Files of an earlier run carry the same fixed stamp, so a leftover would make the checks
        // for an existing file pass on their own.
        QDir(TestEnvironment::home() + QStringLiteral("/Velmo")).removeRecursively();
        host.window.show();
        uploader = std::make_unique<DriveCaptureUploader>(GlobalObjects::shared());
        finisher = std::make_unique<RecordingFinisher>(*uploader);
        upload = std::make_unique<CaptureUpload>(host, *uploader);
        makeControl();
    }

    void TearDown() override
    {
        // The control goes first, since it may leave a recording behind. The finisher then gets up
        // to 20 seconds to complete it while the uploader and the host still exist.
        control.reset();
        TestEnvironment::waitFor([this] { return finisher->isIdle(); }, 20000);
        // Drops the drive address set by uploadsMeetNoDrive(), which would otherwise stay in the
        // shared settings.
        InstallSettings::shared().clearOverrides();
        Alert::resetShared();
        Timing::setScale(1.0);
    }

    // Also called in the middle of a test to get a control with no history. The stamp is read
    // through the lambda when it is needed, so changing the member between two recordings gives
    // the next one a new file name.
    void makeControl()
    {
        control = std::make_unique<RecordingControl>(host, *upload, inputs, authorization, *finisher,
                                                     [this] { return stamp; });
    }

    // Google Drive is the default drive and its host does not answer: each upload of a finished recording shows
    // its note over the window, naming the file.
    void uploadsMeetNoDrive()
    {
        // Listening without a port number makes the system pick a free one. Once the server is
        // closed nobody listens there, so a connection is refused at once instead of running into
        // a timeout.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        InstallSettings::shared().set(QStringLiteral("reachability/driveHost"), QStringLiteral("127.0.0.1"));
        InstallSettings::shared().set(QStringLiteral("reachability/driveHostPort"), port);
        GlobalObjects::shared().defaultSelectedDrive = LibraryTexts::kGoogleDrive;
    }

    // Looks for the file's name inside the message, not for the whole text, so the wording of the
    // note may change. The notes of two recordings are told apart by their stamps.
    bool uploadWasTried(const QString& path) const
    {
        for (ToastView* toast : host.window.findChildren<ToastView*>())
            if (toast->message().contains(QFileInfo(path).fileName()))
                return true;
        return false;
    }

    // Uses the current stamp. A test that goes on to a second recording must take the first path
    // before it changes the stamp.
    QString recordingPath(const QString& extension) const
    {
        return TestEnvironment::home() + QStringLiteral("/Velmo/Recording/Video_") + stamp + extension;
    }

    bool toastShows(const QString& text) const
    {
        for (ToastView* toast : host.window.findChildren<ToastView*>())
            if (toast->message() == text)
                return true;
        return false;
    }

    // Call this after the stop, while the control still has its recorder. Checking for the file
    // any earlier could find one that is still being written.
    void waitForFile(const QString& path)
    {
        ScreenRecorder* recorder = control->screenRecorder();
        ASSERT_NE(recorder, nullptr);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder->isRecording(); }, 20000));
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }

    FakeLiveToolHost host;
    std::shared_ptr<SyntheticRecordingInputs> inputs = std::make_shared<SyntheticRecordingInputs>();
    FakeAuthorization authorization;
    std::unique_ptr<DriveCaptureUploader> uploader;
    std::unique_ptr<RecordingFinisher> finisher;
    std::unique_ptr<CaptureUpload> upload;
    std::unique_ptr<RecordingControl> control;
    QString stamp = QStringLiteral("17-12-2026_101500");
};

TEST_F(RecordingControlTest, RecordsIntoTheRecordingFolderAndReturnsToIdle)
{
    // Format 2 stands for .flv, so this recording also shows that the preference reaches the file
    // name.
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kVideoFileFormat), 2);
    control->toolbarRecordAction();
    EXPECT_TRUE(control->isPanelOpen());
    // Opening the panel does not start anything: the timer is still hidden until the Recorder
    // button is pressed.
    EXPECT_EQ(host.placedPanels.size(), 1);
    EXPECT_TRUE(control->recordTimerView()->isHidden());
    control->recordBtnsAction(QStringLiteral("Recorder"));
    EXPECT_TRUE(control->recordEnabled());
    EXPECT_EQ(control->recorderLbl()->text(), QStringLiteral("STOP"));
    EXPECT_FALSE(control->recordTimerView()->isHidden());
    EXPECT_EQ(control->recordTimerText()->text(), QStringLiteral("00:00"));
    EXPECT_TRUE(control->isTimerRunning());
    EXPECT_TRUE(GlobalVariables::screenRecordingSession()->isRunning());
    // The clock ticks (every interval is shrunk).
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return control->recordTimerText()->text() != QStringLiteral("00:00"); }));
    // A literal wait in real milliseconds, which the scale does not shorten, so the movie has some
    // length.
    QTest::qWait(1500);

    // The same button stops the recording. The controls are expected back at idle at once, while
    // the file is still being finished; waitForFile() covers that part.
    control->recordBtnsAction(QStringLiteral("Recorder"));
    EXPECT_FALSE(control->recordEnabled());
    EXPECT_EQ(control->recorderLbl()->text(), QStringLiteral("RECORD"));
    EXPECT_TRUE(control->recordTimerView()->isHidden());
    EXPECT_FALSE(control->isTimerRunning());
    // The note says where the file goes.
    EXPECT_TRUE(toastShows(QStringLiteral("Recording Finished\nSaved in ~/Velmo/Recording")));
    // The recorder may still be writing after the button press, so the probe has to come after
    // this wait.
    waitForFile(recordingPath(QStringLiteral(".flv")));
    // Whatever the name says, the data is a movie ffprobe reads.
    const MovieProbe probe = MovieProbe::of(recordingPath(QStringLiteral(".flv")));
    EXPECT_TRUE(probe.readable);
    EXPECT_NE(probe.stream(QStringLiteral("video")), nullptr);
    EXPECT_FALSE(GlobalVariables::screenRecordingSession()->isRunning());
}

TEST_F(RecordingControlTest, FileExtensionFollowsTheFormatPreference)
{
    struct Case {
        QVariant stored;
        const char* extension;
    };
    // The first case has no stored value and the last one, 9, lies beyond the known formats; both
    // give .mov, the same as 0.
    for (const Case& c : {Case{QVariant(), ".mov"}, Case{0, ".mov"}, Case{1, ".m4v"}, Case{2, ".flv"},
                          Case{3, ".mpg"}, Case{9, ".mov"}}) {
        // An invalid QVariant means the key is to be absent. It has to be removed explicitly
        // because the cases share one set of preferences.
        if (c.stored.isValid())
            Preferences::shared().setValue(QLatin1String(PreferenceKeys::kVideoFileFormat), c.stored);
        else
            Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kVideoFileFormat));
        EXPECT_EQ(RecordingControl::fileExtension(), QLatin1String(c.extension)) << c.stored.toInt();
    }
}

TEST_F(RecordingControlTest, PauseFreezesTheClockAndAStopByTheClockKeepsThePlayImage)
{
    control->recorderAction();
    // The recorder must exist before the pause, since Pause is ignored when there is no recording.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return control->screenRecorder(); }));
    control->recordBtnsAction(QStringLiteral("Pause"));
    EXPECT_TRUE(control->recordPause());
    EXPECT_FALSE(control->isTimerRunning());
    EXPECT_TRUE(control->screenRecorder()->isPaused());
    EXPECT_EQ(CaptureIcon::shown(control->pausePlayImgView()), QStringLiteral("play"));
    const QString frozen = control->recordTimerText()->text();
    // At the shrunken scale 200 ms is room for about four ticks, enough for a clock that is still
    // running to give itself away.
    QTest::qWait(200);
    EXPECT_EQ(control->recordTimerText()->text(), frozen);
    control->recordBtnsAction(QStringLiteral("Pause"));
    EXPECT_FALSE(control->recordPause());
    EXPECT_TRUE(control->isTimerRunning());
    EXPECT_EQ(CaptureIcon::shown(control->pausePlayImgView()), QStringLiteral("QxPlay"));
    control->recordBtnsAction(QStringLiteral("Pause"));

    // The timer view acts as a stop button. Stopping while paused leaves the "play" image in
    // place, unlike resuming, which changes it to "QxPlay".
    QTest::mouseClick(control->recordTimerView(), Qt::LeftButton);
    EXPECT_FALSE(control->recordEnabled());
    EXPECT_EQ(CaptureIcon::shown(control->pausePlayImgView()), QStringLiteral("play"));
    waitForFile(recordingPath(QStringLiteral(".mov")));

    // The next recording starts unpaused; one press pauses it.
    stamp = QStringLiteral("17-12-2026_101600");
    control->recorderAction();
    // The image left over from the paused stop must not carry a paused state into the next
    // recording; otherwise the first press below would resume instead of pause.
    EXPECT_FALSE(control->recordPause());
    control->recordBtnsAction(QStringLiteral("Pause"));
    EXPECT_TRUE(control->recordPause());
    control->recorderAction();
    waitForFile(recordingPath(QStringLiteral(".mov")));
    // Pause does nothing without a recording.
    control->recordBtnsAction(QStringLiteral("Pause"));
    EXPECT_FALSE(control->recordPause());
}

TEST_F(RecordingControlTest, MicrophoneSwitchWritesThePreferenceButNotWhileRecording)
{
    // With nothing stored the switch counts as off here, so the first press stores "1" and the
    // second "0".
    control->recordBtnsAction(QStringLiteral("Microphone"));
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicStatus)), QStringLiteral("1"));
    EXPECT_EQ(CaptureIcon::shown(control->microphoneImgView()), QStringLiteral("Microphone"));
    control->recordBtnsAction(QStringLiteral("Microphone"));
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicStatus)), QStringLiteral("0"));
    EXPECT_EQ(CaptureIcon::shown(control->microphoneImgView()), QStringLiteral("MuteDisabled"));

    control->recorderAction();
    // During a recording the press leaves the stored "0" alone and shows a note instead.
    control->recordBtnsAction(QStringLiteral("Microphone"));
    EXPECT_EQ(Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicStatus)), QStringLiteral("0"));
    EXPECT_TRUE(toastShows(QStringLiteral("Mute is disabled while recording")));
    control->recorderAction();
    waitForFile(recordingPath(QStringLiteral(".mov")));
}

TEST_F(RecordingControlTest, ClockTurnsToHoursAfterFiftyNineMinutes)
{
    // Two calls to timerTick() cover the change of format: 59:58 becomes 59:59, and the next
    // second carries into the hour and adds a third field.
    control->setClock(0, 59, 58);
    control->timerTick();
    EXPECT_EQ(control->recordTimerText()->text(), QStringLiteral("59:59"));
    control->timerTick();
    EXPECT_EQ(control->recordTimerText()->text(), QStringLiteral("01:00:00"));
}

TEST_F(RecordingControlTest, AccessIsAskedFirstAndDeniedAccessRecordsNothing)
{
    authorization.status = MediaCaptureAuthorization::Status::notDetermined;
    control->recorderAction();
    // The request is out but unanswered, so there must be neither a recorder nor a running clock
    // yet.
    EXPECT_EQ(authorization.requests, 1);
    EXPECT_EQ(control->screenRecorder(), nullptr);
    EXPECT_FALSE(control->isTimerRunning());
    // The status is changed before the completion runs, as it would be once the user has agreed.
    authorization.status = MediaCaptureAuthorization::Status::authorized;
    // Runs the kept completion directly, so the recorder exists when the call returns and no wait
    // is needed.
    authorization.pending(true);
    ASSERT_NE(control->screenRecorder(), nullptr);
    EXPECT_TRUE(control->isTimerRunning());
    control->recorderAction();
    waitForFile(recordingPath(QStringLiteral(".mov")));

    // Refused access records nothing, and says so rather than show a clock that never runs.
    authorization.status = MediaCaptureAuthorization::Status::denied;
    stamp = QStringLiteral("17-12-2026_101700");
    // The previous control still holds its finished recorder. A fresh one makes the null check
    // below mean that nothing was started.
    makeControl();
    control->recorderAction();
    EXPECT_EQ(control->screenRecorder(), nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }, 10000));
    AlertMessageViewController* alert = Alert::shared().presentedCustomAlert();
    EXPECT_EQ(alert->informativeLabel()->text(),
              QStringLiteral("Cannot record, please grant Velmo permission to access your screen recording."));
    // The controls go back to idle after the alert is accepted, so the click has to come before
    // the wait.
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !control->recordEnabled(); }));
    EXPECT_EQ(control->recorderLbl()->text(), QStringLiteral("RECORD"));
    EXPECT_TRUE(control->recordTimerView()->isHidden());
    EXPECT_FALSE(QFileInfo::exists(recordingPath(QStringLiteral(".mov"))));
}

TEST_F(RecordingControlTest, AFailureIsShownThenTheControlsReturnToIdle)
{
    // Access is granted here and the failure comes from the screen source itself, yet the user
    // reads the same message as for denied access.
    inputs->screenRefuses = true;
    control->recorderAction();
    ASSERT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }, 10000));
    AlertMessageViewController* alert = Alert::shared().presentedCustomAlert();
    EXPECT_EQ(alert->messageLabel()->text() + alert->informativeLabel()->text(),
              QStringLiteral("That is an error!")
                  + QStringLiteral("Cannot record, please grant Velmo permission to access your screen recording."));
    EXPECT_FALSE(control->isTimerRunning());
    // While the alert is up the clock has stopped but the controls still count as recording.
    // Accepting the alert is what resets them.
    EXPECT_TRUE(control->recordEnabled());
    QTest::mouseClick(alert->acceptButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !control->recordEnabled(); }));
    EXPECT_EQ(control->recorderLbl()->text(), QStringLiteral("RECORD"));
    EXPECT_TRUE(control->recordTimerView()->isHidden());
}

TEST_F(RecordingControlTest, ClosingTheWindowStopsTheRecordingAndStillUploadsTheFile)
{
    uploadsMeetNoDrive();
    control->recorderAction();
    ScreenRecorder* recorder = control->screenRecorder();
    ASSERT_NE(recorder, nullptr);
    bool started = false;
    // Waits for the recorder's own signal, because the control shows a running clock before the
    // first picture is taken. Without it the 1200 ms below could pass before recording had begun.
    QObject::connect(recorder, &ScreenRecorder::recordingStarted, [&] { started = true; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return started; }, 10000));
    QTest::qWait(1200);
    control->windowClosing();
    // The window, and the control with it, goes at once; the file is finished and uploaded without them.
    control.reset();
    // The finisher now has the recorder and is idle again once the file is complete. It belongs to
    // the fixture, not to the control, so it survives the reset above.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return finisher->isIdle(); }, 20000));
    EXPECT_FALSE(GlobalVariables::screenRecordingSession()->isRunning());
    const MovieProbe probe = MovieProbe::of(recordingPath(QStringLiteral(".mov")));
    ASSERT_TRUE(probe.readable);
    // At least 1200 ms were recorded before the close. The bound of 1.0 allows for a short start
    // but not for a cut-off ending.
    EXPECT_GE(probe.duration, 1.0);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return uploadWasTried(recordingPath(QStringLiteral(".mov"))); }, 10000));
}

// Recording again at once: the last recording, still finishing its file, keeps its upload (and would keep its
// failure's alert), and the new one records on.
TEST_F(RecordingControlTest, RecordingAgainBeforeTheLastIsFinishedKeepsItsUpload)
{
    uploadsMeetNoDrive();
    control->recorderAction();
    ScreenRecorder* first = control->screenRecorder();
    ASSERT_NE(first, nullptr);
    // The last use of this pointer. Once another recording starts the control has a new recorder,
    // and the old one's lifetime is no longer the test's business.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return first->elapsedSeconds() >= 1.0; }, 10000));
    const QString firstFile = recordingPath(QStringLiteral(".mov"));
    // Stops the first recording without waiting for its file. The new stamp is set between the two
    // presses so that the second recording does not write over the first.
    control->recorderAction();
    stamp = QStringLiteral("17-12-2026_101800");
    control->recorderAction();
    EXPECT_TRUE(control->recordEnabled());
    // The first file's note must appear even though the control has moved on to another recorder.
    // The second recording is still running at this point and is stopped only below.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return uploadWasTried(firstFile); }, 20000));
    EXPECT_TRUE(MovieProbe::of(firstFile).readable);
    control->recorderAction();
    waitForFile(recordingPath(QStringLiteral(".mov")));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return uploadWasTried(recordingPath(QStringLiteral(".mov"))); }, 10000));
}

// Run by the test below in a process of its own: records, lets the window go and quits as the application does.
TEST(RecordingQuitChild, QuitsOnceTheFileIsFinished)
{
    const QString file = qEnvironmentVariable("VELMO_QUIT_CHILD_FILE");
    // In an ordinary run the variable is not set and the test skips itself. Only the parent test
    // sets it, for the process it starts.
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the quitting process of QuittingWaitsForTheFile";
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    QWidget window;
    window.show();
    FakeCaptureUploader uploader;
    RecordingFinisher finisher(uploader);
    // Has to be in place before the window closes, because closing the last window makes Qt ask
    // the application to quit.
    finisher.holdQuitOf(*qApp);
    auto recorder = std::make_unique<ScreenRecorder>(QUrl::fromLocalFile(file),
                                                     std::make_shared<SyntheticRecordingInputs>());
    recorder->startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder->elapsedSeconds() >= 2.0; }, 20000));
    // The live window goes with its recording, and with it the application's last window, as the user closes it
    // while the application runs.
    finisher.adopt(std::move(recorder));
    // A zero timer fires once exec() is running. Closing the window before that would let the quit
    // go by with no loop to end.
    QTimer::singleShot(0, &window, &QWidget::close);
    QApplication::exec();
    // The parent process searches for this exact text, so the two have to be changed together. A 0
    // means that the loop ended while the file was still open.
    std::printf("finished before the quit: %d\n", finisher.isIdle() ? 1 : 0);
}

// Quitting during a recording: the application stays (without its window) until the file is finished.
TEST(RecordingQuit, QuittingWaitsForTheFile)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Video_quit.mov"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_QUIT_CHILD_FILE"), file);
    child.setProcessEnvironment(environment);
    // Starts this same test program again, with a filter that leaves just the child test. A real
    // process is needed because quitting would end the application all the other tests run in.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingQuitChild.QuitsOnceTheFileIsFinished")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // Shows that the child got past its event loop with the finisher idle. A child that skipped,
    // failed early or crashed would not have printed the line.
    EXPECT_TRUE(child.readAllStandardOutput().contains("finished before the quit: 1"));
    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    // The child let go of the recorder only after 2.0 seconds had been recorded, so a shorter
    // movie would have lost its end.
    EXPECT_GE(probe.duration, 2.0);
    // The file was closed with its index, not left as fragments.
    QProcess index;
    // ffprobe writes its trace to standard error, which is why that channel is read below.
    index.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("trace"), file});
    ASSERT_TRUE(index.waitForFinished(30000));
    // In a fragmented MP4 or MOV the mfra box is the index of the fragments and comes last, when
    // the file is closed. A file cut off earlier may still play but lacks it, so being readable
    // would not be proof enough.
    EXPECT_TRUE(index.readAllStandardError().contains("type:'mfra'"));
}

} // namespace
