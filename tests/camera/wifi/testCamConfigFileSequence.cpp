/*
 * Follows a change of the camera's name or passcode through the whole exchange with the simulator:
 * passcode check, user mode, reading and rewriting the configuration file, and the closing
 * commands. The tests compare the exact order of commands the simulator received and the bytes
 * written, then break the exchange at chosen points to see that the change ends, its flags are
 * cleared and the delegate hears the reason. A second group runs probe and change with logging
 * turned up and searches every collected log for the passcodes. Those tests route the system log
 * into a list that outlives each fixture, so its content has to be considered from one test to the
 * next.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <set>

#include "CamConnectionFixture.h"

#include "camera/wifi/UUEncodeLogic.h"
#include "core/DebugLog.h"
#include "core/Paths.h"
#include "core/Singleton.h"
#include "core/StringPropertyList.h"
#include "support/CaseName.h"

using TestEnvironment::waitFor;

namespace {
constexpr quint32 kPasscodeCheck = 0x8000000C;
constexpr quint32 kSetPasscode = 0x8000000D;
constexpr quint32 kUpnpUpdate = 0x80000014;
constexpr quint32 kUserMode = 0x80000015;
constexpr quint32 kFOpen = 0x80000603;
constexpr quint32 kFClose = 0x80000604;
constexpr quint32 kFWrite = 0x80000605;
constexpr quint32 kFRead = 0x80000606;
// Used as a filter, so keep-alive and setting queries that run alongside do not disturb the
// comparison of the order.
const QSet<quint32> kSequence{kPasscodeCheck, kSetPasscode, kUpnpUpdate, kUserMode, kFOpen, kFClose, kFWrite, kFRead};

// Builds the record independently of the connection: bytes 1 and 0, then name and passcode, each
// with a length byte in front and a NUL behind. The length counts the NUL, so "1357" is stored as
// 5, four digits, 0. Zeros then fill the record up to a multiple of four: a three-byte name with a
// four-digit passcode takes 7 + 6 = 13 bytes and is padded to 16.
QByteArray expectedRecord(const QByteArray& name, const QByteArray& passcode)
{
    QByteArray r;
    r.append(char(1)).append(char(0)).append(char(name.size() + 1)).append(name).append('\0');
    r.append(char(passcode.size() + 1)).append(passcode).append('\0');
    while (r.size() % 4)
        r.append('\0');
    return r;
}

class ConfigFileSequence : public CamConnectionTest {
protected:
    // The sequence's commands the camera received since the change started.
    QList<quint32> sequenceSent() const
    {
        // Order and repeats are kept, as the sequence sends some commands more than once.
        QList<quint32> out;
        for (quint32 c : sim.receivedCommands()) {
            if (kSequence.contains(c))
                out << c;
        }
        return out;
    }

    void startChange(bool name, bool passcode)
    {
        // Forgets the handshake's commands, so its passcode check is not counted as part of the
        // change.
        sim.clearReceived();
        ASSERT_TRUE(connection->startCameraChange(name, UUEncodeLogic().encodeString(QStringLiteral("Room 7")), passcode,
                                                  QStringLiteral("1357")));
    }
};

std::set<QString> logFiles()
{
    // A set, so a file found through both folders is listed once, should one folder lie within the
    // other.
    std::set<QString> files;
    for (const QString& folder : {logFolderPath(), Paths::documents()}) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.insert(it.next());
    }
    return files;
}

// Static storage lets a log writer without captures reach the list and keeps it valid after a
// fixture is gone. Lines therefore stay from test to test until they are cleared.
QStringList& systemLogLines()
{
    static QStringList lines;
    return lines;
}
}

static QString withoutTimeStamps(QString text)
{
    // Removes "Time:" and everything up to the next white space; the rest of the line stays to be
    // searched.
    static const QRegularExpression stamp(QStringLiteral("Time:\\S+"));
    return text.remove(stamp);
}

TEST_F(ConfigFileSequence, RenameAndPasscodeChangeWriteTheRecordThenSetThePasscode)
{
    connectAccepted();
    sim.state().name = QStringLiteral("Old");
    startChange(true, true);
    // The name message is the last sign of a completed change, so the received commands can be
    // compared from here on.
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("nameMessage")); }));

    // The file is opened twice, once to read and once to write, and closed in between. The new
    // passcode is set after the file has been closed for the second time, and the discovery update
    // comes last.
    EXPECT_EQ(sequenceSent(), (QList<quint32>{kPasscodeCheck, kUserMode, kPasscodeCheck, kFOpen, kFRead, kFClose, kFOpen,
                                              kFWrite, kFClose, kSetPasscode, kUpnpUpdate}));
    // The check used the camera's current passcode; the record and the passcode command carry the new one.
    EXPECT_EQ(sim.acceptedPasscodeChecks(), 2);
    const QByteArray encoded = UUEncodeLogic().encodeString(QStringLiteral("Room 7")).toUtf8();
    // The record holds the encoded name, while the camera's state further down shows the decoded
    // one.
    EXPECT_EQ(sim.writtenRecords(), QList<QByteArray>{expectedRecord(encoded, "1357")});
    EXPECT_EQ(sim.passcodesSet(), QStringList{QStringLiteral("1357")});
    EXPECT_EQ(sim.state().name, QStringLiteral("Room 7"));
    const auto opens = sim.fileOpens();
    // An assertion, because the lines below index into the list.
    ASSERT_EQ(opens.size(), 2);
    EXPECT_EQ(opens.at(0).path, QString::fromLatin1(CameraSimulator::kConfigPath));
    EXPECT_EQ(opens.at(0).mode, 'r');
    EXPECT_EQ(opens.at(1).mode, 'w');
    EXPECT_FALSE(connection->isNameChange());
    EXPECT_FALSE(connection->isPasscodeChange());
    EXPECT_FALSE(connection->isChangeRunning());
    
    EXPECT_EQ(connection->updatedCameraPasscode(), QStringLiteral("1357"));
}

TEST_F(ConfigFileSequence, NameOnlyKeepsThePasscodeAndEndsWithTheDiscoveryUpdate)
{
    connectAccepted();
    startChange(true, false);
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("nameMessage")); }));
    const QList<quint32> sent = sequenceSent();
    EXPECT_FALSE(sent.contains(kSetPasscode));
    // The last two commands: closing the written file leads straight to the discovery update, with
    // no passcode command between them.
    EXPECT_EQ(sent.mid(sent.size() - 2), (QList<quint32>{kFClose, kUpnpUpdate}));
    const QByteArray encoded = UUEncodeLogic().encodeString(QStringLiteral("Room 7")).toUtf8();
    // The record has room for both values, so a change of name alone must write the current
    // passcode back beside the new name.
    EXPECT_EQ(sim.writtenRecords(), QList<QByteArray>{expectedRecord(encoded, "8642")});
}

TEST_F(ConfigFileSequence, NothingIsWrittenWithoutAnAcceptedPasscode)
{
    connectAccepted();
    // The camera's passcode changed behind our back: the check of the change fails.
    sim.state().passcode = QStringLiteral("0000");
    startChange(true, true);
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("main fail 127.0.0.1")); }));
    // That nothing more is sent can be shown just by waiting; the time comes from the scaled
    // timers, with a fixed margin on top.
    QTest::qWait(Timing::ms(4.0) + 100);
    // The rejected check is the end: no switch of user mode and no file command follows.
    EXPECT_EQ(sequenceSent(), QList<quint32>{kPasscodeCheck});
    EXPECT_TRUE(sim.writtenRecords().isEmpty());
    EXPECT_TRUE(sim.passcodesSet().isEmpty());
    EXPECT_FALSE(connection->isNameChange());
    EXPECT_FALSE(connection->isPasscodeChange());
    EXPECT_FALSE(main.has(QStringLiteral("nameMessage")));
    EXPECT_TRUE(main.has(QStringLiteral("changeFailed passcode rejected")));
}

TEST_F(ConfigFileSequence, RefusedAdministratorCredentialEndsTheSequence)
{
    connectAccepted();
    // Replaced after the connection is up, so the handshake is unaffected and the refusal falls
    // within the change.
    sim.state().adminCredential = QByteArray(56, '\x5a');
    startChange(true, false);
    // Waits for the third command, then a little longer, so that a fourth one sent after the
    // refusal would still be seen.
    ASSERT_TRUE(waitFor([&] { return sequenceSent().size() >= 3; }));
    QTest::qWait(100);
    EXPECT_EQ(sequenceSent(), (QList<quint32>{kPasscodeCheck, kUserMode, kPasscodeCheck}));
    EXPECT_FALSE(connection->isNameChange());
    EXPECT_FALSE(connection->isChangeRunning());
    // Without the administrator's rights the file is not even opened for reading.
    EXPECT_TRUE(sim.fileOpens().isEmpty());
    EXPECT_TRUE(main.has(QStringLiteral("changeFailed the camera refused the administrator credential")));
}

TEST_F(ConfigFileSequence, UnansweredStepEndsTheChangeAndTellsTheScreen)
{
    connectAccepted();
    // The simulator leaves this command unanswered, so the change can end just by the connection's
    // own time limit.
    sim.setIgnoredCommands({kFOpen});
    startChange(true, false);
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("changeFailed the camera did not answer")); }));
    EXPECT_FALSE(connection->isChangeRunning());
    EXPECT_FALSE(main.has(QStringLiteral("nameMessage")));
    // The open that went unanswered is the one for reading, so the camera's file is untouched.
    EXPECT_TRUE(sim.writtenRecords().isEmpty());
}

TEST_F(ConfigFileSequence, TooLongForTheRecordIsRefusedBeforeAnythingIsSent)
{
    connectAccepted();
    sim.clearReceived();
    // The length byte has to count the closing NUL as well: 255 characters need 256, one more than
    // a byte holds. The 300 digits below fail in the same way.
    EXPECT_FALSE(connection->startCameraChange(true, QString(255, QLatin1Char('n')), false, {}));
    EXPECT_FALSE(connection->startCameraChange(false, {}, true, QString(300, QLatin1Char('1'))));
    // A call that asks for neither change is refused too.
    EXPECT_FALSE(connection->startCameraChange(false, {}, false, {}));
    QTest::qWait(50);
    EXPECT_TRUE(sequenceSent().isEmpty());
    // A refused start must not leave a flag set, or the next accepted passcode check could carry
    // on with a change nobody started.
    EXPECT_FALSE(connection->isNameChange());
    EXPECT_FALSE(connection->isPasscodeChange());
}

TEST_F(ConfigFileSequence, StrayFileRepliesOutsideAChangeDoNothing)
{
    connectAccepted();
    sim.clearReceived();
    // Handed directly to the connection while no change is running. Advancing on such a reply
    // would send the next step's command, which the filter below would show.
    connection->socketDidRead(QByteArray::fromHex("3412cdab160000801500008001000000000000" "0009ef7856"));
    connection->socketDidRead(QByteArray::fromHex("3412cdab0506008004060080010000000000000009ef7856"));
    QTest::qWait(Timing::ms(4.0) + 50);
    EXPECT_TRUE(sequenceSent().isEmpty());
}

TEST_F(ConfigFileSequence, PasscodesNeverReachALogFile)
{
    Singleton::setSystemLogWriter([](int, const QByteArray& text) { systemLogLines() << QString::fromUtf8(text); });
    // Every level is recorded, and the trace lines are kept in the troubleshooting page's debug log.
    QDir().mkpath(QFileInfo(logLevelFilePath()).absolutePath());
    ASSERT_TRUE(StringPropertyList::write(logLevelFilePath(), {}));
    readSettingLog();
    // Makes sure the level took effect; with less recorded, finding no passcode would prove
    // little.
    ASSERT_EQ(logLevelThreshold(), 5);
    Preferences::shared().setValue(QStringLiteral("loggingFileName"), QStringLiteral("17-12-2026_01-00-00Qorx.txt"));

    // A probe run of the troubleshooting page writes the debug trace, then a full change on a normal connection.
    Preferences::shared().setValue(QStringLiteral("isLoggingEnabled"), true);
    connectAccepted();
    // The probe connection closes by itself; the normal one starts after the simulator has seen it
    // go.
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 0; }));
    Preferences::shared().setValue(QStringLiteral("isLoggingEnabled"), false);
    // Otherwise the entry left by the probe would end the next wait before the second connection
    // is up.
    done.clear();
    connectAccepted();
    startChange(true, true);
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("nameMessage")); }));
    connection.reset(); // releases the passcodes' registration: what follows must not carry them either
    // Buffered lines have to be in the files before these are read.
    flushTroubleshootLog();
    Singleton::setSystemLogWriter(nullptr);
    Preferences::shared().removeObjectForKey(QStringLiteral("loggingFileName"));

    // Each passcode as text and as the hex of its characters, the form it would have in a dump of
    // packet bytes: "8642" is 38 36 34 32.
    const QStringList secrets{"8642", "1357", "38363432", "31333537"};
    const std::set<QString> files = logFiles();
    ASSERT_FALSE(files.empty());
    // These two show that the searched files really hold output from the probe and from the
    // change, so an empty or wrong file cannot pass as a success.
    bool sawTrace = false;
    bool sawLog = false;
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Time stamps are digits too ("…_07-19-01357"): a passcode may appear there by chance.
        const QString text = withoutTimeStamps(QString::fromUtf8(file.readAll()));
        // Collected over all files, since the two lines need not be in the same one.
        sawTrace |= text.contains(QStringLiteral("Password check successful"));
        sawLog |= text.contains(QStringLiteral("fWrite command"));
        for (const QString& secret : secrets)
            EXPECT_FALSE(text.contains(secret, Qt::CaseInsensitive)) << path.toStdString() << " holds " << secret.toStdString();
        // The logger's mask is the last line of defence; no line of the connection should even need it.
        EXPECT_FALSE(text.contains(QStringLiteral("******"))) << path.toStdString();
    }
    EXPECT_TRUE(sawTrace);
    EXPECT_TRUE(sawLog);
    ASSERT_FALSE(systemLogLines().isEmpty());
    for (const QString& line : systemLogLines()) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(withoutTimeStamps(line).contains(secret, Qt::CaseInsensitive)) << line.toStdString();
    }
}

TEST_F(ConfigFileSequence, DropBeforeTheCheckAbandonsTheChange)
{
    connectAccepted();
    // Leaves the check unanswered, so the change is still waiting for it when the line drops.
    sim.setIgnoredCommands({kPasscodeCheck});
    startChange(true, true);
    ASSERT_TRUE(waitFor([&] { return sim.receivedCommands().contains(kPasscodeCheck); }));
    sim.disconnectClients();
    // Both flags have to fall with the connection; the change is not kept for a later one.
    ASSERT_TRUE(waitFor([&] { return !connection->isNameChange() && !connection->isPasscodeChange(); }));
    // The next connection's check is an ordinary one.
    sim.setIgnoredCommands({});
    done.clear();
    connect();
    ASSERT_TRUE(waitFor([&] { return !done.isEmpty(); }));
    // Had the change survived, the accepted check of this connection would have gone on to user
    // mode and written the file.
    EXPECT_FALSE(sim.receivedCommands().contains(kUserMode));
    EXPECT_TRUE(sim.writtenRecords().isEmpty());
}

// Passcodes that are also ordinary digits of packet hex, checksums and numbers: kept out of every line at the
// source, they leave neither their text nor a mask in any log.
class ShortPasscodeLogs : public ConfigFileSequence, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShortPasscodeLogs, LeaveNeitherThePasscodeNorAMask)
{
    const QString passcode = QString::fromLatin1(GetParam());
    // The new passcode must differ from the current one, so "2147" changes to "0000" and the
    // others change to "2147".
    const QString next = passcode == QLatin1String("2147") ? QStringLiteral("0000") : QStringLiteral("2147");
    // Lines from earlier tests may hold other passcodes' digits and are dropped first.
    systemLogLines().clear();
    Singleton::setSystemLogWriter([](int, const QByteArray& text) { systemLogLines() << QString::fromUtf8(text); });
    QDir().mkpath(QFileInfo(logLevelFilePath()).absolutePath());
    ASSERT_TRUE(StringPropertyList::write(logLevelFilePath(), {}));
    readSettingLog();
    Preferences::shared().setValue(QStringLiteral("loggingFileName"), QStringLiteral("17-12-2026_01-00-00Qorx.txt"));
    // A probe run of the troubleshooting page writes the debug trace, then a passcode change on a normal connection.
    Preferences::shared().setValue(QStringLiteral("isLoggingEnabled"), true);
    connectAccepted(passcode);
    ASSERT_TRUE(waitFor([&] { return sim.clientCount() == 0; }));
    Preferences::shared().setValue(QStringLiteral("isLoggingEnabled"), false);
    done.clear();
    connectAccepted(passcode);
    sim.clearReceived();
    ASSERT_TRUE(connection->startCameraChange(true, UUEncodeLogic().encodeString(QStringLiteral("Room 7")), true, next));
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("nameMessage")); }));
    // Anything logged while the connection is torn down is part of the search as well.
    connection.reset();
    flushTroubleshootLog();
    Singleton::setSystemLogWriter(nullptr);
    Preferences::shared().removeObjectForKey(QStringLiteral("loggingFileName"));

    // System log lines and whole files are searched alike, each as one text.
    QStringList texts = systemLogLines();
    for (const QString& path : logFiles()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        texts << QString::fromUtf8(file.readAll());
    }
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& secret : {passcode, next}) {
        // The hex form is eight digits long, "2147" being 32313437, and is searched for anywhere,
        // even inside longer runs.
        const QString hexForm = QString::fromLatin1(secret.toUtf8().toHex());
        // The plain form counts just where no letter or digit touches it. "0000" within 80000207
        // is ordinary packet hex and passes, while "passcode 0000," is a hit. A plain search would
        // fail on nearly any checksum.
        const QRegularExpression word(QStringLiteral("(?<![0-9A-Za-z])") + secret + QStringLiteral("(?![0-9A-Za-z])"));
        for (const QString& raw : std::as_const(texts)) {
            const QString text = withoutTimeStamps(raw);
            EXPECT_FALSE(text.contains(hexForm, Qt::CaseInsensitive)) << secret.toStdString();
            const QRegularExpressionMatch found = word.match(text);
            // Shows up to 80 characters before the hit, starting at 0 when it lies near the
            // beginning of the text.
            EXPECT_FALSE(found.hasMatch()) << secret.toStdString() << " in "
                                           << text.mid(std::max<qsizetype>(0, found.capturedStart() - 80), 160).toStdString();
            // A mask would mean that a passcode had reached the logger and was caught there, or
            // that harmless digits were blotted out.
            EXPECT_FALSE(text.contains(QStringLiteral("******"))) << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Passcodes, ShortPasscodeLogs, ::testing::Values("0000", "1000", "2147"),
                         CaseName::Printed{});
