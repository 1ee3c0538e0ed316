/*
 * Tests whether a TCP connection to a host and port can be opened, and reports the outcome once
 * through a callback. The socket's signals, a timer and the guard's refusal all lead to one
 * finishing step, which needs the calling thread's event loop to run.
 */
#include "HostProbe.h"

#include "NetworkGuard.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace HostProbe {

void probe(const QString& host, quint16 port, int timeoutMs, const QObject* context,
           std::function<void(bool reachable, const QString& error)> done)
{
    // Shared by the lambdas below, which keep it alive until the socket and its connections are
    // gone.
    struct State {
        QTcpSocket* socket = nullptr;
        QTimer* timer = nullptr;
        QPointer<const QObject> context;
        // Tells "no context given" from "context destroyed", since the QPointer is null in both
        // cases; only the second suppresses done.
        bool hasContext = false;
        bool finished = false;
        std::function<void(bool, const QString&)> done;
    };
    auto state = std::make_shared<State>();
    state->socket = new QTcpSocket;
    // As the socket's child, the timer is deleted with it.
    state->timer = new QTimer(state->socket);
    state->timer->setSingleShot(true);
    state->context = context;
    state->hasContext = context != nullptr;
    state->done = std::move(done);

    // Whichever of connected, error and time-out comes first decides; the socket goes with it.
    auto finish = [state](bool reachable, const QString& error) {
        if (state->finished)
            return;
        state->finished = true;
        state->timer->stop();
        // Disconnecting before abort() keeps the teardown from signalling back into these lambdas.
        QObject::disconnect(state->socket, nullptr, nullptr, nullptr);
        state->socket->abort();
        // Deferred because this may be running inside one of the socket's own signals.
        state->socket->deleteLater();
        if (state->done && (!state->hasContext || state->context))
            state->done(reachable, error);
    };
    QTcpSocket* socket = state->socket;
    QObject::connect(socket, &QTcpSocket::connected, socket, [finish]() { finish(true, QString()); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [finish, socket](QAbstractSocket::SocketError) { finish(false, socket->errorString()); });
    QObject::connect(state->timer, &QTimer::timeout, socket, [finish, host]() {
        finish(false, QStringLiteral("No answer from %1 within the time limit").arg(host));
    });
    state->timer->start(timeoutMs);
    if (!NetworkGuard::allows(host)) {
        // Posted through the event loop, so a refused host is reported after probe() has returned,
        // and no connection is tried.
        QTimer::singleShot(0, socket, [finish, host] { finish(false, QStringLiteral("%1 is kept off-limits").arg(host)); });
        return;
    }
    socket->connectToHost(host, port);
}

}
