/*
 * Records movies through the portal road from end to end, with a fake portal and a PipeWire server
 * of the test's own in place of the desktop's. A producer publishes a moving white bar as a
 * PipeWire node, the fake portal hands out that node and a connection to it, and ScreenRecorder
 * turns the pictures into a file. Checks are then made on the delegate's calls, on the options the
 * portal received, and on the file as ffmpeg and the movie probe read it. The last tests choose
 * between portal and display grab from the session's environment variables.
 */
#include "FakeScreenCastPortal.h"
#include "MovieProbe.h"
#include "OwnPipeWire.h"
#include "PipeWirePatternProducer.h"

#include "recording/DesktopRecordingInputs.h"
#include "recording/DesktopRecordingRoad.h"
#include "recording/PipeWireScreenSource.h"
#include "recording/PortalRecordingInputs.h"
#include "recording/ScreenRecorder.h"
#include "recording/ScreenRecorderDelegate.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "support/TestEnvironment.h"
#include "support/CaseName.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

const QString kTokenKey = QLatin1String(PortalRecordingInputs::kRestoreTokenKey);
const QString kPermissionMessage =
    QStringLiteral("Cannot record, please grant Velmo permission to access your screen recording.");

// Both callbacks append to one list, so a comparison with it checks the order of the calls and
// that no other call came.
class RecordingDelegate : public ScreenRecorderDelegate {
public:
    void uploadCapturedFile(const QUrl& url) override { calls << QStringLiteral("upload ") + url.toLocalFile(); }
    void screenRecorderDidFail(const QString& message) override { calls << QStringLiteral("fail ") + message; }
    QStringList calls;
};

// One picture of a movie at a moment, as RGB rows.
struct Still {
    // Empty or short when ffmpeg failed. bar() checks for that but pixel() does not, so a test
    // asks bar() first.
    QByteArray rgb;
    int width = PipeWirePatternProducer::kWidth;

    // Decodes a single frame to standard output and blocks until ffmpeg ends or 30 seconds pass.
    // The exit code is not looked at; a failure shows as too few bytes.
    static Still at(const QString& file, double seconds)
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(seconds),
                      QStringLiteral("-i"), file, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                      QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"),
                      QStringLiteral("-")});
        ffmpeg.waitForFinished(30000);
        return Still{ffmpeg.readAllStandardOutput()};
    }
    // Rows are packed without padding at three bytes a pixel, so pixel (2, 1) starts at byte
    // (width + 2) * 3. Coordinates are not checked against the picture.
    const uchar* pixel(int x, int y) const { return reinterpret_cast<const uchar*>(rgb.constData()) + (y * width + x) * 3; }
    // The middle of the white bar on the middle row; none when there is no bar.
    std::optional<int> bar() const
    {
        // Less than one whole frame counts as no picture, which keeps pixel() within the data
        // below.
        if (rgb.size() < width * PipeWirePatternProducer::kHeight * 3)
            return std::nullopt;
        QList<int> white;
        for (int x = 0; x < width; ++x) {
            const uchar* p = pixel(x, PipeWirePatternProducer::kHeight / 2);
            // The threshold is 180 rather than 255 because encoding and colour conversion shift
            // the white. The background is blue and fails on its red channel.
            if (p[0] > 180 && p[1] > 180 && p[2] > 180)
                white << x;
        }
        if (white.isEmpty())
            return std::nullopt;
        // The columns were gathered from left to right, so the middle entry is the middle of the
        // bar: for columns 40 to 49 it is entry 5, column 45.
        return white[white.size() / 2];
    }
};

// SetUp() builds the chain from the far end: server, producer, portal, then inputs. The inputs are
// shared by the recorders of one test, which is how a token from one recording reaches the next.
class PortalRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::resetShared();
        // A token left by an earlier test would go out with the first request, and a stored
        // microphone status could change the number of streams in the movie.
        for (const QString& key : QStringList{QLatin1String(PreferenceKeys::kMicStatus), kTokenKey})
            Preferences::shared().removeObjectForKey(key);
        // "High": the monitor's own size, so its pictures compare pixel for pixel.
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kVideoQuality), 2);
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(fake.ready());
        ASSERT_TRUE(pipewire.ready()) << pipewire.log().toStdString();
        producer = std::make_unique<PipeWirePatternProducer>(pipewire.connect());
        // The node's id stays 0 until the server has assigned one. The portal can only be told of
        // the node after that.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return producer->nodeId() != 0; }));
        fake.nodeId = producer->nodeId();
        fake.size = QSize(PipeWirePatternProducer::kWidth, PipeWirePatternProducer::kHeight);
        // Each request for a descriptor opens a fresh connection to the test's own server.
        fake.fdSource = [this] { return pipewire.connect(); };
        inputs = std::make_shared<PortalRecordingInputs>(fake.clientBus(), Preferences::shared());
    }

    QString path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    // The recorder is handed over idle; the caller starts it. The delegate is a member of the
    // fixture, so it outlives a recorder held in a test's body.
    std::unique_ptr<ScreenRecorder> recorder(const QString& file)
    {
        auto made = std::make_unique<ScreenRecorder>(QUrl::fromLocalFile(file), inputs);
        made->setDelegate(&delegate);
        return made;
    }

    // Waits on the recorder's own elapsed time rather than on the wall clock, since starting takes
    // time of its own. The limit adds 15 seconds to the wanted length: for 3.0 it is 18000 ms. A
    // failed ASSERT leaves this helper, not the test that called it.
    static void waitUntilRecorded(ScreenRecorder& r, double seconds)
    {
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return r.elapsedSeconds() >= seconds; },
                                             int(seconds * 1000) + 15000));
    }

    static void stop(ScreenRecorder& r)
    {
        bool done = false;
        // done takes the callback's result, so a stop that reports failure ends in the timeout
        // just as one that never reports.
        r.stopRecording([&](bool ok) { done = ok; });
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return done; }, 20000));
    }

    // The recorder goes out of scope here, after stop() has seen the file completed, so the caller
    // can probe the movie straight away.
    void record(const QString& file, double seconds)
    {
        auto r = recorder(file);
        r->startRecording();
        waitUntilRecorded(*r, seconds);
        stop(*r);
    }

    QTemporaryDir folder;
    FakeScreenCastPortal fake;
    OwnPipeWire pipewire;
    std::unique_ptr<PipeWirePatternProducer> producer;
    std::shared_ptr<PortalRecordingInputs> inputs;
    RecordingDelegate delegate;
};

TEST_F(PortalRecordingTest, TheSourceReadsTheNodesPictureInItsColours)
{
    PipeWireScreenSource source(pipewire.connect(), producer->nodeId());
    QString error;
    ASSERT_TRUE(source.open(&error)) << error.toStdString();
    EXPECT_EQ(source.size(), QSize(PipeWirePatternProducer::kWidth, PipeWirePatternProducer::kHeight));
    int64_t stamp = 0;
    AVFrame* frame = source.next(&stamp);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->format, AV_PIX_FMT_BGR0);

    // A node nobody links gives no picture: the source says so instead of waiting for ever.
    PipeWireScreenSource elsewhere(pipewire.connect(), producer->nodeId() + 1000);
    EXPECT_FALSE(elsewhere.open(&error, 500));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PortalRecordingTest, ASourceGoesWhilePicturesKeepArriving)
{
    // Each picture is a process call on the stream's threads; none may reach a stream halfway destroyed.
    for (int i = 0; i < 60; ++i) {
        // Declared inside the loop, so it is destroyed at the end of each round while the producer
        // goes on sending. The pause before that is i * 7 % 34 ms: 0, 7, 14, 21, 28, 1 and so on.
        // As 7 and 34 share no factor, the first 34 rounds take each value from 0 to 33 once.
        PipeWireScreenSource source(pipewire.connect(), producer->nodeId());
        QString error;
        ASSERT_TRUE(source.open(&error)) << error.toStdString();
        int64_t stamp = 0;
        ASSERT_NE(source.next(&stamp), nullptr);
        // At every phase of the producer's 33 ms between two pictures.
        QThread::msleep(static_cast<unsigned long>(i * 7 % 34));
    }
}

TEST_F(PortalRecordingTest, RecordsTheSharedMonitorAndAsksTheUserOnce)
{
    const QString file = path("Video_first.mov");
    record(file, 3.0);
    ASSERT_EQ(delegate.calls, QStringList{QStringLiteral("upload ") + file}) << delegate.calls.join(u'|').toStdString();

    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    EXPECT_NEAR(probe.duration, 3.0, 0.2);
    ASSERT_EQ(probe.streams.size(), 1);
    EXPECT_EQ(probe.streams[0].codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.streams[0].width, PipeWirePatternProducer::kWidth);
    EXPECT_EQ(probe.streams[0].height, PipeWirePatternProducer::kHeight);

    // The monitor's own picture, in its colours, moving as it moved.
    const Still early = Still::at(file, 0.5), later = Still::at(file, 1.5);
    // Both stills must show a bar before the optionals are dereferenced below.
    ASSERT_TRUE(early.bar() && later.bar());
    // The point half a width from the bar, wrapped at the right edge, is background wherever the
    // bar stands. With the bar at three quarters of the width it is the point at one quarter.
    const uchar* background = early.pixel((*early.bar() + PipeWirePatternProducer::kWidth / 2) %
                                              PipeWirePatternProducer::kWidth,
                                          PipeWirePatternProducer::kHeight / 2);
    EXPECT_LT(background[0], 60);  // red
    EXPECT_GT(background[2], 150); // blue
    EXPECT_NE(*later.bar(), *early.bar());

    // The session ends with the recording; the portal's token is kept for the next one.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return fake.closedSessions == fake.sessions; }));
    EXPECT_EQ(Preferences::shared().stringForKey(kTokenKey), QStringLiteral("restore-1"));
    ASSERT_EQ(fake.selectOptions.size(), 1);
    // SetUp() removed the token, so the first request must not carry one.
    EXPECT_FALSE(fake.selectOptions[0].contains(QStringLiteral("restore_token")));

    record(path("Video_second.mov"), 1.0);
    ASSERT_EQ(fake.selectOptions.size(), 2);
    // The second request sends the token of the first, and the portal's new one then replaces it
    // in the preferences.
    EXPECT_EQ(fake.selectOptions[1].value(QStringLiteral("restore_token")).toString(), QStringLiteral("restore-1"));
    EXPECT_EQ(Preferences::shared().stringForKey(kTokenKey), QStringLiteral("restore-2"));
    EXPECT_TRUE(MovieProbe::of(path("Video_second.mov")).readable);
}

TEST_F(PortalRecordingTest, AStillScreenStillFillsTheTimeline)
{
    const QString file = path("Video_still.mov");
    auto r = recorder(file);
    r->startRecording();
    waitUntilRecorded(*r, 0.5);
    // A compositor sends nothing while the screen does not change.
    producer->freeze(true);
    waitUntilRecorded(*r, 2.5);
    stop(*r);

    // From the freeze on, the last picture goes on at the movie's rate (about 45 frames after the first second).
    const QList<double> times = MovieProbe::packetTimes(file, QStringLiteral("v"));
    // Counting starts at 1.0, well after the freeze at 0.5, so packets of the moving part stay
    // out. The 1.5 seconds left hold about 45 frames at 30 a second; 30 leaves room for slow
    // machines.
    const auto afterFreeze = std::count_if(times.begin(), times.end(), [](double t) { return t > 1.0; });
    EXPECT_GT(afterFreeze, 30);
    EXPECT_NEAR(MovieProbe::of(file).duration, 2.5, 0.2);
}

TEST_F(PortalRecordingTest, ARefusedShareAsksForPermissionAndKeepsNoToken)
{
    // Both non-zero answers are handled alike. The calls are cleared in each round, or the wait
    // below would end on the previous round's failure.
    for (uint response : {1u, 2u}) {
        delegate.calls.clear();
        fake.startResponse = response;
        const QString file = path("Video_refused.mov");
        auto r = recorder(file);
        r->startRecording();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !delegate.calls.isEmpty(); }, 15000));
        EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("fail ") + kPermissionMessage}) << response;
        EXPECT_FALSE(r->isRecording());
        EXPECT_FALSE(Preferences::shared().contains(kTokenKey));
    }
}

TEST_F(PortalRecordingTest, TheDesktopEndingTheShareStopsTheRecordingAndKeepsTheFile)
{
    const QString file = path("Video_ended.mov");
    auto r = recorder(file);
    r->startRecording();
    waitUntilRecorded(*r, 1.5);
    ASSERT_EQ(fake.sessions.size(), 1);
    fake.endSession(fake.sessions[0]);
    // Nobody calls stopRecording() here: the end of the portal's session alone must finish the
    // file. The upload has to come before the failure message, so what was recorded is not lost.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return delegate.calls.size() == 2; }, 15000));
    EXPECT_EQ(delegate.calls[0], QStringLiteral("upload ") + file);
    EXPECT_TRUE(delegate.calls[1].startsWith(QStringLiteral("fail The recording stopped"))) << delegate.calls[1].toStdString();
    EXPECT_FALSE(r->isRecording());
    const MovieProbe probe = MovieProbe::of(file);
    ASSERT_TRUE(probe.readable);
    EXPECT_NEAR(probe.duration, 1.5, 0.3);
}

struct SessionCase {
    const char* waylandDisplay;
    const char* sessionType;
    bool portal;
};

class RecordingRoad : public ::testing::TestWithParam<SessionCase> {};

TEST_P(RecordingRoad, WaylandTakesThePortalX11TheDisplayGrab)
{
    // The environment belongs to the whole process, so both variables are put back as soon as the
    // inputs are chosen and before anything is checked.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY"), type = qgetenv("XDG_SESSION_TYPE");
    qputenv("WAYLAND_DISPLAY", GetParam().waylandDisplay);
    qputenv("XDG_SESSION_TYPE", GetParam().sessionType);
    const std::shared_ptr<RecordingInputs> inputs = desktopRecordingInputs();
    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("XDG_SESSION_TYPE", type);
    EXPECT_EQ(dynamic_cast<PortalRecordingInputs*>(inputs.get()) != nullptr, GetParam().portal);
    // Holds for the portal cases too, so PortalRecordingInputs has to remain a kind of
    // DesktopRecordingInputs.
    EXPECT_NE(dynamic_cast<DesktopRecordingInputs*>(inputs.get()), nullptr);
}

// Either variable alone is enough for the portal; "x11" or nothing at all leads to the display
// grab.
INSTANTIATE_TEST_SUITE_P(Sessions, RecordingRoad,
                         ::testing::Values(SessionCase{"wayland-0", "", true}, SessionCase{"", "wayland", true},
                                           SessionCase{"", "x11", false}, SessionCase{"", "", false}),
                         CaseName::by([](const SessionCase& c) {
                             return std::string("display ") + c.waylandDisplay + " session " + c.sessionType;
                         }));

} // namespace
