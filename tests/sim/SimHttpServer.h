#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

#include <functional>

// A one-request-per-connection HTTP/1.1 responder: enough of a camera's web server to serve the device
// description, and to misbehave on demand (status codes, other bodies, oversized bodies).
class SimHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/xml";
        QByteArray body;
    };
    using Handler = std::function<Response(const QByteArray& method, const QByteArray& path)>;

    explicit SimHttpServer(QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    void close();
    quint16 port() const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    int requestCount() const { return m_requestCount; }

signals:
    void requested(const QByteArray& method, const QByteArray& path);

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    Handler m_handler;
    int m_requestCount = 0;
};
