/*
 * Runs a raw TCP server on loopback that answers HTTP requests with stalled, endless, oversized,
 * truncated or malformed replies, so a client's limits and error handling can be exercised. The
 * constructor starts a thread, moves the inner server onto it and waits for the port, after which
 * clients connect to base(). Each connection collects one whole request, then replies according to
 * the single behaviour chosen at construction. Socket properties hold the per-connection state,
 * while the request and byte counters live in the outer object, which must therefore outlive the
 * thread.
 */
#include "HostilePeer.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr qint64 kBlockBytes = 64 * 1024;
// Streaming pauses once this much is queued unsent, so an endless reply to a slow client does not
// grow memory without bound.
constexpr qint64 kHighWaterBytes = 1024 * 1024;
constexpr int kTrickleMs = 5;
}

// Lives on the peer's thread; one state per connection, kept as socket properties.
class HostilePeer::Server : public QObject {
public:
    Server(HostilePeer& peer, Behaviour behaviour, qint64 hugeBytes)
        : m_peer(peer)
        , m_behaviour(behaviour)
        , m_hugeBytes(hugeBytes)
    {
    }

    // Must run on the peer's thread, because the listener is created here as a child of this
    // object. Port 0 lets the system pick a free port, which is returned.
    quint16 listen()
    {
        m_listener = new QTcpServer(this);
        m_listener->listen(QHostAddress::LocalHost, 0);
        connect(m_listener, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it yields null.
            while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            }
        });
        return m_listener->serverPort();
    }

private:
    void write(QTcpSocket* socket, const QByteArray& bytes)
    {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(bytes);
        // Counts bytes queued on the socket, which can be more than the client has received.
        m_peer.m_bytesSent += bytes.size();
    }

    // Called for every arrival of data; keeps the partial request in a property until head and
    // body are complete. Once "answered" is set, later bytes are still read from the socket but
    // discarded.
    void readRequest(QTcpSocket* socket)
    {
        QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0 || socket->property("answered").toBool()) {
            if (!socket->property("answered").toBool())
                socket->setProperty("request", buffer);
            return;
        }
        // The request's body (an upload chunk) is read and dropped as it comes.
        const QByteArray head = buffer.left(end);
        qint64 length = 0;
        // The prefix is 15 characters long, and trimming removes the carriage return left by
        // splitting at line feeds. Without the header the length stays 0 and the request ends with
        // its head.
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank-line separator: with the head ending at 100 and a length of 50, the
        // request is complete at 154 bytes.
        if (buffer.size() - end - 4 < length) {
            socket->setProperty("request", buffer);
            return;
        }
        socket->setProperty("request", QByteArray());
        // Set before answering, since some behaviours clear it again to accept another request on
        // the same connection.
        socket->setProperty("answered", true);
        ++m_peer.m_requests;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // Opening an upload session succeeds normally, so that the behaviour hits the chunks sent
        // to the returned location. Clearing "answered" lets those arrive on this same connection.
        if (m_peer.m_opensUploadSessions.load() && requestLine.value(0) == "POST"
            && requestLine.value(1).contains("uploadType=resumable")) {
            const QByteArray location = "http://127.0.0.1:" + QByteArray::number(m_listener->serverPort())
                + "/upload/session?upload_id=hostile";
            write(socket, "HTTP/1.1 200 OK\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
            socket->setProperty("answered", false);
            return;
        }
        answer(socket);
    }

    void answer(QTcpSocket* socket)
    {
        switch (m_behaviour) {
        case Behaviour::silent:
            break;
        case Behaviour::headersThenSilence:
            // Promises 100 body bytes but delivers one.
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
            break;
        case Behaviour::trickle: {
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
            // The timer is the socket's child, so it stops when the socket is deleted. Each tick
            // sends a one-byte chunk, which keeps the connection active while the body barely
            // grows.
            auto* timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] { write(socket, "1\r\n \r\n"); });
            timer->start(kTrickleMs);
            break;
        }
        case Behaviour::endlessChunked:
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
            stream(socket, -1);
            break;
        case Behaviour::hugeBody:
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(m_hugeBytes) + "\r\n\r\n");
            stream(socket, m_hugeBytes);
            break;
        case Behaviour::shortBody:
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{\"files\":");
            // Closes only after the queued bytes are sent, so the client sees 9 of the promised
            // 1000 bytes.
            socket->disconnectFromHost();
            break;
        case Behaviour::closeAtOnce:
            socket->abort();
            break;
        case Behaviour::garbage:
            write(socket, QByteArray(4096, '\x7f') + "\r\n\r\n");
            socket->disconnectFromHost();
            break;
        case Behaviour::endlessHeaders: {
            // The header line is left open, and the filler that follows never ends it.
            write(socket, "HTTP/1.1 200 OK\r\nX-Filler: ");
            stream(socket, -2);
            break;
        }
        case Behaviour::rangeOverflow:
            // The range's end is the largest signed 64-bit value, so adding one to find the next
            // offset would overflow.
            write(socket, "HTTP/1.1 308 Resume Incomplete\r\nRange: bytes=0-9223372036854775807\r\nContent-Length: 0\r\n\r\n");
            socket->setProperty("answered", false);
            break;
        case Behaviour::largeListing: {
            const QByteArray page = listingPage();
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(page.size()) + "\r\n\r\n" + page);
            socket->setProperty("answered", false);
            break;
        }
        }
    }

    // Writes as fast as the client reads: a chunked body without end (left -1), header filler without end (-2), or
    // left bytes of a body.
    void stream(QTcpSocket* socket, qint64 left)
    {
        // Kept on the socket because the lambda runs again after each bytesWritten signal and must
        // resume where it stopped. A body of 150000 goes out as 65536, 65536 and 18928, then 0
        // ends the loop.
        socket->setProperty("left", left);
        auto more = [this, socket] {
            qint64 remaining = socket->property("left").toLongLong();
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kHighWaterBytes
                   && remaining != 0) {
                if (remaining == -1) {
                    // Chunk sizes are hexadecimal, so 65536 is announced as 10000.
                    write(socket, QByteArray::number(kBlockBytes, 16) + "\r\n" + QByteArray(kBlockBytes, ' ') + "\r\n");
                } else if (remaining == -2) {
                    write(socket, QByteArray(kBlockBytes, 'a'));
                } else {
                    const qint64 block = std::min(kBlockBytes, remaining);
                    write(socket, QByteArray(block, ' '));
                    remaining -= block;
                }
            }
            socket->setProperty("left", remaining);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    // Builds a well-formed listing once and reuses it. Here m_hugeBytes is a minimum: entries are
    // added until the page reaches it, so the result runs slightly over.
    QByteArray listingPage()
    {
        if (!m_page.isEmpty())
            return m_page;
        m_page = "{\"kind\":\"drive#fileList\",\"files\":[";
        for (int i = 0; m_page.size() < m_hugeBytes; ++i) {
            const QByteArray id = "f" + QByteArray::number(i);
            m_page += (i ? "," : "") + QByteArray("{\"kind\":\"drive#file\",\"id\":\"") + id
                + "\",\"name\":\"Screen_" + id + ".png\",\"mimeType\":\"image/png\",\"trashed\":false,"
                  "\"starred\":false,\"createdTime\":\"2024-03-01T10:00:00.000Z\","
                  "\"modifiedTime\":\"2024-03-01T10:00:00.000Z\",\"parents\":[\"root\"],"
                  "\"fileExtension\":\"png\",\"webViewLink\":\"https://drive.example/file/d/"
                + id + "/view\",\"thumbnailLink\":\"https://drive.example/thumb/" + id + "\"}";
        }
        m_page += "]}";
        return m_page;
    }

    HostilePeer& m_peer;
    Behaviour m_behaviour;
    QByteArray m_page;
    qint64 m_hugeBytes;
    QTcpServer* m_listener = nullptr;
};

HostilePeer::HostilePeer(Behaviour behaviour, qint64 hugeBytes)
{
    m_thread.setObjectName(QStringLiteral("HostilePeer"));
    m_server = new Server(*this, behaviour, hugeBytes);
    m_server->moveToThread(&m_thread);
    // Deletes the server on its own thread as that thread finishes, taking the listener and its
    // sockets along.
    QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.start();
    QSemaphore ready;
    QMetaObject::invokeMethod(m_server, [this, &ready] {
        m_port = m_server->listen();
        ready.release();
    });
    // Blocks until the port is stored, so base() is valid once construction returns. It also keeps
    // the semaphore, captured by reference, alive until its release.
    ready.acquire();
}

HostilePeer::~HostilePeer()
{
    m_thread.quit();
    // Waiting ensures the server no longer uses this object's counters when they are destroyed.
    m_thread.wait();
}

QUrl HostilePeer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

const char* HostilePeer::name(Behaviour behaviour)
{
    switch (behaviour) {
    case Behaviour::silent:
        return "silent";
    case Behaviour::headersThenSilence:
        return "headers_then_silence";
    case Behaviour::trickle:
        return "trickle";
    case Behaviour::endlessChunked:
        return "endless_chunked";
    case Behaviour::hugeBody:
        return "huge_body";
    case Behaviour::shortBody:
        return "short_body";
    case Behaviour::closeAtOnce:
        return "close_at_once";
    case Behaviour::garbage:
        return "garbage";
    case Behaviour::endlessHeaders:
        return "endless_headers";
    case Behaviour::rangeOverflow:
        return "range_overflow";
    case Behaviour::largeListing:
        return "large_listing";
    }
    // Reached only for a value outside the enumerators above.
    return "unknown";
}
