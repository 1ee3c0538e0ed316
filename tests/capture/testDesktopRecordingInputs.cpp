#include "MovieProbe.h"

#include "capture/DesktopRecordingInputs.h"
#include "capture/ScreenRecorder.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The desktop inputs against a display server of the test's own: x11grab records its whole screen, and with no
// sound server there is no microphone to list, so a recording with the microphone switched on is silent.
class DesktopRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb is not installed";
        // A free display number, spread by process so parallel runs seldom race for one.
        const int first = 180 + int(QCoreApplication::applicationPid() % 60);
        for (int number = first; number < first + 60 && display.isEmpty(); ++number)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                display = QStringLiteral(":%1").arg(number);
        server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x720x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(server.waitForStarted());
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + display.mid(1);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return QFileInfo::exists(socket); }, 10000));
        previousDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLocal8Bit());
        Preferences::resetShared();
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus), QStringLiteral("1"));
        Preferences::shared().removeObjectForKey(QLatin1String(PreferenceKeys::kVideoQuality));
    }

    void TearDown() override
    {
        qputenv("DISPLAY", previousDisplay);
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
    }

    QProcess server;
    QString display;
    QByteArray previousDisplay;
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
