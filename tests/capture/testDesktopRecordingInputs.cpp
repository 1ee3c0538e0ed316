#include "MovieProbe.h"
#include "OwnDisplayServer.h"

#include "capture/DesktopRecordingInputs.h"
#include "capture/ScreenRecorder.h"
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
    auto inputs = std::make_shared<DesktopRecordingInputs>();
    EXPECT_TRUE(inputs->audioDevices().isEmpty());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Video_screen.mov"));
    ScreenRecorder recorder(QUrl::fromLocalFile(file), inputs);
    bool started = false;
    QObject::connect(&recorder, &ScreenRecorder::recordingStarted, [&] { started = true; });
    recorder.startRecording();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return started; }, 10000));
    QElapsedTimer clock;
    clock.start();
    TestEnvironment::waitFor([&] { return clock.elapsed() >= 2000; }, 3000);
    bool done = false;
    recorder.stopRecording([&](bool ok) { done = ok; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 20000));

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    EXPECT_NEAR(probe.duration, 2.0, 0.2);
    const MovieProbe::Stream* video = probe.stream(QStringLiteral("video"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->width, 1280);
    EXPECT_EQ(video->height, 720);
    EXPECT_EQ(probe.streams.size(), 1);
}

} // namespace
