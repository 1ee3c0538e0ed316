/*
 * Feeds hand-built camera answers to the access-point session and checks the packets it sends in
 * return, the callbacks it makes and the step it ends in. The fixture connects to a silent
 * simulator, so the answers come from the tests alone, straight into socketDidRead(). The
 * session's reaction depends on step, isNameChange and isReadPermission, which a test sets before
 * feeding. The table covers whole sequences; the single tests after it look at packet contents and
 * at the pause between reading and writing the file.
 */
#include <QTest>

#include "APSessionFixture.h"

namespace {
// Command numbers in the form they have on the wire. An answer carries the number of the command
// it answers, so the same constants serve for what is fed in and what is expected out.
constexpr quint32 kAlive = 0x80000411;
constexpr quint32 kNegotiation = 0x80000002;
constexpr quint32 kCredential = 0x8000000C;
constexpr quint32 kSetPasscode = 0x8000000D;
constexpr quint32 kUpnp = 0x80000014;
constexpr quint32 kUserChange = 0x80000015;
constexpr quint32 kDocPath = 0x8000001B;
constexpr quint32 kSwitch = 0x8000001C;
constexpr quint32 kOpen = 0x80000603;
constexpr quint32 kClose = 0x80000604;
constexpr quint32 kWrite = 0x80000605;
constexpr quint32 kRead = 0x80000606;

// Without words given, the answer has one data word of zero.
QByteArray answer(quint32 command, QList<quint32> words = {0})
{
    return SimPacket::buildWords(command, words);
}

// The file-open answer: the handle the camera gives, in its first data word.
QByteArray opened(quint32 handle = 0x0d0c0b0a)
{
    return answer(kOpen, {handle});
}

// The first three values after the label are the session's state before feeding; sent, the two
// event lists and stepAfter are what is expected afterwards.
struct ReplyCase {
    const char* label;
    int step;
    bool isNameChange;
    bool isReadPermission;
    QList<QByteArray> reads; // each arrives as one read
    QList<quint32> sent;
    QStringList mainEvents;
    QStringList secondEvents;
    int stepAfter;
};

const QStringList kNone;
}

// The session on a connection to a camera that answers nothing: the replies come from the table.
class ReplyStateMachine : public APSessionTest, public ::testing::WithParamInterface<ReplyCase> {
protected:
    // Must not call GetParam(), because the TEST_F tests below use this fixture without a
    // parameter.
    void SetUp() override
    {
        APSessionTest::SetUp();
        // Silenced before connecting, so that no answer of the simulator's own moves the session
        // on.
        sim.setSilent(true);
        connectSession();
        session.ssidUsername = QStringLiteral("Home");
        session.setSsidPassword(QStringLiteral("password1"));
        session.updatedCameraName = QStringLiteral("RPL]O4");
        session.setUpdatedCameraPasscode(QStringLiteral("1234"));
        // The alive timer is stopped first and the records are cleared after it; otherwise alive
        // packets and the "connected" event would end up in the comparisons.
        session.invalidateAliveTimer();
        sent.clear();
        main.events.clear();
    }

    void feed(const QList<QByteArray>& reads)
    {
        // Goes around the socket, so the test decides where one read ends and the next begins.
        for (const QByteArray& bytes : reads)
            session.socketDidRead(bytes);
    }
};

TEST_P(ReplyStateMachine, AnswersDriveTheNextPacketAndTheWizard)
{
    const ReplyCase& c = GetParam();
    session.step = c.step;
    session.isNameChange = c.isNameChange;
    session.isReadPermission = c.isReadPermission;
    feed(c.reads);
    EXPECT_EQ(sentCommands(), c.sent);
    EXPECT_EQ(main.events, c.mainEvents);
    EXPECT_EQ(second.events, c.secondEvents);
    EXPECT_EQ(session.step, c.stepAfter);
}

// An answer counts only in the step and mode that wait for it; a late or early one leaves packets,
// events and step alone. In a name change the file is opened twice: with isReadPermission false
// the open answer leads to a read, with true to a write. The split case cuts a 28-byte answer
// after 9 bytes. The garbage case feeds plain text, a frame with a wrong last byte and a bare
// header whose size word claims 8,388,607 data bytes.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ReplyStateMachine,
    ::testing::Values(
        ReplyCase{"NegotiationSendsTheCredential", 1, false, false, {answer(kNegotiation, {102})}, {kCredential}, kNone,
                  kNone, 2},
        ReplyCase{"NegotiationOfANameChangeSwitchesTheUser", 1, true, false, {answer(kNegotiation, {102})},
                  {kUserChange}, kNone, kNone, 3},
        ReplyCase{"CredentialAsksForTheDocPath", 2, false, false, {answer(kCredential, {1})}, {kDocPath}, kNone, kNone, 3},
        ReplyCase{"DocPathHandsOverToTheWizard", 3, false, false, {answer(kDocPath)}, {}, {"docPath"}, kNone, 3},
        ReplyCase{"WpaFileIsWrittenClosedAndReported", 3, false, false, {opened(), answer(kWrite), answer(kClose)},
                  {kWrite, kClose}, {"connecting", "cameraInfo"}, kNone, 3},
        ReplyCase{"AliveInTheCommandPhaseOnlyReports", 3, false, false, {answer(kAlive)}, {}, {"alive"}, kNone, 3},
        ReplyCase{"AliveWhileIdleStillReports", 0, false, false, {answer(kAlive)}, {}, {"alive"}, kNone, 0},
        ReplyCase{"LateNegotiationInStepTwoIsIgnored", 2, false, false, {answer(kNegotiation)}, {}, kNone, kNone, 2},
        ReplyCase{"LateNegotiationInStepThreeIsIgnored", 3, false, false, {answer(kNegotiation)}, {}, kNone, kNone, 3},
        ReplyCase{"CredentialInStepOneIsIgnored", 1, false, false, {answer(kCredential)}, {}, kNone, kNone, 1},
        ReplyCase{"DocPathIsIgnoredInANameChange", 3, true, false, {answer(kDocPath)}, {}, kNone, kNone, 3},
        ReplyCase{"UserChangeIsIgnoredInProvisioning", 3, false, false, {answer(kUserChange)}, {}, kNone, kNone, 3},
        ReplyCase{"NameChangeReadLeg", 3, true, false,
                  {answer(kUserChange), answer(kCredential, {1}), opened(), answer(kRead, {1, 2, 3}), answer(kClose)},
                  {kCredential, kOpen, kRead, kClose}, kNone, kNone, 3},
        ReplyCase{"NameChangeWriteLegEndsWithTheDiscoveryUpdate", 3, true, true,
                  {opened(), answer(kWrite), answer(kClose), answer(kSetPasscode), answer(kUpnp)},
                  {kWrite, kClose, kSetPasscode, kUpnp}, kNone, {"nameMessage"}, 3},
        ReplyCase{"SwitchAnswerChangesNothing", 3, false, false, {answer(kSwitch)}, {}, kNone, kNone, 3},
        ReplyCase{"SwitchAnswerInANameChangeChangesNothing", 3, true, false, {answer(kSwitch)}, {}, kNone, kNone, 3},
        ReplyCase{"IdleSessionStartsNothing", 0, false, false, {answer(kNegotiation), answer(kCredential), opened()}, {},
                  kNone, kNone, 0},
        ReplyCase{"TwoAnswersInOneReadAreBothHandled", 1, false, false,
                  {answer(kNegotiation, {102}) + answer(kCredential, {1})}, {kCredential, kDocPath}, kNone, kNone, 3},
        ReplyCase{"AnswerSplitAcrossReadsIsJoined", 1, false, false,
                  {answer(kNegotiation, {102}).left(9), answer(kNegotiation, {102}).mid(9)}, {kCredential}, kNone,
                  kNone, 2},
        ReplyCase{"GarbageAndBrokenFramesAreSkipped", 1, false, false,
                  {QByteArray("hello camera"), answer(kNegotiation).chopped(1) + QByteArray(1, 'x'),
                   QByteArray::fromHex("3412cdab0000000002000080010000ffffff7f00")},
                  {}, kNone, kNone, 1},
        ReplyCase{"ShortFileOpenAnswerIsIgnored", 3, false, false, {SimPacket::build(kOpen)}, {}, kNone, kNone, 3}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ReplyStateMachine, HandleGoesBackInTheByteOrderItCame)
{
    session.step = 3;
    session.isNameChange = true;
    feed({opened(0x0d0c0b0a)});
    ASSERT_EQ(sent.size(), 1);
    // Handle, then the read length 65,535.
    EXPECT_EQ(sent[0].mid(20, 8), QByteArray::fromHex("0a0b0c0dffff0000"));
    // filePath holds the handle as hex text in wire order, not a path. It is emptied again when
    // the close command has been sent, as the next two tests check.
    EXPECT_EQ(session.filePath, QStringLiteral("0a0b0c0d"));
    // Set by the first open answer, so that the next one is taken as the write leg.
    EXPECT_TRUE(session.isReadPermission);
}

TEST_F(ReplyStateMachine, ClosingAfterTheReadReopensForWritingOnlyAfterThePause)
{
    session.step = 3;
    session.isNameChange = true;
    feed({opened(), answer(kRead, {7}), answer(kClose)});
    EXPECT_EQ(sentCommands(), (QList<quint32>{kRead, kClose}));
    EXPECT_TRUE(session.filePath.isEmpty());
    // Half the pause, so the reopening must not have happened yet; the count of 2 is the read and
    // the close.
    QTest::qWait(Timing::ms(4.0) / 2);
    EXPECT_EQ(sent.size(), 2) << "the write-mode open waits for the pause";
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sent.size() == 3; }));
    auto frame = SimPacket::take(sent[2]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->command, kOpen);
    EXPECT_EQ(frame->data.left(32), QByteArray("/mnt/nand/z41k/ZUZNetAccess.conf"));
    // The mode follows the 256-byte path field: w, padded with zeros to a full word.
    EXPECT_EQ(frame->data.mid(256), QByteArray("w\0\0\0", 4));
}

TEST_F(ReplyStateMachine, CloseAfterTheWriteSetsThePasscodeAtOnce)
{
    session.step = 3;
    session.isNameChange = true;
    session.isReadPermission = true;
    // With isReadPermission already true, the open answer leads directly to the write, and the
    // close answer to the passcode instead of a reopening.
    feed({opened(), answer(kWrite), answer(kClose)});
    EXPECT_EQ(sentCommands(), (QList<quint32>{kWrite, kClose, kSetPasscode}));
    EXPECT_TRUE(session.filePath.isEmpty());
    auto frame = SimPacket::take(sent[2]);
    ASSERT_TRUE(frame);
    // A zero word, then the length 5, one more than the four digits of "1234", then the digits
    // filled up with zeros to eight bytes.
    EXPECT_EQ(frame->data, QByteArray::fromHex("00000000" "05000000" "3132333400000000"));
}
