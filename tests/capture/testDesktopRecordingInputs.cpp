#include "FlashBeepRig.h"
#include "MovieProbe.h"
#include "OwnDisplayServer.h"
#include "OwnSoundServer.h"
#include "PipeMicrophone.h"

#include "recording/DesktopRecordingInputs.h"
#include "recording/ScreenRecorder.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The desktop inputs against a display server of the test's own: x11grab records its whole screen, and with no
// sound server there is no microphone to list, so a recording with the microphone switched on is silent.
class DesktopRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!display.start())
            GTEST_SKIP() << "no Xvfb to record";
        Preferences::resetShared();
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
        Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kVideoQuality));
    }

    OwnDisplayServer display;
};

TEST_F(DesktopRecording, RecordsTheWholeScreenSilentlyWithoutASoundServer)
{
    // A server nobody runs: the client neither finds nor spawns one.
    const QByteArray previousServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    auto inputs = std::make_shared<DesktopRecordingInputs>();
    EXPECT_TRUE(inputs->audioDevices().isEmpty());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Video_screen.mov"));
    ScreenRecorder recorder(QUrl::fromLocalFile(file), inputs);
    bool started = false;
    QObject::connect(&recorder, &ScreenRecorder::recordingStarted, [&] { started = true; });
    recorder.startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return started; }, 10000));
    // Two seconds by the recorder's clock, which runs from its first picture; the main thread may hear of that
    // picture, and ask for the stop, late on a busy machine.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= 2.0; }, 20000));
    const double recorded = recorder.elapsedSeconds();
    bool done = false;
    recorder.stopRecording([&](bool ok) { done = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 20000));

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    // The point here is the picture and the sound; the display grab may lag behind the clock a little.
    EXPECT_NEAR(probe.duration, recorded, 0.5);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 720);
    EXPECT_EQ(probe.streams.size(), 1);
    qputenv("PULSE_SERVER", previousServer);
}

TEST_F(DesktopRecording, RecordsTheChosenPulseAudioMicrophone)
{
    OwnSoundServer sound;
    if (!sound.start())
        GTEST_SKIP() << "no PulseAudio to record from";
    auto inputs = std::make_shared<DesktopRecordingInputs>();
    const QList<AudioInputDevice> devices = inputs->audioDevices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first().uniqueID, QStringLiteral("classroom_mic"));
    EXPECT_FALSE(devices.first().localizedName.isEmpty());
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicComboxValue), QStringLiteral("classroom_mic"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Video_voice.mov"));
    ScreenRecorder recorder(QUrl::fromLocalFile(file), inputs);
    bool started = false;
    QObject::connect(&recorder, &ScreenRecorder::recordingStarted, [&] { started = true; });
    recorder.startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return started; }, 10000));
    // Two seconds by the recorder's clock, which runs from its first picture; the main thread may hear of that
    // picture, and ask for the stop, late on a busy machine.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= 2.0; }, 20000));
    const double recorded = recorder.elapsedSeconds();
    bool done = false;
    recorder.stopRecording([&](bool ok) { done = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 20000));

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    const MovieProbe::Stream* voice = probe.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && voice);
    EXPECT_EQ(voice->codec, QStringLiteral("aac"));
    EXPECT_NEAR(video->duration, recorded, 0.5);
    EXPECT_NEAR(voice->duration, video->duration, 0.1);
}

// A beep made as the screen flashes plays with the flash: the picture shows a flash from the next grab on (0 to 33 ms
// later), and sound that once led the picture by a tenth of a second or more now keeps within a bound that a busy
// machine's late grabs still meet (the benchmark holds the 40 ms target).
TEST(RecordingSync, EachBeepPlaysWithItsFlash)
{
    FlashBeepRig rig;
    QString why;
    if (!rig.start(&why))
        GTEST_SKIP() << why.toStdString();
    Preferences::resetShared();
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicComboxValue), QStringLiteral("classroom_mic"));
    Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kVideoQuality));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Video_sync.mov"));
    ScreenRecorder recorder(QUrl::fromLocalFile(file), std::make_shared<DesktopRecordingInputs>());
    recorder.startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= 9.0; }, 30000));
    bool done = false;
    recorder.stopRecording([&](bool ok) { done = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000));

    const QList<double> offsets = FlashBeepEvents::of(file).offsets();
    ASSERT_GE(offsets.size(), 3);
    EXPECT_LE(std::abs(FlashBeepEvents::mean(offsets)), 0.08) << FlashBeepEvents::mean(offsets);
}

struct StallCase {
    const char* name;
    double stallAt; // seconds of the recording; 0: the microphone gives nothing from the start
};

class StalledMicrophone : public DesktopRecording, public ::testing::WithParamInterface<StallCase> {};

// A microphone that stops delivering holds nothing up: Stop finishes the file at once, and the sound it did not
// deliver is silence, so the sound runs as long as the picture.
TEST_P(StalledMicrophone, StopFinishesTheFileWithinTwoSecondsWithSoundAsLongAsThePicture)
{
    OwnSoundServer sound;
    if (!sound.start(OwnSoundServer::Microphone::pipe))
        GTEST_SKIP() << "no PulseAudio to record from";
    PipeMicrophone microphone;
    microphone.setStalled(GetParam().stallAt == 0);
    ASSERT_TRUE(microphone.start(sound.fifoPath()));
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicComboxValue), QStringLiteral("classroom_mic"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Video_stalled.mov"));
    ScreenRecorder recorder(QUrl::fromLocalFile(file), std::make_shared<DesktopRecordingInputs>());
    recorder.startRecording();
    if (GetParam().stallAt > 0) {
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= GetParam().stallAt; }, 20000));
        microphone.setStalled(true);
    }
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.elapsedSeconds() >= 4.0; }, 20000));
    bool done = false;
    QElapsedTimer stopping;
    stopping.start();
    recorder.stopRecording([&](bool ok) { done = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 10000));
    EXPECT_LE(stopping.elapsed(), 2000);

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    const MovieProbe::Stream* voice = probe.stream(QStringLiteral("audio"));
    ASSERT_TRUE(video && voice) << "picture " << (video != nullptr) << " sound " << (voice != nullptr);
    EXPECT_NEAR(video->duration, 4.0, 0.3);
    EXPECT_NEAR(voice->duration, video->duration, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Moments, StalledMicrophone,
                         ::testing::Values(StallCase{"FromTheStart", 0}, StallCase{"AfterTwoSeconds", 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
