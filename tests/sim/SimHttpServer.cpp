/*
 * Collects a request in a property of its socket until the blank line ends the header, then asks
 * the handler for a response, sends it and closes the connection. Keeping the progress on the
 * socket means it disappears with the connection. Without a handler the answer is 404.
 */
#include "SimHttpServer.h"

#include <QTcpSocket>

namespace {
constexpr qsizetype kMaxRequestHeader = 16 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
}

SimHttpServer::SimHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool SimHttpServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void SimHttpServer::close()
{
    m_server.close();
}

quint16 SimHttpServer::port() const
{
    return m_server.serverPort();
}

void SimHttpServer::serve(QTcpSocket* socket)
{
    // Bytes after the header, such as a request body, trigger readyRead again and must not cause a
    // second response.
    if (socket->property("served").toBool())
        return;
    QByteArray request = socket->property("buffer").toByteArray() + socket->readAll();
    if (!request.contains("\r\n\r\n")) {
        // An unfinished header may grow to 16384 bytes; beyond that the connection is dropped.
        if (request.size() > kMaxRequestHeader)
            socket->abort();
        else
            socket->setProperty("buffer", request);
        return;
    }
    socket->setProperty("served", true);
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // value() gives an empty string for a missing part, so a malformed request line still reaches
    // the handler.
    const QByteArray method = requestLine.value(0);
    const QByteArray path = requestLine.value(1);
    ++m_requestCount;
    emit requested(method, path);

    Response response;
    if (m_handler) {
        response = m_handler(method, path);
    } else {
        response.status = 404;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
        + "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: " + QByteArray::number(response.body.size())
        + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    // HEAD keeps the Content-Length of the body it leaves out.
    if (method != "HEAD")
        socket->write(response.body);
    socket->disconnectFromHost();
}
