/*
 * Drives a running CameraSimulator over loopback sockets and checks both what it answers and what
 * it records. The fixture starts a new simulator for each of its tests, which then change its
 * state directly and talk to it through CommandClient or a plain UDP socket. Many requests are
 * built with the application's own constants and encoders while replies are cut out by SimPacket,
 * so the two views of the packet layout are held against each other. The last test runs the built
 * program as a separate process and relies on its ready line and exit code.
 */
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamUtils.h"
#include "camera/protocol/HexString.h"
#include "camera/wifi/RC4Logic.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"

namespace {
// A bare client on the command port: writes packets, collects whole reply packets.
class CommandClient {
public:
    explicit CommandClient(const CameraSimulator& sim)
    {
        m_socket.connectToHost(sim.address(), sim.commandPort());
        // A constructor cannot use the ASSERT macros, so the outcome is kept as a flag that tests
        // assert before their first exchange.
        m_connected = m_socket.waitForConnected(3000);
    }
    bool connected() const { return m_connected; }
    // Sends one packet and returns the next whole frame in the stream, or nothing after three
    // seconds. Replies are not matched to requests: one that came after its timeout would be
    // handed to the following call.
    std::optional<SimPacket::Frame> exchange(const QByteArray& packet)
    {
        m_socket.write(packet);
        std::optional<SimPacket::Frame> frame;
        TestEnvironment::waitFor([&] {
            // Appending keeps the bytes of a partial frame for the next poll. Whatever follows the
            // first whole frame stays in the buffer for a later exchange.
            m_buffer += m_socket.readAll();
            frame = SimPacket::take(m_buffer);
            return frame.has_value();
        }, 3000);
        return frame;
    }
    QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_connected = false;
};

QByteArray fixed(const char* name)
{
    return CamUtils::bytesFromWords(CamConstants::shared().fixedCommandWords(QString::fromLatin1(name)));
}

// The body is command, flag 1, payload size in bytes and the encrypted passcode. The size is that
// of the encrypted payload, not of the typed text.
QByteArray passcodeCheck(const QString& passcode)
{
    const QByteArray payload = RC4Logic().doRC4EncodingForString1(passcode);
    return CamUtils::packetFromHexBody(CamUtils::hexWord(0x8000000C) + CamUtils::hexWord(1)
                                       + CamUtils::hexWord(quint32(payload.size())) + hexString(payload));
}

class Simulator : public ::testing::Test {
protected:
    void SetUp() override
    {
        CameraSimulator::Config config;
        config.address = QHostAddress(QStringLiteral("127.0.0.9"));
        ASSERT_TRUE(m_sim.start(config));
    }
    CameraSimulator m_sim;
};
}

TEST_F(Simulator, NegotiatesAndChecksTheRc4Passcode)
{
    m_sim.state().passcode = QStringLiteral("2468");
    CommandClient client(m_sim);
    ASSERT_TRUE(client.connected());
    auto negotiation = client.exchange(fixed("ProtocolNegotiationCommand"));
    ASSERT_TRUE(negotiation);
    EXPECT_EQ(negotiation->command, 0x80000002u);

    struct Case {
        QByteArray packet;
        quint32 expected;
    };
    // While a passcode is set, a wrong one and the fixed PasswordCommand are both answered with 0,
    // and only the matching one with 1.
    const Case cases[] = {{passcodeCheck(QStringLiteral("1357")), 0}, {passcodeCheck(QStringLiteral("2468")), 1},
                          {fixed("PasswordCommand"), 0}};
    for (const Case& c : cases) {
        auto reply = client.exchange(c.packet);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->command, 0x8000000Cu);
        EXPECT_EQ(SimPacket::readWord(reply->data, 0), c.expected);
    }
    // The negotiation is not counted as a check: three cases give three checks, one of them
    // accepted.
    EXPECT_EQ(m_sim.passcodeChecks(), 3);
    EXPECT_EQ(m_sim.acceptedPasscodeChecks(), 1);
    // With no passcode on the camera, the same fixed command that was just answered with 0 now
    // gets 1.
    m_sim.state().passcode.clear();
    auto open = client.exchange(fixed("PasswordCommand"));
    ASSERT_TRUE(open);
    EXPECT_EQ(SimPacket::readWord(open->data, 0), 1u);
}

TEST_F(Simulator, RepliesCarryTheCameraStateAndSetsChangeIt)
{
    CommandClient client(m_sim);
    ASSERT_TRUE(client.connected());
    m_sim.state().brightness = 40;
    m_sim.state().frequency = 2;
    auto alive = client.exchange(fixed("AliveCommand"));
    ASSERT_TRUE(alive);
    // The highest index read below is 41, so the reply needs at least 42 bytes.
    ASSERT_GE(alive->data.size(), 42);
    EXPECT_EQ(quint8(alive->data[15]), 40);
    EXPECT_EQ(quint8(alive->data[41]), 2);

    auto battery = client.exchange(fixed("GetBatteryStatus"));
    ASSERT_TRUE(battery);
    // The battery level is not set in this test, so 80 is the value a new simulator starts with.
    EXPECT_EQ(SimPacket::readWord(battery->data, 0), 80u);

    ASSERT_TRUE(client.exchange(fixed("SetCamFreez")));
    // State is looked at only after the reply has arrived, which shows that the command was
    // handled.
    EXPECT_TRUE(m_sim.state().frozen);
    ASSERT_TRUE(client.exchange(CamUtils::bytesFromWords(CamUtils::shared().commandWords(QStringLiteral("SetBrightness"), 12))));
    EXPECT_EQ(m_sim.state().brightness, 12);

    // Range replies read, as hex text, maximum then minimum.
    auto range = client.exchange(CamUtils::bytesFromWords(CamUtils::shared().commandWords(QStringLiteral("GetBrightnessRange"), 0)));
    ASSERT_TRUE(range);
    EXPECT_TRUE(CamUtils::parseResponse(hexString(range->raw)).value(QStringLiteral("Value0")).toString().startsWith(QStringLiteral("4000")));

    // A reply sent in pieces still arrives whole.
    m_sim.setReplyChunkSize(5);
    // Pieces of five bytes end inside the first fields of the packet, so take() may have to answer
    // "not yet" several times before the frame is whole.
    auto list = client.exchange(CamUtils::bytesFromWords(CamUtils::shared().commandWords(QStringLiteral("GetResolutionList"), 0)));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->data.contains("3840x2160,1920x1080"));
    // Commands are recorded in order of arrival. Six exchanges give six entries, so a repeated or
    // additional command would fail here.
    EXPECT_EQ(m_sim.receivedCommands(),
              QList<quint32>({0x80000411, 0x8000040E, 0x8000021D, 0x80000207, 0x80000412, 0x80000410}));
}

TEST_F(Simulator, RecordsTheConfigurationFileSequence)
{
    CommandClient client(m_sim);
    ASSERT_TRUE(client.connected());
    // The announced size of 64 counts bytes: two words make 8, and 112 hex digits make the other
    // 56.
    auto admin = client.exchange(CamUtils::packetFromHexBody(CamUtils::hexWord(0x8000000C) + CamUtils::hexWord(1) + CamUtils::hexWord(64)
                                                             + CamUtils::hexWord(1) + CamUtils::hexWord(1) + QString(112, QLatin1Char('0'))));
    ASSERT_TRUE(admin);
    EXPECT_EQ(hexString(admin->data), QStringLiteral("01000000"));

    QByteArray path(CameraSimulator::kConfigPath);
    // The path fills exactly 256 bytes and the mode four more, 260 in all. The explicit length 4
    // is needed because the literal would otherwise end at its first zero byte.
    path = path.leftJustified(256, '\0') + QByteArray("w\0\0\0", 4);
    auto open = client.exchange(SimPacket::build(0x80000603, path));
    ASSERT_TRUE(open);
    // The first four bytes of the open reply are the handle, which the write and the close send
    // back unchanged.
    const QByteArray handle = open->data.left(4);
    ASSERT_EQ(m_sim.fileOpens().size(), 1);
    EXPECT_EQ(m_sim.fileOpens().first().path, QString::fromLatin1(CameraSimulator::kConfigPath));
    EXPECT_EQ(m_sim.fileOpens().first().mode, 'w');

    const QByteArray name = UUEncodeLogic().encodeString(QStringLiteral("Lab 2")).toUtf8() + '\0';
    // After two leading bytes come two texts, each behind a single length byte that includes the
    // closing zero: "9876" is announced as 5.
    QByteArray record = QByteArray("\x01\x00", 2) + char(name.size()) + name + char(5) + QByteArray("9876\0", 5);
    // Padding comes before the size is taken, so the announced size, the bytes sent and the record
    // compared below all agree.
    while (record.size() % 4)
        record.append('\0');
    ASSERT_TRUE(client.exchange(SimPacket::build(0x80000605, handle + SimPacket::word(quint32(record.size())) + record)));
    auto close = client.exchange(SimPacket::build(0x80000604, handle));
    ASSERT_TRUE(close);
    // Read low byte first, this text is 0x80000605 followed by 0x80000604, the write and the close
    // command.
    EXPECT_TRUE(hexString(close->raw).contains(QStringLiteral("0506008004060080")));
    ASSERT_TRUE(client.exchange(SimPacket::build(0x80000014)));
    // Name and record are examined only after the whole sequence, so this test does not pin down
    // which step applies the new name.
    EXPECT_EQ(m_sim.writtenRecords(), QList<QByteArray>{record});
    EXPECT_EQ(m_sim.state().name, QStringLiteral("Lab 2"));
    EXPECT_EQ(m_sim.upnpUpdates(), 1);
}

TEST_F(Simulator, SilenceAndOversizedFramesAreHandled)
{
    CommandClient client(m_sim);
    ASSERT_TRUE(client.connected());
    m_sim.setSilent(true);
    // This costs the full three-second wait. The command is still recorded, so silence means a
    // missing answer and not an unread packet.
    EXPECT_FALSE(client.exchange(fixed("AliveCommand")));
    EXPECT_EQ(m_sim.receivedCommands(), QList<quint32>{0x80000411});
    m_sim.setSilent(false);
    // A frame announcing a huge size is skipped, and the next good frame still gets its answer.
    QByteArray bogus = QByteArray::fromHex("3412cdab000000000004008001000000ffffff7f");
    // The size field ffffff7f is 0x7FFFFFFF when read low byte first, far above the default limit
    // of 1 MiB in SimPacket::take(). Both packets go out in one write, so skipping the first must
    // stop at the header of the second.
    EXPECT_TRUE(client.exchange(bogus + fixed("GetBrightness")));
}

TEST_F(Simulator, AnswersTheSsdpSearchForItsDeviceType)
{
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    // The search allows a delay of up to five seconds (MX), but the test waits only three, so the
    // simulator has to answer sooner.
    const QByteArray search = "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 5\r\nST: "
        + CamConstants::ssdpSearchTarget().toUtf8() + "\r\n\r\n";
    socket.writeDatagram(search, m_sim.address(), m_sim.ssdpPort());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return socket.hasPendingDatagrams(); }, 3000));
    const QNetworkDatagram answer = socket.receiveDatagram();
    EXPECT_EQ(answer.senderAddress(), m_sim.address());
    EXPECT_EQ(answer.data(), m_sim.ssdpAnswer());
    EXPECT_EQ(m_sim.lastSsdpSearch(), search);
}

TEST_F(Simulator, ANewCameraOnItsOwnAccessPointIsFoundOnlyAfterTheSwitchToStationMode)
{
    // The access point name ends in the last six digits of the MAC address in upper case: d3e4f5
    // becomes D3E4F5.
    m_sim.state().macAddress = QStringLiteral("A0B1C2d3e4f5");
    m_sim.state().accessPointMode = true;
    EXPECT_EQ(m_sim.accessPointName(), QStringLiteral("QorxTk4W-D3E4F5"));
    QUdpSocket ssdp;
    ASSERT_TRUE(ssdp.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const QByteArray search = "M-SEARCH * HTTP/1.1\r\nMAN: \"ssdp:discover\"\r\nST: "
        + CamConstants::ssdpSearchTarget().toUtf8() + "\r\n\r\n";
    ssdp.writeDatagram(search, m_sim.address(), m_sim.ssdpPort());
    // Waiting for the count first shows that the search has arrived. The 300 ms without a datagram
    // then mean that it was left unanswered, not that it was still on its way.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return m_sim.ssdpSearchCount() == 1; }, 3000));
    EXPECT_FALSE(TestEnvironment::waitFor([&] { return ssdp.hasPendingDatagrams(); }, 300));

    CommandClient client(m_sim);
    ASSERT_TRUE(client.connected());
    bool switched = false;
    QObject::connect(&m_sim, &CameraSimulator::switchedToStation, &m_sim, [&switched] { switched = true; });
    // The reply is collected before waiting for the switch, because the switch ends the connection
    // it travels over.
    ASSERT_TRUE(client.exchange(SimPacket::build(0x8000001C)));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return switched; }, 3000));
    EXPECT_FALSE(m_sim.state().accessPointMode);
    // The access point went down with the connection over it.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return client.socket().state() == QAbstractSocket::UnconnectedState; }));
    // Nothing was waiting on this socket after the first search, so a datagram now belongs to the
    // second one.
    ssdp.writeDatagram(search, m_sim.address(), m_sim.ssdpPort());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return ssdp.hasPendingDatagrams(); }, 3000));
}

TEST(SimulatorExecutable, PrintsItsPortsAndServes)
{
    QProcess process;
    // Port 0 keeps the test off the program's fixed default port, which another simulator may
    // hold.
    process.start(QStringLiteral(VELMO_CAMSIM_PATH), {QStringLiteral("--address"), QStringLiteral("127.0.0.10"),
                                                      QStringLiteral("--command-port"), QStringLiteral("0")});
    ASSERT_TRUE(process.waitForStarted(5000));
    // canReadLine() needs a complete line, so this also depends on the program flushing its
    // output.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return process.canReadLine(); }, 10000));
    const QString ready = QString::fromUtf8(process.readLine()).trimmed();
    EXPECT_TRUE(ready.startsWith(QStringLiteral("velmo-camsim ready address=127.0.0.10"))) << ready.toStdString();
    // Takes the text after "command=" and cuts it at the next space: "command=40001 http=…" gives
    // 40001.
    const quint16 port = quint16(ready.section(QStringLiteral("command="), 1).section(QLatin1Char(' '), 0, 0).toUInt());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.10"), port);
    EXPECT_TRUE(socket.waitForConnected(3000));
    // The program serves until it is ended from outside.
    process.kill();
    process.waitForFinished(3000);

    QProcess refused;
    // A valid address outside loopback is refused before any port is opened, so the process ends
    // on its own.
    refused.start(QStringLiteral(VELMO_CAMSIM_PATH), {QStringLiteral("--address"), QStringLiteral("192.168.1.10")});
    ASSERT_TRUE(refused.waitForFinished(5000));
    EXPECT_EQ(refused.exitCode(), 2);
}
