#pragma once

#include <QString>

#include <functional>

class QObject;

// Tells whether a host answers on a TCP port within a time limit: the reachability check of the cloud hosts.
// A TCP connection needs no privileges, unlike an ICMP ping, and proves the service port is open.
namespace HostProbe {
// Connects to host:port and calls done once on the calling thread's event loop: true with an empty text when the
// connection opened within timeoutMs, false with the reason otherwise. Nothing is sent. When context is given and
// destroyed first, done is not called.
void probe(const QString& host, quint16 port, int timeoutMs, const QObject* context,
           std::function<void(bool reachable, const QString& error)> done);
}
