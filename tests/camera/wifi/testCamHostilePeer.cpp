// The command connection against a peer that does not play by the rules: scripted on loopback.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "CamConnectionFixture.h"

#include "camera/wifi/HTTPNetworkManager.h"
#include "sim/SimPacket.h"

#include <memory>
#include <optional>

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

namespace {
// A web server that answers with a body without end, as fast as the client takes it.
class EndlessBodyServer : public QObject {
public:
    bool start()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
                client->readAll();
                if (started)
                    return;
                started = true;
                client->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n");
                more(client);
            });
            QObject::connect(client, &QTcpSocket::bytesWritten, client, [this, client] {
                if (client->bytesToWrite() < kChunk)
                    more(client);
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, [this] { closed = true; });
        });
        return server.listen(QHostAddress::LocalHost);
    }
    void more(QTcpSocket* client)
    {
        if (client->state() != QAbstractSocket::ConnectedState)
            return;
        client->write(QByteArray(kChunk, 'x'));
        sent += kChunk;
    }

    static constexpr int kChunk = 64 * 1024;
    QTcpServer server;
    bool started = false;
    bool closed = false;
    qint64 sent = 0;
};

// Asks the peer for a description under the 64 KiB cap; the reply, or none after 10 s.
std::optional<HTTPResponse> fetchDescription(EndlessBodyServer& peer)
{
    auto response = std::make_shared<std::optional<HTTPResponse>>();
    if (!peer.start())
        return std::nullopt;
    HTTPNetworkManager::request(QUrl(QStringLiteral("http://127.0.0.1:%1/desc.xml").arg(peer.server.serverPort())),
                                QStringLiteral("Get"), 65536, [response](const HTTPResponse& r) { *response = r; });
    waitFor([&] { return response->has_value(); }, 10000);
    return *response;
}
}

TEST(HostileWebServer, DescriptionDownloadStopsAtTheCap)
{
    EndlessBodyServer peer;
    const std::optional<HTTPResponse> response = fetchDescription(peer);
    ASSERT_TRUE(response.has_value());
    EXPECT_TRUE(response->tooLarge);
    EXPECT_TRUE(response->data.isEmpty());
}

// The transfer itself ends at the cap: the client stops reading there, so the peer can send no more than the cap
// and what the two loopback socket buffers hold (a few megabytes), where an unbounded read drains tens of megabytes.
TEST(HostileWebServer, TransferEndsAtTheCap)
{
    EndlessBodyServer peer;
    const std::optional<HTTPResponse> response = fetchDescription(peer);
    ASSERT_TRUE(response.has_value());
    ASSERT_TRUE(waitFor([&] { return peer.closed; }, 10000));
    const qint64 sentAfter = peer.sent;
    QTest::qWait(300);
    EXPECT_EQ(peer.sent, sentAfter);
    EXPECT_LT(peer.sent, qint64(8) * 1024 * 1024) << peer.sent;
}
