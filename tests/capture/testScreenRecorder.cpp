/*
 * Records from synthetic screen and microphone inputs through ScreenRecorder, then checks the
 * finished files with MovieProbe and FlashBeepEvents and the delegate's calls against a log. The
 * shared fixture holds the folder, the inputs and the delegate. A test first sets preferences and
 * input fields, then builds and starts a recorder, waits on its clock or state, and reads the file
 * once recording has ended. Some tests stop the recorder themselves, while those with realTime off
 * let the inputs run out after a set number of seconds. One suite runs this same executable again
 * as a child process and kills it in mid-recording. The last suite tests the choice of microphone
 * without recording.
 */
#include "FlashBeepEvents.h"
#include "MovieProbe.h"
#include "SyntheticRecordingInputs.h"

#include "recording/ScreenRecorder.h"
#include "recording/ScreenRecorderDelegate.h"
#include "core/GlobalVariables.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"
#include "support/CaseName.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class RecordingDelegate : public ScreenRecorderDelegate {
public:
    void uploadCapturedFile(const QUrl& url) override { calls << QStringLiteral("upload ") + url.toLocalFile(); }
    void screenRecorderDidFail(const QString& message) override { calls << QStringLiteral("fail ") + message; }
    QStringList calls;
};

// Googletest builds a new fixture for each test, so folder, inputs and delegate start fresh. A
// recorder is a local of the test body and is therefore destroyed before the delegate it points
// to.
class ScreenRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::resetShared();
        // Cases with a null micStatus or a videoQuality of -1 store nothing and test the defaults,
        // so values left by an earlier test must be gone.
        for (const char* key : {PreferenceKeys::kMicStatus, PreferenceKeys::kMicComboxValue,
                                PreferenceKeys::kVideoQuality})
            Preferences::shared().removeObjectForKey(QLatin1String(key));
        // A fatal failure in SetUp keeps the test body from running, so no test records into a
        // folder that could not be made.
        ASSERT_TRUE(folder.isValid());
    }

    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // The recorder shares the inputs object with the fixture, so a test adjusts the fields of
    // inputs and has to do so before it starts recording. Without a limits argument the defaults
    // of RecordingLimits apply.
    std::unique_ptr<ScreenRecorder> recorder(const QString& file, RecordingLimits limits = {})
    {
        auto made = std::make_unique<ScreenRecorder>(QUrl::fromLocalFile(file), inputs, limits);
        made->setDelegate(&delegate);
        return made;
    }

    // Starts, records until the recorder's clock says the given seconds, stops and waits for the file. Returns what
    // the clock said as the stop was asked for: on a busy machine the test may ask a little after the seconds.
    double record(ScreenRecorder& r, double seconds)
    {
        r.startRecording();
        waitUntilRecorded(r, seconds);
        // Read before the stop, because the file's duration is compared with the moment of the
        // request and not with the time spent closing the file.
        const double recorded = r.elapsedSeconds();
        stop(r);
        return recorded;
    }

    // The recorder's own clock runs from its first picture, whenever the main thread hears of it.
    static void waitUntilRecorded(ScreenRecorder& r, double seconds)
    {
        // The time limit is the wanted seconds plus 10 s of slack, so 10.0 s may take up to 20000
        // ms. A failed ASSERT returns from this helper only; the caller carries on.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return r.elapsedSeconds() >= seconds; },
                                             int(seconds * 1000) + 10000));
    }

    static void stop(ScreenRecorder& r)
    {
        bool done = false;
        // The completion's answer is stored as it is, so an answer of false leaves done false and
        // a recording that could not be finished shows up as a timeout after 20 s.
        r.stopRecording([&](bool ok) { done = ok; });
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 20000));
    }

    static void waitSeconds(double seconds)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition ends the wait and the limit lies one second beyond it: 3.0 s is met at
        // 3000 ms, with the limit at 4000 ms.
        TestEnvironment::waitFor([&] { return clock.elapsed() >= qint64(seconds * 1000); }, int(seconds * 1000) + 1000);
    }

    // The directory and the recordings in it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    std::shared_ptr<SyntheticRecordingInputs> inputs = std::make_shared<SyntheticRecordingInputs>();
    RecordingDelegate delegate;
};

// The first fields are what the test sets up: two preferences and the synthetic screen's size as
// text. Width, height and sound are what the file must then show.
struct TenSecondCase {
    const char* name;
    const char* micStatus; // null: not stored
    int videoQuality;      // -1: not stored
    const char* source;
    int width, height;
    bool sound;
};

class TenSecondRecording : public ScreenRecorderTest, public ::testing::WithParamInterface<TenSecondCase> {};

// Makes a full recording by the clock and compares container, streams and reports with it. The
// file is measured against the clock reading returned by record, not against 10.0, because the
// stop may be asked for slightly late.
TEST_P(TenSecondRecording, PlaysBackWithItsDurationSizeAndStreams)
{
    const TenSecondCase& c = GetParam();
    if (c.micStatus)
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QString::fromLatin1(c.micStatus));
    if (c.videoQuality >= 0)
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kVideoQuality), c.videoQuality);
    // A microphone preference naming a device that is gone records the first device.
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicComboxValue), QStringLiteral("unplugged"));
    inputs->videoSize = QLatin1String(c.source);
    const QString file = path("Video_ten.mov");
    auto r = recorder(file);
    const double recorded = record(*r, 10.0);

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    EXPECT_NEAR(probe.duration, recorded, 0.2);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec, QStringLiteral("h264"));
    EXPECT_EQ(video->width, c.width);
    EXPECT_EQ(video->height, c.height);
    EXPECT_NEAR(video->duration, recorded, 0.2);
    const MovieProbe::Stream* sound = probe.stream(QStringLiteral("audio"));
    ASSERT_EQ(sound != nullptr, c.sound);
    if (sound) {
        EXPECT_EQ(sound->codec, QStringLiteral("aac"));
        EXPECT_NEAR(sound->duration, video->duration, 0.1);
    }
    // The lookups by type would not notice a surplus stream, so the count is checked too.
    EXPECT_EQ(probe.streams.size(), c.sound ? 2 : 1);
    // Comparing the whole joined log proves exactly one upload and no failure; a second report
    // would lengthen the string.
    EXPECT_EQ(delegate.calls.join(QLatin1Char('|')).toStdString(), (QStringLiteral("upload ") + file).toStdString());
    EXPECT_FALSE(GlobalVariables::screenRecordingSession()->isRunning());
}

// With no quality stored, 960 × 540 is enlarged by 4/3 to 1280 × 720. Quality 0 brings 1280 × 720
// down to a height of 480, where the exact width would be 853.3 and the file has the even 852.
INSTANTIATE_TEST_SUITE_P(
    Microphone, TenSecondRecording,
    ::testing::Values(TenSecondCase{"MicStatusNotSetIsSilent", nullptr, -1, "960x540", 1280, 720, false},
                      TenSecondCase{"MicOnAtMediumQuality", "1", 0, "1280x720", 852, 480, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Records about 2 s, pauses for 3 s of real time and records about 2 s more. The file must last
// about 4 s; if the pause were kept in it, it would last about 7 s.
TEST_F(ScreenRecorderTest, APauseLeavesNoGapInTheFile)
{
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    const QString file = path("Video_paused.mov");
    auto r = recorder(file);
    bool started = false;
    // Connected before the start, so the signal cannot be missed.
    QObject::connect(r.get(), &ScreenRecorder::recordingStarted, [&] { started = true; });
    r->startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return started; }, 10000));
    waitUntilRecorded(*r, 2.0);
    r->pauseRecording();
    EXPECT_TRUE(r->isPaused());
    const double atPause = r->elapsedSeconds();
    waitSeconds(3.0);
    EXPECT_NEAR(r->elapsedSeconds(), atPause, 0.01) << "the clock stands still while paused";
    r->resumeRecording();
    EXPECT_FALSE(r->isPaused());
    // The clock stood still during the pause, so 4.0 here means about 2 s of recording after the
    // resume.
    waitUntilRecorded(*r, 4.0);
    const double recorded = r->elapsedSeconds();
    stop(*r);

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    EXPECT_NEAR(probe.duration, recorded, 0.2);
    for (const char* stream : {"v", "a"}) {
        const QList<double> times = MovieProbe::packetTimes(file, QLatin1String(stream));
        // Without enough packets the loop below would compare little or nothing, and an empty list
        // would pass with a largest step of 0.
        ASSERT_GT(times.size(), 50) << stream;
        double largestStep = 0;
        for (qsizetype i = 1; i < times.size(); ++i)
            largestStep = std::max(largestStep, times[i] - times[i - 1]);
        // A pause left in the timestamps would appear as one step of about 3 s, far above this
        // bound. Picture and sound are checked separately because either could carry the gap
        // alone.
        EXPECT_LT(largestStep, 0.1) << stream;
    }
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    const MovieProbe::Stream* sound = probe.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && sound);
    EXPECT_NEAR(sound->duration, video->duration, 0.1);
}

// Run by the test below in a process of its own: records until it is killed.
TEST(ScreenRecorderChild, RecordsUntilKilled)
{
    // The parent names the file through the environment. In an ordinary run of all tests the
    // variable is absent and the test skips itself.
    const QString file = qEnvironmentVariable("VELMO_RECORDER_CHILD_FILE");
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the recording process of KillingTheProcessKeepsAReadableFile";
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    ScreenRecorder r(QUrl::fromLocalFile(file), std::make_shared<SyntheticRecordingInputs>());
    r.startRecording();
    // The condition never holds, so the child records until it is killed. The 120 s limit ends it
    // if no kill comes, and is longer than the 60 s the parent waits for pictures.
    TestEnvironment::waitFor([] { return false; }, 120000);
}

class KilledRecording : public ScreenRecorderTest, public ::testing::WithParamInterface<const char*> {};

// Each container keeps what was recorded before the kill: the MPEG-4 family in fragments, the others as streams.
TEST_P(KilledRecording, KillingTheProcessKeepsAReadableFile)
{
    const QString file = path("Video_killed") + QLatin1String(GetParam());
    QProcess child;
    // Setting a process environment replaces the inherited one entirely, so the variable is added
    // to a copy of the parent's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMO_RECORDER_CHILD_FILE"), file);
    child.setProcessEnvironment(environment);
    // Starts this same test executable, with a filter that runs nothing but the recording test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ScreenRecorderChild.RecordsUntilKilled")});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once the file holds two fragments (a key frame a second closes one) and more, however slowly the child
    // started and records: the fragments written so far are readable as the file is being written.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] {
            // Spaces out the probes of the growing file instead of running them back to back.
            QThread::msleep(200);
            return MovieProbe::packetTimes(file, QStringLiteral("v")).size() >= 70;
        },
        60000));
    ::kill(pid_t(child.processId()), SIGKILL);
    // Waits until the child is gone, so that the file is no longer being written when it is
    // probed. SIGKILL cannot be caught, so the recorder had no chance to finish the file.
    child.waitForFinished();

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    ASSERT_NE(probe.stream(QStringLiteral("video")), nullptr);
    EXPECT_NE(probe.stream(QStringLiteral("audio")), nullptr);
    const QList<double> pictures = MovieProbe::packetTimes(file, QStringLiteral("v"));
    // Both bounds lie below what the wait above has already seen: at least 55 pictures of the 70
    // or more must still be readable, spanning 1.9 s.
    EXPECT_GE(pictures.size(), 55);
    // The check above does not end the test, and first and last must not be called on an empty
    // list, so no pictures counts as a span of 0.
    EXPECT_GE(pictures.isEmpty() ? 0.0 : pictures.last() - pictures.first(), 1.9);
}

// Test names may not contain a dot, so the suffix skips the first character: ".mov" becomes "mov".
INSTANTIATE_TEST_SUITE_P(Formats, KilledRecording, ::testing::Values(".mov", ".m4v", ".flv", ".mpg"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Extension, quality and source are set up by the test; the remaining fields are expected of the
// file.
struct FormatCase {
    const char* extension;
    int videoQuality;
    const char* source;
    const char* formatName; // as ffprobe names the demuxer
    const char* majorBrand; // the MPEG-4 family's brand; empty for the others
    const char* videoCodec;
    const char* soundCodec;
    int width, height;
};

class RecordingFormats : public ScreenRecorderTest, public ::testing::WithParamInterface<FormatCase> {};

// The file is what its name says, at the size the quality names: "1280 × 720" is exactly that whatever the
// display's shape (with black bars) or size, "Medium" at most 854 × 480, "High" the display's own size.
TEST_P(RecordingFormats, TheFileIsWhatItsNameAndQualitySay)
{
    const FormatCase& c = GetParam();
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kVideoQuality), c.videoQuality);
    inputs->videoSize = QLatin1String(c.source);
    // The inputs need not keep to real time and end after 3 s of material, so the test never calls
    // stopRecording and waits for the recording to end by itself.
    inputs->realTime = false;
    inputs->seconds = 3;
    const QString file = path("Video_format") + QLatin1String(c.extension);
    auto r = recorder(file);
    r->startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !r->isRecording(); }, 30000));

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    EXPECT_EQ(probe.formatName, QLatin1String(c.formatName));
    // A brand is four characters padded with spaces, so "qt" and "M4V" match only after trimming.
    EXPECT_EQ(probe.majorBrand.trimmed(), QLatin1String(c.majorBrand));
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    const MovieProbe::Stream* sound = probe.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && sound);
    EXPECT_EQ(video->codec, QLatin1String(c.videoCodec));
    EXPECT_EQ(sound->codec, QLatin1String(c.soundCodec));
    EXPECT_EQ(video->width, c.width);
    EXPECT_EQ(video->height, c.height);
    EXPECT_NEAR(probe.duration, 3.0, 0.2);
}

// One demuxer name covers the whole family, so .mov and .m4v differ only in the major brand.
constexpr const char* kMPEG4 = "mov,mp4,m4a,3gp,3g2,mj2";

// Quality 1 gives 1280 × 720 for other shapes too: with its proportions kept, 1920 × 1200 fills
// 1152 × 720 of it and 800 × 600 fills 960 × 720. Quality 2 leaves 640 × 360 as it is.
INSTANTIATE_TEST_SUITE_P(
    Choices, RecordingFormats,
    ::testing::Values(FormatCase{".mov", 1, "1920x1200", kMPEG4, "qt", "h264", "aac", 1280, 720},
                      FormatCase{".m4v", 1, "800x600", kMPEG4, "M4V", "h264", "aac", 1280, 720},
                      FormatCase{".flv", 0, "1280x720", "flv", "", "h264", "aac", 852, 480},
                      FormatCase{".mpg", 2, "640x360", "mpeg", "", "mpeg2video", "mp2", 640, 360}),
    [](const auto& info) { return std::string(info.param.extension + 1); });

TEST_F(ScreenRecorderTest, SoundStaysWithThePictureWhenTheMicrophoneLosesBuffers)
{
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    inputs->realTime = false;
    inputs->seconds = 6;
    // Over 6 s this loses about 0.86 s of sound. If the remaining chunks were simply joined, the
    // sound would last about 5.14 s and miss the 0.04 s tolerance below, so the recorder has to
    // account for the missing time.
    inputs->dropEveryNthChunk = 7; // a seventh of the sound never arrives
    const QString file = path("Video_lossy.mov");
    auto r = recorder(file);
    bool done = false;
    r->startRecording();
    // The synthetic sources end by themselves; the recording ends with them.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !r->isRecording(); }, 30000));
    // The completion follows the recorder's reports, which reach the main thread after the file is closed.
    r->stopRecording([&](bool ok) { done = ok; });
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000));
    const MovieProbe probe = MovieProbe::of(file);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    const MovieProbe::Stream* sound = probe.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && sound);
    EXPECT_NEAR(video->duration, 6.0, 0.1);
    EXPECT_NEAR(sound->duration, video->duration, 0.04);
}

// Sound and picture captured at the same moment play at the same moment: each beep of the synthetic microphone
// meets the flash of the synthetic screen it was made with, in every format.
TEST_F(ScreenRecorderTest, EachBeepMeetsItsFlash)
{
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    inputs->flashBeep = true;
    inputs->realTime = false;
    inputs->seconds = 7;
    for (const char* extension : {".mov", ".flv", ".mpg"}) {
        const QString file = path("Video_sync") + QLatin1String(extension);
        // Each format gets its own recorder, while the same inputs object serves all three
        // recordings in turn.
        auto r = recorder(file);
        r->startRecording();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !r->isRecording(); }, 30000));
        const FlashBeepEvents events = FlashBeepEvents::of(file);
        const QList<double> offsets = events.offsets();
        // At least three pairs are required, since the loop below would pass without checking
        // anything on an empty list.
        ASSERT_GE(offsets.size(), 3) << extension << " flashes " << events.flashes.size() << " beeps " << events.beeps.size();
        for (double offset : offsets)
            EXPECT_NEAR(offset, 0.0, 0.012) << extension << " offsets " << offsets.size();
    }
}

// Limits, screenRefuses and destination bring about the end. The message is the exact text
// expected after "fail ", and fileHandedOn says whether an upload must come before it.
struct EndCase {
    const char* name;
    RecordingLimits limits;
    bool screenRefuses;
    const char* destination; // null: a file in the test folder
    const char* message;
    bool fileHandedOn;
};

class RecordingEnds : public ScreenRecorderTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RecordingEnds, ReportTheFileThenTheFailure)
{
    const EndCase& c = GetParam();
    inputs->screenRefuses = c.screenRefuses;
    const QString file = c.destination ? QString::fromLatin1(c.destination) : path("Video_capped.mov");
    auto r = recorder(file, c.limits);
    r->startRecording();
    // Both conditions are needed: a report must have arrived and the recorder must have left its
    // recording state before log and file are examined.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !delegate.calls.isEmpty() && !r->isRecording(); }, 20000));
    QStringList expected;
    if (c.fileHandedOn)
        expected << QStringLiteral("upload ") + file;
    expected << QStringLiteral("fail ") + QString::fromUtf8(c.message);
    EXPECT_EQ(delegate.calls.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
    // A case with its own destination has no movie in the test folder to probe.
    if (c.fileHandedOn && !c.destination) {
        const MovieProbe probe = MovieProbe::of(file);
        EXPECT_TRUE(probe.readable);
        // A limit below the default marks the case that tests it, so each bound is checked only
        // where it was set.
        if (c.limits.maxBytes < RecordingLimits{}.maxBytes) {
            // The file may exceed the cap by 64 KiB: with 200 KiB, up to 270336 bytes pass.
            EXPECT_LE(QFileInfo(file).size(), c.limits.maxBytes + 64 * 1024);
        }
        if (c.limits.maxDurationUs < RecordingLimits{}.maxDurationUs) {
            // Microseconds become seconds here: 1500000 is 1.5 s, so 1.3 to 1.7 s passes.
            EXPECT_NEAR(probe.duration, c.limits.maxDurationUs / 1e6, 0.2);
        }
    }
}

// Each limit case lowers one limit and keeps the other at its default, so the message can have
// only one cause. On Linux every write to /dev/full fails as if no space were left.
INSTANTIATE_TEST_SUITE_P(
    Causes, RecordingEnds,
    ::testing::Values(
        EndCase{"MaximumDuration", RecordingLimits{1500000, RecordingLimits{}.maxBytes}, false, nullptr,
                "The recording stopped because it reached the file’s maximum duration.", true},
        EndCase{"MaximumFileSize", RecordingLimits{RecordingLimits{}.maxDurationUs, 200 * 1024}, false, nullptr,
                "The recording stopped because it reached the file’s maximum size.", true},
        // The header never reaches the disk: there is no recording to hand on.
        EndCase{"DiskFull", RecordingLimits{}, false, "/dev/full", "The recording stopped because the disk is full.",
                false},
        EndCase{"NoPictureCaptured", RecordingLimits{}, true, nullptr,
                "Cannot record, please grant Velmo permission to access your screen recording.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer is checked straight after the call, without a wait, so the completion has to run
// inside stopRecording and report true. Building a recorder must not create the file either, and
// nothing is reported to the delegate.
TEST_F(ScreenRecorderTest, StoppingARecorderThatNeverStartedStillCompletes)
{
    auto r = recorder(path("Video_never.mov"));
    bool answer = false;
    r->stopRecording([&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer);
    EXPECT_FALSE(QFileInfo::exists(path("Video_never.mov")));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

struct MicrophoneChoice {
    const char* preferred;
    QStringList attached;
    const char* chosen; // null: none
};

class MicrophoneChoices : public ::testing::TestWithParam<MicrophoneChoice> {};

TEST_P(MicrophoneChoices, PreferredDeviceElseTheFirst)
{
    QList<AudioInputDevice> devices;
    // All devices get the same name, so only the ID or the position in the list can decide the
    // choice.
    for (const QString& id : GetParam().attached)
        devices << AudioInputDevice{id, QStringLiteral("Microphone")};
    const auto chosen = RecordingEngine::chooseMicrophone(devices, QLatin1String(GetParam().preferred));
    // Stops the test when one side has a device and the other has none, so the expected ID is
    // never null inside the branch below.
    ASSERT_EQ(chosen.has_value(), GetParam().chosen != nullptr);
    if (chosen) {
        EXPECT_EQ(chosen->uniqueID, QLatin1String(GetParam().chosen));
    }
}

// The cases cover a preferred device that is attached, one that is gone, an empty preference, and
// no devices at all, where even a named preference yields nothing.
INSTANTIATE_TEST_SUITE_P(Devices, MicrophoneChoices,
                         ::testing::Values(MicrophoneChoice{"usb", {"builtin", "usb"}, "usb"},
                                           MicrophoneChoice{"gone", {"builtin", "usb"}, "builtin"},
                                           MicrophoneChoice{"", {"builtin"}, "builtin"},
                                           MicrophoneChoice{"usb", {}, nullptr}),
                         CaseName::by([](const MicrophoneChoice& c) {
                             return QString::fromUtf8(c.preferred) + QStringLiteral(" of ") + c.attached.join(u' ');
                         }));

} // namespace
