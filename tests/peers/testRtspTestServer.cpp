/*
 * Starts the real server and speaks RTSP to it over a plain socket, checking that the configured
 * path is described and another path is refused.
 */
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "peers/RtspTestServer.h"

namespace {
QByteArray rtspRequest(int port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray answer;
    // The connection may stay open after an answer, so reading ends at the blank line closing the
    // headers; after three silent seconds whatever has come is returned, perhaps nothing, which
    // fails the startsWith checks.
    while (socket.waitForReadyRead(3000)) {
        answer += socket.readAll();
        if (answer.contains("\r\n\r\n"))
            break;
    }
    return answer;
}
}

TEST(RtspTestServer, AnswersOnTheCameraPathAndRefusesOthers)
{
    RtspTestServer server;
    ASSERT_TRUE(server.start());
    EXPECT_GT(server.port(), 0);
    const QByteArray ok = rtspRequest(server.port(), "DESCRIBE " + server.url().toUtf8() +
                                                         " RTSP/1.0\r\nCSeq: 1\r\nAccept: application/sdp\r\n\r\n");
    EXPECT_TRUE(ok.startsWith("RTSP/1.0 200")) << ok.constData();
    const QByteArray missing = rtspRequest(
        server.port(), QByteArray("DESCRIBE rtsp://127.0.0.1:") + QByteArray::number(server.port()) +
                           "/other RTSP/1.0\r\nCSeq: 1\r\n\r\n");
    EXPECT_TRUE(missing.startsWith("RTSP/1.0 404")) << missing.constData();
    server.stop();
    EXPECT_FALSE(server.isRunning());
}
