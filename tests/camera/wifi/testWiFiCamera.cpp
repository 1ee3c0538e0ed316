/*
 * Follows one camera's live view through opening, stalling, reconnecting and giving up. The
 * picture comes from a real RTSP test server through a real player, while the command connection
 * is a fake that counts calls and can answer a connect. Control passes through the notification
 * "tCPConnectionDone": posting it starts the stream, and the fake posts it again when a reconnect
 * is meant to succeed. The camera object borrows the connection, player and view from the fixture,
 * so each test creates it as a local that is destroyed before them.
 */
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "camera/wifi/WiFiCamera.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "peers/RtspTestServer.h"
#include "store/Camera.h"
#include "support/TestEnvironment.h"

namespace {

// The command connection as the camera object sees it; a ready camera answers a connect with "tCPConnectionDone".
struct FakeConnection : WiFiCameraConnection {
    bool socketIsDisconnected() const override { return !connected; }
    QString socketConnectedHost() const override { return connectedHost; }
    void disconnectSocket() override
    {
        connected = false;
        ++disconnects;
    }
    void resetForHandshake(const std::optional<QString>& udn) override { resetUdn = udn; }
    void setConnectedIPAddress(const QString& ipAddress) override { connectedIPAddress = ipAddress; }
    // The answer is posted from inside this call, so the camera must cope with its ready notice
    // arriving before its own connect request has returned.
    void makeTCPconnectionToDeviceWithIPAddress(const QString& ipAddress) override
    {
        ++connects;
        if (cameraAnswers)
            NotificationCenter::shared().post(QStringLiteral("tCPConnectionDone"), ipAddress);
    }
    void displayCameraStatusWithIpAddress(const QString& ipAddress, const QString& statusString) override
    {
        // Address and text are joined, so one comparison checks both the wording and the tile it
        // was meant for.
        statuses.append(ipAddress + QLatin1Char('|') + statusString);
    }
    // Stores the handler instead of watching a socket; a test calls it to play the moment the link
    // drops.
    void onLinkLost(QObject*, std::function<void()> handler) override { linkLost = std::move(handler); }

    // Starts as connected, since a live view is opened on a camera whose command connection is
    // already up.
    bool connected = true;
    bool cameraAnswers = false;
    QString connectedHost;
    int disconnects = 0;
    int connects = 0;
    // Empty until a handshake reset happens, so a test can tell "not called" from "called without
    // a udn".
    std::optional<QString> resetUdn;
    QString connectedIPAddress;
    QStringList statuses;
    std::function<void()> linkLost;
};

struct FrameCounter : RTSPPlayDelegate {
    void didReceiveRTSPBuffer(const QImage&) override { ++frames; }
    int frames = 0;
};

// The provisioning stamp is stored in seconds counted from the start of 2001 UTC, not from the
// Unix epoch.
qint64 secondsSince2001()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(QDateTime::currentDateTimeUtc());
}

class WiFiCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 10 s between reconnect attempts shrink to about half a second. The limits given to
        // waitFor are real time and leave ample room for that.
        Timing::setScale(0.05);
        // Ready notices are ignored while this is false, so the stream would not start in any of
        // these tests.
        isCameraFullScreenOpen() = true;
        // Both hooks belong to the class, not to one camera, so each SetUp points them at the
        // counters of the current fixture.
        WiFiCamera::setHideLoaderAfterDelay([this] { ++m_loaderHides; });
        WiFiCamera::setDiagnosticWriter([this](const QString& line) { m_diagnostics.append(line); });
        m_listed.udn = QStringLiteral("uuid-1");
        m_listed.ipAddress = QStringLiteral("127.0.0.1");
        m_listed.macAddress = QStringLiteral("AA:BB:CC:00:11:22");
        // Equals the MAC address except for letter case, so the connection type expected below
        // also depends on a comparison that ignores case.
        m_listed.bssid = QStringLiteral("aa:bb:cc:00:11:22");
        m_listed.version = QStringLiteral("1.2.3");
        m_listed.model = QStringLiteral("QorxTk4W");
        m_player.setBufferDelegate(&m_frames);
    }
    void TearDown() override
    {
        Timing::setScale(1.0);
        isCameraFullScreenOpen() = false;
        InstallSettings::shared().clearOverrides();
    }

    bool startServer()
    {
        RtspTestServer::Options options;
        options.width = 320;
        options.height = 240;
        // Zero on the first start, which lets the server choose. Later starts ask for the same
        // port again, so a restarted server is found where the stream was lost.
        options.port = m_port;
        m_server = std::make_unique<RtspTestServer>(options);
        if (!m_server->start())
            return false;
        m_port = m_server->port();
        InstallSettings::shared().set(QStringLiteral("camera/rtspPort"), m_port);
        return true;
    }

    void post(const QVariant& object) { NotificationCenter::shared().post(QStringLiteral("tCPConnectionDone"), object); }

    WiFiCamera m_listed;
    FakeConnection m_connection;
    RTSPPlayer m_player;
    FrameCounter m_frames;
    QObject m_view;
    std::unique_ptr<RtspTestServer> m_server;
    int m_port = 0;
    int m_loaderHides = 0;
    QStringList m_diagnostics;
};

TEST_F(WiFiCameraTest, StreamsWhenReadyReconnectsAfterAStallAndStreamsAgain)
{
    ASSERT_TRUE(startServer());
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    // The notice carries the address of the camera that is ready; it is what opens the stream, not
    // the constructor.
    post(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= 3; }, 10000));
    // The watchdog runs while frames are expected, and it is what notices the stall once the
    // server stops.
    EXPECT_TRUE(camera.isWatchdogValid());
    EXPECT_EQ(m_player.imageView(), &m_view);
    EXPECT_EQ(m_loaderHides, 1);

    // Stopping the server leaves the fake command connection up, so the loss has to be detected
    // from the missing frames.
    m_server->stop();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return camera.isReconnectStart; }, 10000));
    EXPECT_TRUE(camera.isReconnectTimerValid());
    // The watchdog and the reconnect timer take turns in a stall: one watches the picture, the
    // other tries to bring it back.
    EXPECT_FALSE(camera.isWatchdogValid());
    EXPECT_EQ(m_connection.statuses, QStringList{QStringLiteral("127.0.0.1|Connecting to Camera")});
    EXPECT_GE(m_connection.disconnects, 1);

    ASSERT_TRUE(startServer());
    // Set after the server is up again, so the next attempt finds a stream to open as soon as its
    // notice arrives.
    m_connection.cameraAnswers = true;
    // Frames from before the stall are still in the total, so new ones are measured from here.
    const int before = m_frames.frames;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= before + 3; }, 10000));
    EXPECT_FALSE(camera.isReconnectStart);
    EXPECT_FALSE(camera.isReconnectTimerValid());
    EXPECT_EQ(m_connection.connectedIPAddress, QStringLiteral("127.0.0.1"));
    // The handshake state is reset for this camera's udn before the new connection is used.
    EXPECT_EQ(m_connection.resetUdn, QStringLiteral("uuid-1"));
    // Written once per object, even across the reconnect; the camera's MAC is its BSSID: its own access point.
    EXPECT_EQ(m_diagnostics, (QStringList{QStringLiteral("[VelmoWiFi] (WiFi)fwVersion = 1.2.3"),
                                          QStringLiteral("[VelmoWiFi] (WiFi)Type = ConnectType_WiFiP2P")}));
}

namespace {
struct LinkLossCase {
    const char* name;
    // Attempts count from 1, which leaves 0 free to mean that no attempt is answered.
    int answersAtAttempt; // 0: never
    const char* lastStatus;
};

class WiFiCameraLinkLoss : public WiFiCameraTest, public ::testing::WithParamInterface<LinkLossCase> {};
}

// The camera closes its command connection while its picture plays: the picture plays on, the tile says at once that
// the camera's controls are unavailable, and the connection is tried again every 10 s, three times at most; it
// comes back (and the tile's word goes), or the tile says how to get the controls back.
TEST_P(WiFiCameraLinkLoss, TheCommandConnectionComesBackWhileThePictureKeepsPlaying)
{
    const LinkLossCase& c = GetParam();
    ASSERT_TRUE(startServer());
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    // The camera registers its handler in the constructor; without it the call below would throw,
    // as an empty std::function does.
    ASSERT_TRUE(m_connection.linkLost);
    post(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= 3; }, 10000));
    // The state changes before the handler runs, so a camera that asks the connection from inside
    // the handler already sees it as closed.
    m_connection.connected = false;
    m_connection.linkLost();
    EXPECT_EQ(m_connection.statuses,
              QStringList{QStringLiteral("127.0.0.1|Camera controls unavailable: reconnecting to the camera...")});
    EXPECT_TRUE(camera.isReconnectTimerValid());
    EXPECT_EQ(m_connection.connects, 0) << "the first attempt waits for the cycle's 10 s";

    int framesAtAttempt = m_frames.frames;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // Decided before the wait, because the fake answers within the connect call itself.
        m_connection.cameraAnswers = attempt == c.answersAtAttempt;
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_connection.connects == attempt; }, 10000));
        // The picture was never torn down.
        EXPECT_TRUE(m_player.isPlaying());
        // Frames must have grown since the previous attempt, which shows a picture that keeps
        // moving and not merely a player that reports itself as playing.
        EXPECT_GT(m_frames.frames, framesAtAttempt);
        framesAtAttempt = m_frames.frames;
        if (m_connection.cameraAnswers)
            break;
    }
    // The timer ends on success and on giving up alike. In the unanswered case it is still running
    // at the third connect, so the last status can't be read before this.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !camera.isReconnectTimerValid(); }, 10000));
    EXPECT_EQ(m_connection.connects, c.answersAtAttempt ? c.answersAtAttempt : 3);
    EXPECT_EQ(m_connection.statuses.last(), QStringLiteral("127.0.0.1|") + QString::fromUtf8(c.lastStatus));
    // This flag belongs to the recovery of a lost picture; losing the controls alone leaves it
    // unset and the watchdog running.
    EXPECT_FALSE(camera.isReconnectStart);
    EXPECT_TRUE(camera.isWatchdogValid());
    const int before = m_frames.frames;
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= before + 3; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WiFiCameraLinkLoss,
    ::testing::Values(LinkLossCase{"BackAtTheSecondAttempt", 2, ""},
                      LinkLossCase{"NeverBack", 0, "Camera controls unavailable: close the camera and open it again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WiFiCameraTest, ASecondReadyNoticeLeavesTheRunningStreamAlone)
{
    ASSERT_TRUE(startServer());
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    post(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= 3; }, 10000));

    // A second notice must not be taken as a request to restart: that would show as a disconnect
    // or a second hiding of the loader.
    post(QStringLiteral("127.0.0.1"));
    const int before = m_frames.frames;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= before + 5; }, 5000));
    EXPECT_TRUE(m_player.isPlaying());
    EXPECT_FALSE(camera.isReconnectStart);
    EXPECT_EQ(m_connection.disconnects, 0);
    EXPECT_EQ(m_loaderHides, 1);
}

TEST_F(WiFiCameraTest, AReadyNoticeWhileTheStreamIsStillOpeningOpensItOnce)
{
    ASSERT_TRUE(startServer());
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    post(QStringLiteral("127.0.0.1"));
    // Posted before the event loop has run, so the first opening is still under way and no frame
    // can have marked the stream as running.
    post(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= 3; }, 10000));
    EXPECT_EQ(m_loaderHides, 1);
    EXPECT_EQ(m_connection.disconnects, 0);
}

struct StampCase {
    const char* name;
    // Without a value no stamp is written, as for a camera that was not provisioned from here.
    std::optional<qint64> ageSeconds;
    const char* status;
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.name;
}

class WiFiCameraStatusText : public WiFiCameraTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(WiFiCameraStatusText, FollowsTheProvisioningAge)
{
    // The stamp is stored under the camera's MAC address and is written before the camera exists.
    // An age of 30 puts it 30 seconds before now.
    if (GetParam().ageSeconds)
        Preferences::shared().setValue(*m_listed.macAddress, secondsSince2001() - *GetParam().ageSeconds);
    ASSERT_TRUE(startServer());
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    post(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_frames.frames >= 1; }, 10000));
    // The status text appears when the picture is lost, so a working stream has to be cut off to
    // see it.
    m_server->stop();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !m_connection.statuses.isEmpty(); }, 10000));
    EXPECT_EQ(m_connection.statuses.first(), QStringLiteral("127.0.0.1|") + QLatin1String(GetParam().status));
}

// The change of wording lies somewhere between 30 and 600 seconds; these cases keep well away from
// the limit, so a slow run does not alter the result.
INSTANTIATE_TEST_SUITE_P(Stamps, WiFiCameraStatusText,
                         ::testing::Values(StampCase{"None", std::nullopt, "Connecting to Camera"},
                                           StampCase{"JustProvisioned", 30, "Camera Initializing"},
                                           StampCase{"LongAgo", 600, "Connecting to Camera"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WiFiCameraTest, AStreamThatCannotOpenEndsAfterThreeAttempts)
{
    InstallSettings::shared().set(QStringLiteral("camera/rtspPort"), 1); // nothing serves there
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    post(QStringLiteral("127.0.0.1"));
    // The opening fails off the main thread; its outcome starts the reconnect cycle.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return camera.isReconnectStart; }, 5000));
    // The command connection is dropped once as the cycle begins, before any attempt to connect.
    EXPECT_EQ(m_connection.disconnects, 1);
    // The same flag is awaited twice: first to be set by the failed opening, then to be cleared
    // when the attempts are used up.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !camera.isReconnectStart; }, 10000));
    EXPECT_EQ(m_connection.connects, 3);
    EXPECT_FALSE(camera.isReconnectTimerValid());
    // The loader is hidden although no frame came, and the failed attempts do not hide it again.
    EXPECT_EQ(m_loaderHides, 1);
    camera.reConnectCameraInFullscreenVC(QStringLiteral("10.9.9.9")); // another camera's address: ignored
    EXPECT_FALSE(camera.isReconnectStart);
}

TEST_F(WiFiCameraTest, WithoutAPlayerTheFirstAttemptGivesUp)
{
    WiFiCamera camera(m_listed, &m_connection, nullptr, &m_view);
    camera.reConnectCameraInFullscreenVC(QStringLiteral("127.0.0.1"));
    // A second call while the cycle runs must not start another one beside it.
    camera.reConnectCameraInFullscreenVC(QStringLiteral("127.0.0.1")); // already running: only logged
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !camera.isReconnectStart; }, 5000));
    // The missing player ends the cycle before the connection is asked for anything.
    EXPECT_EQ(m_connection.connects, 0);
}

TEST_F(WiFiCameraTest, IgnoresNotificationsThatAreNotForItsLiveView)
{
    WiFiCamera camera(m_listed, &m_connection, &m_player, &m_view);
    // Another camera's address, a number and an empty value: none of them names this camera, so
    // each must pass without effect.
    post(QStringLiteral("127.0.0.2"));
    post(QVariant(42));
    post(QVariant());
    // The address is right this time, but no live view is open, so the notice is still ignored.
    isCameraFullScreenOpen() = false;
    post(QStringLiteral("127.0.0.1"));
    Camera record;
    record.ipAddress = QStringLiteral("127.0.0.1");
    // Built from a stored record without a connection or player, as an entry for the camera list.
    WiFiCamera listEntry(record, QStringLiteral("0"));
    isCameraFullScreenOpen() = true;
    // The one observer is the live view's camera. A list entry that registered too would react to
    // notices meant for the live view.
    EXPECT_EQ(NotificationCenter::shared().observerCount(QStringLiteral("tCPConnectionDone")), 1);
    // An unset value counts as true here, so the check fails unless the flag was really set to
    // false.
    EXPECT_FALSE(listEntry.isOccupied.value_or(true));
    EXPECT_FALSE(camera.isWatchdogValid());
    EXPECT_FALSE(camera.isReconnectTimerValid());
    EXPECT_FALSE(m_player.isOpened());
    EXPECT_EQ(m_connection.disconnects, 0);
}

}
