/*
 * Runs camera Wi-Fi setup sessions against a simulated camera and checks the files and commands it
 * received, the callbacks the session made and the loopback addresses it tried. A test first sets
 * the simulator, the candidate addresses or the wizard's values, then calls
 * makeTCPconnectionToAPCamera and waits for a condition. The session reports progress to
 * WizardDriver, which stores the next values in that same session and issues the next command, so
 * a full run is a loop between the two until the mode switch. Where nothing must happen, a test
 * waits for some scaled timer intervals before it checks.
 */
#include <QTcpServer>
#include <QTest>

#include "APSessionFixture.h"

#include "camera/protocol/CamConfigFilePackets.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "core/LogLevel.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The first command a session sends once connected, and the one whose answer the malformed-answer
// test replaces.
constexpr quint32 kNegotiation = 0x80000002;
// Follows a usable negotiation answer, so its arrival or absence shows whether the session got
// past step 1.
constexpr quint32 kCredential = 0x8000000C;
const QString kWpaPath = QStringLiteral("/tmp/wpa_supplicant.conf");
const QString kAccessPath = QString::fromLatin1(CamConfigFilePackets::kNetAccessConfigPath);

// Plays the three wizard steps: asks for the home network when the camera is paired, names the camera once the
// network settings are stored, and switches it to station mode once the name is written.
struct WizardDriver : WifiDiscoveryDelegate {
    explicit WizardDriver(WifiDiscovery& session)
        : s(session)
    {
    }
    void didconnectToHostSuccess() override { events << QStringLiteral("connected"); }
    void updateGetDocPathStatus() override
    {
        events << QStringLiteral("docPath");
        // The network name, passphrase and step must be in place before the open command, because
        // the file written afterwards is made from them.
        s.ssidUsername = ssid;
        s.setSsidPassword(passphrase);
        s.step = 3;
        s.fOpenWpaSupplicantCommand();
    }
    void showConnetingStatus() override { events << QStringLiteral("connecting"); }
    void showCameraInfoPage() override
    {
        events << QStringLiteral("cameraInfo");
        s.setUpdatedCameraPasscode(passcode);
        s.isNameChange = true;
        // The name goes in encoded and the passcode as plain text, the same forms from which the
        // full run builds its expected record.
        s.updatedCameraName = UUEncodeLogic().encodeString(name);
        // Going back to step 1 repeats the negotiation over the open connection, this time for the
        // name. That is why "connected" appears once in the event list of a full run.
        s.step = 1;
        s.commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
    }
    void updateCameraNameMessage() override
    {
        events << QStringLiteral("nameMessage");
        // Cleared before the mode switch, so the session no longer counts the finished name change
        // as pending.
        s.isNameChange = false;
        s.fSwitchModeCommand();
    }
    void updateSwitchModeStatus(const QString& wifiSSID) override { events << QStringLiteral("switched ") + wifiSSID; }

    WifiDiscovery& s;
    QString ssid = QStringLiteral("Home");
    QString passphrase = QStringLiteral("Secret-Pass-42");
    QString name = QStringLiteral("Room 12");
    QString passcode = QStringLiteral("qz47"); // letters outside hex, so no packet text spells it by chance
    QStringList events;
};

// A loopback address that counts the connections it is offered.
struct CountingPeer {
    // Returns false if the address and port cannot be bound. Tests assert the result, because a
    // peer that is not listening would count zero connections and let them pass for the wrong
    // reason.
    bool listen(const QString& address, quint16 port)
    {
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // Takes sockets until nextPendingConnection returns null, so connections that arrive
            // together are all counted. The sockets are dropped unanswered; this peer only counts.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
        return server.listen(QHostAddress(address), port);
    }
    QTcpServer server;
    int connections = 0;
};
}

class AccessPointSession : public APSessionTest {
protected:
    void SetUp() override
    {
        APSessionTest::SetUp();
        // One object serves both delegate roles, so callbacks from either land in a single event
        // list in the order they came.
        session.wifiDiscoveryDelegate = &wizard;
        session.wifiDiscoveryDelegateForAPWifiConnectVC = &wizard;
    }

    // Runs a session up to its last event. Values in wizard must be changed before the call, since
    // the awaited text includes the network name. A failed assertion leaves only this helper, and
    // the calling test continues.
    void provision()
    {
        session.makeTCPconnectionToAPCamera([] {});
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return wizard.events.contains(QStringLiteral("switched ") + wizard.ssid); }));
    }

    // The session belongs to the base fixture, so it exists before this reference to it is bound.
    WizardDriver wizard{session};
};

TEST_F(AccessPointSession, FullRunWritesTheNetworkFileAndTheNameRecordThenSwitches)
{
    provision();
    // Comparing the whole list checks order and also catches a callback that fires twice.
    EXPECT_EQ(wizard.events, (QStringList{"connected", "docPath", "connecting", "cameraInfo", "nameMessage", "switched Home"}));
    EXPECT_EQ(sim.fileContent(kWpaPath),
              QByteArray("ctrl_interface=/var/run/wpa_supplicant\neapol_version=1\nap_scan=1\nfast_reauth=1\nnetwork={\n"
                         "    ssid=\"Home\"\n    key_mgmt=WPA-PSK\n    psk=\"Secret-Pass-42\"\n}"));
    EXPECT_EQ(sim.fileContent(kAccessPath),
              CamConfigFilePackets::nameAndPasscodeRecord(UUEncodeLogic().encodeString(wizard.name), wizard.passcode));
    EXPECT_EQ(sim.state().name, wizard.name) << "the discovery update applies the written name";
    EXPECT_EQ(sim.state().passcode, wizard.passcode);
    EXPECT_EQ(sim.switchModeRequests(), 1);
    QList<QPair<QString, char>> opens;
    for (const auto& open : sim.fileOpens())
        opens << qMakePair(open.path, open.mode);
    // The access file is opened for reading before it is opened for writing, so the order of these
    // entries matters as much as their content.
    EXPECT_EQ(opens, (QList<QPair<QString, char>>{{kWpaPath, 'w'}, {kAccessPath, 'r'}, {kAccessPath, 'w'}}));
}

TEST_F(AccessPointSession, OpenNetworkWithAQuoteAndNewlineInItsNameCannotInjectALine)
{
    // The wizard still hands over its default passphrase; the open-network setting alone must keep
    // a psk line out of the file.
    GlobalVariables::isOpenNetwork() = true;
    wizard.ssid = QStringLiteral("Cafe\"\nnetwork={");
    provision();
    const QList<QByteArray> lines = sim.fileContent(kWpaPath).split('\n');
    // Four global settings, the network opening, ssid, key_mgmt and the closing brace make 8
    // lines. The newline in the name, if written raw, would make it 9.
    ASSERT_EQ(lines.size(), 8);
    // Written as unquoted hex, the quote and newline become the digits 220a (43616665220a...),
    // which can end neither the string nor the line.
    EXPECT_EQ(lines[5], "    ssid=" + wizard.ssid.toUtf8().toHex());
    EXPECT_EQ(lines[6], QByteArray("    key_mgmt=NONE"));
    EXPECT_EQ(lines[7], QByteArray("}"));
}

TEST_F(AccessPointSession, PassphraseTheFormatCannotHoldIsNeverWritten)
{
    // A WPA passphrase has 8 to 63 characters; this one has 5.
    wizard.passphrase = QStringLiteral("short");
    session.makeTCPconnectionToAPCamera([] {});
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return wizard.events.contains(QStringLiteral("connecting")); }));
    // "connecting" is reported even for a refused passphrase, so it only marks the start of the
    // wait. Three more intervals give a wrong write time to show up.
    QTest::qWait(Timing::ms(4.0) * 3);
    EXPECT_FALSE(sim.receivedCommands().contains(0x80000605u));
    EXPECT_TRUE(sim.fileContent(kWpaPath).isEmpty());
    EXPECT_FALSE(wizard.events.contains(QStringLiteral("cameraInfo")));
}

namespace {
QStringList& capturedLines()
{
    // Static storage lets the log writer, a lambda without captures, reach the list. Lines add up
    // for the life of the process.
    static QStringList lines;
    return lines;
}
}

TEST_F(AccessPointSession, PassphraseAndPasscodeNeverReachTheLog)
{
    Singleton::setSystemLogWriter([](int, const QByteArray& text) { capturedLines() << QString::fromUtf8(text); });
    QDir().mkpath(QFileInfo(logLevelFilePath()).absolutePath());
    // An empty property list names no level, and reading it gives threshold 5. This has to happen
    // before provisioning, or the lines of interest might not be logged at all.
    ASSERT_TRUE(StringPropertyList::write(logLevelFilePath(), {}));
    readSettingLog();
    ASSERT_EQ(logLevelThreshold(), 5);
    provision();
    Singleton::setSystemLogWriter(nullptr);
    const QStringList lines = capturedLines();
    // Proves that the file writes were logged; with an empty capture the checks below would pass
    // without testing anything.
    ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.contains("fWrite command"); }));
    // Packets can be logged as hex, so each secret is looked for in both spellings: "qz47" is also
    // 717a3437.
    for (const QString& secret : {wizard.passphrase, QString::fromLatin1(wizard.passphrase.toLatin1().toHex()),
                                  wizard.passcode, QString::fromLatin1(wizard.passcode.toLatin1().toHex())}) {
        for (const QString& line : lines)
            EXPECT_FALSE(line.contains(secret, Qt::CaseInsensitive)) << line.toStdString();
    }
    // The checksum is summed over the secret's words: a short passcode could be found again from it.
    const auto setPasscode = CamConfigFilePackets::setAdminPassCode(wizard.passcode);
    ASSERT_TRUE(setPasscode);
    // Bytes 4 to 7 of the packet hold the checksum, giving 8 hex digits to look for.
    const QString checksum = QString::fromLatin1(setPasscode->mid(4, 4).toHex());
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(checksum, Qt::CaseInsensitive)) << line.toStdString();
}

TEST_F(AccessPointSession, AttemptsFollowTheListUntilAnAddressAnswers)
{
    setCandidates(QStringLiteral("127.0.0.2,127.0.0.3,127.0.0.1"));
    int handlerRuns = 0;
    session.makeTCPconnectionToAPCamera([&] { ++handlerRuns; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return handlerRuns == 1; }));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return wizard.events.contains(QStringLiteral("connected")); }));
    EXPECT_EQ(session.connectedHost(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(session.wayAddressListCout, 0);
    // A timer left running after the connection would call the handler again within this wait.
    QTest::qWait(Timing::ms(2.0) * 3);
    EXPECT_EQ(handlerRuns, 1);
}

TEST_F(AccessPointSession, ConnectionAtTheFirstAddressMakesNoLaterAttempts)
{
    CountingPeer later;
    // Listens on the simulator's own command port, so a stray attempt at this address would
    // connect and be counted.
    ASSERT_TRUE(later.listen(QStringLiteral("127.0.0.2"), sim.commandPort()));
    setCandidates(QStringLiteral("127.0.0.1,127.0.0.2"));
    int handlerRuns = 0;
    session.makeTCPconnectionToAPCamera([&] { ++handlerRuns; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return handlerRuns == 1; }));
    EXPECT_EQ(later.connections, 0);
    EXPECT_EQ(session.connectedHost(), QStringLiteral("127.0.0.1"));
}

TEST_F(AccessPointSession, EarlierCopyOfTheLastAddressEndsTheTicks)
{
    CountingPeer skipped;
    ASSERT_TRUE(skipped.listen(QStringLiteral("127.0.0.3"), sim.commandPort()));
    setCandidates(QStringLiteral("127.0.0.2,127.0.0.3,127.0.0.2"));
    int handlerRuns = 0;
    session.makeTCPconnectionToAPCamera([&] { ++handlerRuns; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return handlerRuns == 1; }));
    QTest::qWait(Timing::ms(2.0) * 3);
    EXPECT_EQ(skipped.connections, 0);
    EXPECT_EQ(handlerRuns, 1);
}

TEST_F(AccessPointSession, NewConnectCallReplacesARunningOne)
{
    setCandidates(QStringLiteral("127.0.0.2,127.0.0.3"));
    int first = 0;
    int second = 0;
    session.makeTCPconnectionToAPCamera([&] { ++first; });
    // Called before the event loop runs again, so the first attempt is still pending and its
    // handler must be discarded with it.
    session.makeTCPconnectionToAPCamera([&] { ++second; });
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return second == 1; }));
    QTest::qWait(Timing::ms(2.0) * 3);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AccessPointSession, SilentCameraLeavesTheSessionWaitingForNegotiation)
{
    sim.setSilent(true);
    session.makeTCPconnectionToAPCamera([] {});
    // Three arrivals show a repeating timer rather than a single send.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sim.receivedCommands().count(0x80000411u) >= 3; }))
        << "the alive command keeps going out";
    EXPECT_EQ(session.step, 1);
    EXPECT_EQ(wizard.events, QStringList{"connected"});
    EXPECT_EQ(sim.receivedCommands().first(), kNegotiation);
    EXPECT_FALSE(sim.receivedCommands().contains(kCredential));
}

TEST_F(AccessPointSession, CameraClosingMidNegotiationResetsTheSessionUntilTheNextConnection)
{
    sim.setCloseOnCommand(kCredential);
    session.makeTCPconnectionToAPCamera([] {});
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sim.receivedCommands().contains(kCredential); }));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return session.step == 0 && !session.isSocketConnected(); }));
    EXPECT_TRUE(session.isAliveTimerValid()) << "a drop leaves the alive timer to the wizard";
    // Gives the session time to reconnect or advance by itself, which it must not do.
    QTest::qWait(Timing::ms(4.0) * 2);
    EXPECT_EQ(session.step, 0);
    EXPECT_EQ(wizard.events, QStringList{"connected"});

    // The same session object is used again, so reaching "docPath" shows that the drop left
    // nothing behind that blocks a new run.
    sim.setCloseOnCommand(std::nullopt);
    session.makeTCPconnectionToAPCamera([] {});
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return wizard.events.contains(QStringLiteral("docPath")); }));
}

TEST_F(AccessPointSession, MalformedAnswersAreSkippedAndAGoodOneAfterThemStillCounts)
{
    // A header that claims far more data than any answer holds, then noise, then the real answer.
    const QByteArray bogus = QByteArray::fromHex("3412cdab0000000002000080" "01000000" "ffffff7f") + QByteArray(32, '\x5a');
    sim.setReplyOverride(kNegotiation, bogus);
    sim.setSilent(true);
    session.makeTCPconnectionToAPCamera([] {});
    // The alive command shows that the session is still running after the bad answer, so the
    // checks below do not merely come too early.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sim.receivedCommands().contains(0x80000411u); }));
    EXPECT_EQ(session.step, 1);
    EXPECT_FALSE(sim.receivedCommands().contains(kCredential));

    // Junk and a good answer arrive in one reply, so the reader has to find the real header behind
    // the noise. Overrides are sent even while the simulator is silent.
    sim.setReplyOverride(kNegotiation, bogus + SimPacket::buildWords(kNegotiation, {102}));
    session.step = 1;
    session.commandCallFor(QStringLiteral("ProtocolNegotiationCommand"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sim.receivedCommands().contains(kCredential); }));
}
