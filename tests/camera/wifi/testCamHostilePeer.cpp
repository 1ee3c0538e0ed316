// The command connection against a peer that does not play by the rules: scripted on loopback.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "CamConnectionFixture.h"

#include "sim/SimPacket.h"

using TestEnvironment::waitFor;

namespace {
constexpr quint32 kPasscodeCheck = 0x8000000C;

// Answers the negotiation at once and keeps the passcode check's answer until the test releases it.
class HeldReplyPeer : public QObject {
public:
    bool start()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            client = server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, this, [this] {
                buffer += client->readAll();
                while (const auto frame = SimPacket::take(buffer)) {
                    commands << frame->command;
                    if (frame->command != kPasscodeCheck)
                        client->write(SimPacket::buildWords(frame->command, {1}));
                }
            });
        });
        return server.listen(QHostAddress::LocalHost);
    }
    void release()
    {
        if (client)
            client->write(SimPacket::buildWords(kPasscodeCheck, {1}));
    }

    QTcpServer server;
    QPointer<QTcpSocket> client;
    QByteArray buffer;
    QList<quint32> commands;
};
}

TEST_F(CamConnectionTest, PasscodeReplyAfterTheTimeOutDoesNotReviveTheAttempt)
{
    HeldReplyPeer peer;
    ASSERT_TRUE(peer.start());
    InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), peer.server.serverPort());
    storePasscode(QStringLiteral("8642"));
    connect();
    ASSERT_TRUE(waitFor([&] { return peer.commands.contains(kPasscodeCheck); }));
    ASSERT_TRUE(waitFor([&] { return main.has(QStringLiteral("hideLoader")); }));

    peer.release();
    QTest::qWait(Timing::ms(2.0) + 100);
    EXPECT_EQ(main.events, QStringList{QStringLiteral("hideLoader")});
    EXPECT_TRUE(done.isEmpty());
    EXPECT_FALSE(connection->isCameraConnected());
    EXPECT_EQ(connection->handshakeStep(), CamSocketConnection::HandshakeStep::Idle);
}
