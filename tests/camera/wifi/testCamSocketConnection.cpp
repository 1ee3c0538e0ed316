#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include "CamConnectionFixture.h"

#include "camera/wifi/CameraAlertPresenter.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/CameraDataProvider.h"
#include "sim/SimPacket.h"

using TestEnvironment::waitFor;

namespace {
constexpr quint32 kNegotiation = 0x80000002;
constexpr quint32 kPasscodeCheck = 0x8000000C;
const QSet<quint32> kPolling{0x80000411, 0x8000040E, 0x80000416, 0x80000417, 0x80000419, 0x80000413, 0x80000409,
                             0x80000207};

struct AlertRecorder : CameraAlertPresenter {
    void showWarningAlert(const QString& title, const QString& message) override { alerts << title + " / " + message; }
    QStringList alerts;
};

// A socket that notes when each write reaches it and what it carried.
class StampingSocket : public QTcpSocket {
public:
    StampingSocket() { m_clock.start(); }
    QList<qint64> stampsNs;
    QList<QByteArray> writes;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        stampsNs << m_clock.nsecsElapsed();
        writes << QByteArray(data, size);
        return QTcpSocket::writeData(data, size);
    }

private:
    QElapsedTimer m_clock;
};
}

TEST_F(CamConnectionTest, AcceptedPasscodeAsksForTheListAndSettingsThenAnnouncesTheConnection)
{
    CamModel other;
    other.cameraIPAddress = QStringLiteral("127.0.0.9");
    other.cameraIsConnected = QStringLiteral("1");
    CamModel self;
    self.cameraIPAddress = QStringLiteral("127.0.0.1");
    self.cameraMacAddress = QStringLiteral("A0B1C2D3E4F5");
    discovery.arrDevices = {other, self};

    connectAccepted();

    const QList<quint32> sent = receivedWithout(kPolling);
    const QList<quint32> expected{kNegotiation, kPasscodeCheck, 0x80000410, 0x80000410, 0x80000412,
                                  0x80000400, 0x8000040F, 0x8000040D, 0x8000041B};
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(sent.mid(0, expected.size()), expected);
    EXPECT_EQ(sim.acceptedPasscodeChecks(), 1);
    EXPECT_EQ(done, QStringList{QStringLiteral("127.0.0.1")});
    // Acceptance reaches the main delegate first; the tile hears of the ready connection when it is announced.
    EXPECT_EQ(main.events.value(0), QStringLiteral("status 1 127.0.0.1"));
    EXPECT_TRUE(tile.has(QStringLiteral("display 127.0.0.1 []")));
    EXPECT_EQ(connection->handshakeStep(), CamSocketConnection::HandshakeStep::Ready);
    EXPECT_TRUE(connection->isCameraConnected());
    EXPECT_TRUE(connection->isAliveTimerActive());
    EXPECT_TRUE(connection->isBatteryTimerActive());
    EXPECT_EQ(discovery.arrDevices.value(0).cameraIsConnected, QStringLiteral("0"));
    EXPECT_EQ(discovery.arrDevices.value(1).cameraIsConnected, QStringLiteral("1"));

    // The battery query follows the announcement; the replies fill the cache.
    EXPECT_TRUE(waitFor([&] { return sim.receivedCommands().contains(0x8000040E); }));
    ASSERT_TRUE(waitFor([&] {
        return connection->settingsCache().connectedCamResolutions.size() == 3 && connection->settingsCache().isProfile3
            && connection->settingsCache().connectedCamBrighness == 40;
    }));
    EXPECT_EQ(connection->settingsCache().connectedCamResolutions.first().cameraResValue, QStringLiteral("3840x2160"));
    EXPECT_EQ(connection->settingsCache().connectedCamResolution, QStringLiteral("1920x1080"));
    EXPECT_EQ(connection->settingsCache().connectedCamImageFreq, QStringLiteral("50 Hz"));
    EXPECT_EQ(connection->settingsCache().connectedCamBitRate, QStringLiteral("Medium"));
    EXPECT_EQ(CamConstants::brightnessMaxValue, 64);
    EXPECT_TRUE(connection->settingsCache().connectedCamModes.contains(QStringLiteral("Microscope")));
    // The brightness reply makes the connection tell the camera the brightness it reported.
    bool setBrightness = false;
    for (const auto& r : sim.received())
        setBrightness |= r.command == 0x80000207 && SimPacket::readWord(r.data, 0) == 40;
    EXPECT_TRUE(setBrightness);
    EXPECT_TRUE(sim.receivedCommands().contains(0x80000413)); // contrast range after brightness range
}

TEST_F(CamConnectionTest, RepliesSplitIntoSmallPiecesStillComplete)
{
    // The simulator writes each piece and waits until it left, on the thread the connection runs on: a reply takes
    // many times longer than the shrunk guards would allow on a busy machine, so the connection keeps its own.
    Timing::setScale(1.0);
    sim.setReplyChunkSize(5);
    sim.state().passcode = QStringLiteral("8642");
    storePasscode(QStringLiteral("8642"));
    connect();
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }, 20000));
    ASSERT_TRUE(waitFor([&] { return connection->settingsCache().connectedCamResolutions.size() == 3; }, 20000));
    EXPECT_EQ(connection->settingsCache().connectedCamResolution, QStringLiteral("1920x1080"));
    EXPECT_FALSE(main.has(QStringLiteral("hideLoader")));
}

// A camera may read one packet per segment: the queue hands the socket one packet at a time, each at least the
// spacing after the one before, also for the burst of queries that follows the acceptance.
TEST_F(CamConnectionTest, CommandsLeaveOnePacketAtATimeSpacedByTheQueue)
{
    auto* socket = new StampingSocket;
    socket->setParent(connection.get());
    connection->setSocket(socket);
    connectAccepted();
    ASSERT_TRUE(waitFor([&] { return socket->writes.size() >= 9; }));
    const QList<qint64> stamps = socket->stampsNs;
    const QList<QByteArray> writes = socket->writes;
    for (qsizetype i = 0; i < writes.size(); ++i) {
        QByteArray bytes = writes[i];
        const auto packet = SimPacket::take(bytes);
        EXPECT_TRUE(packet && packet->raw == writes[i]) << "write " << i << " holds one whole packet";
    }
    for (qsizetype i = 1; i < stamps.size(); ++i)
        EXPECT_GE(stamps[i] - stamps[i - 1], CamSocketConnection::kPacketSpacingMs * 1000000LL)
            << "write " << i << " followed the one before too soon";
}

TEST_F(CamConnectionTest, WrongPasscodeKeepsTheConnectionOpenQuietUntilTheRetry)
{
    sim.state().passcode = QStringLiteral("1111");
    storePasscode(QStringLiteral("2222"));
    connect();
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("main fail 127.0.0.1")); }));
    EXPECT_TRUE(tile.has(QStringLiteral("tile fail 127.0.0.1")));
    EXPECT_EQ(connection->cameraPassCodeFailCount(), 1);
    EXPECT_EQ(connection->handshakeStep(), CamSocketConnection::HandshakeStep::Refused);
    EXPECT_FALSE(connection->isCameraConnected());
    EXPECT_TRUE(connection->passcodeReplyArrived());
    EXPECT_FALSE(connection->isAttemptGuardActive());
    EXPECT_FALSE(connection->isAliveTimerActive());

    // The connection stays, but the refusing camera hears nothing more: no polling, no settings, even when a
    // screen asks; no guard fires, nothing is announced.
    connection->sendCommandWords(CamUtils::shared().commandWords(QStringLiteral("SetBrightness"), 10));
    connection->commandCallFor(QStringLiteral("AliveCommand"));
    QTest::qWait(Timing::ms(10.0) + 50);
    EXPECT_EQ(sim.clientCount(), 1);
    EXPECT_EQ(sim.receivedCommands(), (QList<quint32>{kNegotiation, kPasscodeCheck}));
    EXPECT_FALSE(main.has(QStringLiteral("hideLoader")));
    EXPECT_TRUE(done.isEmpty());

    // The screen's retry with the right passcode, on the same connection; polling starts with the acceptance.
    connection->retryPasscode(QStringLiteral("1111"));
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
    EXPECT_EQ(sim.acceptedPasscodeChecks(), 1);
    EXPECT_TRUE(connection->isAliveTimerActive());
}

// The passcode travels one way: a screen hands the typed passcode to the connection, and the connection alone keeps
// it, in the keychain under the camera's MAC address and for the camera's later connections in this run, once the
// camera has accepted it. A refused one replaces nothing.
TEST_F(CamConnectionTest, TypedPasscodeIsKeptByTheConnectionOnlyOnceTheCameraAcceptsIt)
{
    const QString key = sim.state().macAddress + QStringLiteral("_Passcode");
    const QString udn = QStringLiteral("uuid:camera-1");
    sim.state().passcode = QStringLiteral("1111");
    storePasscode(QStringLiteral("2222"));
    connection->connectTo(QString::fromLatin1(kHost), sim.state().macAddress, udn);
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("main fail 127.0.0.1")); }));

    main.events.clear();
    connection->retryPasscode(QStringLiteral("3333"));
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("main fail 127.0.0.1")); }));
    EXPECT_TRUE(connection->userEntertedPasscode());
    EXPECT_EQ(store.items.value(key), QByteArray("2222"));
    EXPECT_TRUE(connection->knownPasscode(udn).isEmpty());

    connection->retryPasscode(QStringLiteral("1111"));
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return store.items.value(key) == QByteArray("1111"); }));
    EXPECT_FALSE(connection->userEntertedPasscode());
    EXPECT_EQ(connection->knownPasscode(udn), QStringLiteral("1111"));

    // The next connection to that camera checks the accepted passcode first, whatever the screen had set.
    done.clear();
    store.items.remove(key);
    connection->setUpdatedCameraPasscode(QStringLiteral("9999"));
    connection->connectTo(QString::fromLatin1(kHost), sim.state().macAddress, udn);
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
    EXPECT_EQ(connection->handshakeStep(), CamSocketConnection::HandshakeStep::Ready);
}

TEST_F(CamConnectionTest, CameraWithoutPasscodeGetsTheFixedCheck)
{
    connect();
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
    const auto received = sim.received();
    ASSERT_GE(received.size(), 2);
    EXPECT_EQ(received.at(1).command, kPasscodeCheck);
    EXPECT_EQ(received.at(1).data, QByteArray(4, '\0'));
}

TEST_F(CamConnectionTest, SilentCameraTripsTheGuard)
{
    sim.setSilent(true);
    connect();
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("hideLoader")); }));
    EXPECT_FALSE(connection->passcodeReplyArrived());
    EXPECT_EQ(sim.receivedCommands(), QList<quint32>{kNegotiation});
}

TEST_F(CamConnectionTest, UnansweredPasscodeCheckTripsItsOwnGuard)
{
    sim.state().passcode = QStringLiteral("8642");
    storePasscode(QStringLiteral("8642"));
    sim.setIgnoredCommands({kPasscodeCheck});
    connect();
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("hideLoader")); }));
    EXPECT_EQ(main.events.count(QStringLiteral("hideLoader")), 1);
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(CamConnectionTest, ProbeModeDisconnectsRightAfterAcceptance)
{
    Preferences::shared().setValue(QStringLiteral("isLoggingEnabled"), true);
    connectAccepted();
    EXPECT_TRUE(waitFor([&] { return sim.clientCount() == 0; }));
    EXPECT_FALSE(main.has(QStringLiteral("hideLoader")));
}

TEST_F(CamConnectionTest, AnotherDeviceHoldingTheCameraRaisesTheAlert)
{
    AlertRecorder alerts;
    CameraAlertPresenter::setShared(&alerts);
    sim.state().heldBy = QStringLiteral("10.9.9.9");
    connection->dataProvider().setLocalAddressesProvider([] { return QStringList{QStringLiteral("10.1.1.1")}; });
    sim.setSilent(true);
    connect();
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 1; }));
    // The camera drops us while the attempt runs.
    sim.disconnectClients();
    ASSERT_TRUE(waitFor([&] { return !alerts.alerts.isEmpty(); }));
    EXPECT_EQ(alerts.alerts.first(),
              QStringLiteral("Connection Failed / This camera has been connected by another device."));
    EXPECT_TRUE(tile.has(QStringLiteral("display 127.0.0.1 [This camera has been connected by another device.]")));
    EXPECT_TRUE(CamSocketConnection::otherDeviceAlertShown());
    EXPECT_TRUE(main.has(QStringLiteral("hideLoader")));
    CameraAlertPresenter::setShared(nullptr);
}

TEST_F(CamConnectionTest, DropDuringAnAttemptReconnectsWhenTheCameraIsFree)
{
    sim.setSilent(true);
    connect();
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 1; }));
    sim.disconnectClients();
    ASSERT_TRUE(waitFor([&] { return sim.receivedCommands().count(kNegotiation) == 2; }));
    EXPECT_FALSE(main.has(QStringLiteral("hideLoader")));
}

// The camera object hears of a lost link only when a connection the camera had accepted goes without this side
// closing it: not when a screen lets the camera go, and not when an attempt fails.
TEST_F(CamConnectionTest, ALinkTheCameraHadAcceptedIsReportedLostOnlyWhenItGoesOnItsOwn)
{
    int lost = 0;
    QObject context;
    connection->onLinkLost(&context, [&lost] { ++lost; });

    connectAccepted();
    connection->disconnectSocket();
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 0 && !connection->isCameraConnected(); }));
    waitFor([] { return false; }, 100);
    EXPECT_EQ(lost, 0) << "closed by this side";

    done.clear();
    connect();
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
    sim.disconnectClients();
    ASSERT_TRUE(waitFor([&] { return lost == 1; })) << "closed by the camera";
    EXPECT_FALSE(connection->isCameraConnected());

    sim.setSilent(true);
    connect();
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 1; }));
    sim.disconnectClients();
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 0; }));
    waitFor([] { return false; }, 100);
    EXPECT_EQ(lost, 1) << "dropped before the camera accepted it";
}

TEST_F(CamConnectionTest, CommandsWithoutAConnectedCameraAreDropped)
{
    connection->createSocket();
    connection->commandCallFor(QStringLiteral("AliveCommand"));
    EXPECT_FALSE(connection->isAliveTimerActive());
    // A second request while connected is refused and closes the socket.
    connect();
    ASSERT_TRUE(waitFor([&] { return connection->socket()->state() == QAbstractSocket::ConnectedState; }));
    connection->makeTCPconnectionToDeviceWithIPAddress(QString::fromLatin1(kHost));
    EXPECT_EQ(connection->socket()->state(), QAbstractSocket::UnconnectedState);
}
