#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

// A raw TCP peer on 127.0.0.1 that misbehaves the way no HTTP server library lets a fake misbehave: it never
// answers, stops after the headers, trickles a byte at a time, sends a body without end or far larger than it
// should, lies about its length, hangs up, answers garbage or headers without end, or names an upload position
// past the end of any file. It also serves one valid but very large listing page. It runs on a thread of its own,
// so what it does never counts against the main thread of the test.
class HostilePeer {
public:
    enum class Behaviour {
        silent,
        headersThenSilence,
        trickle,
        endlessChunked,
        hugeBody,
        shortBody,
        closeAtOnce,
        garbage,
        endlessHeaders,
        rangeOverflow,
        // A well-formed Drive listing page of about hugeBytes, every file a picture with a thumbnail.
        largeListing,
    };

    // hugeBytes: the length of the hugeBody answer, or about that of the largeListing page.
    explicit HostilePeer(Behaviour behaviour, qint64 hugeBytes = qint64(400) * 1024 * 1024);
    ~HostilePeer();

    QUrl base() const;
    // Answers the opening of a resumable upload session properly (200 and a Location on this peer), so an upload
    // reaches its chunks before the peer misbehaves.
    void setOpensUploadSessions(bool on) { m_opensUploadSessions = on; }
    qint64 bytesSent() const { return m_bytesSent.load(); }
    int requests() const { return m_requests.load(); }

    static const char* name(Behaviour behaviour);

private:
    class Server;
    QThread m_thread;
    Server* m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<bool> m_opensUploadSessions{false};
    std::atomic<qint64> m_bytesSent{0};
    std::atomic<int> m_requests{0};
};
