#pragma once

#include <QHostAddress>
#include <QString>

// Whether traffic to an address may leave this process. Normally everything may; a run with VELMO_LOOPBACK_ONLY
// set (every test run) keeps camera traffic on this machine, so a test that forgets to point discovery or a
// probe at a loopback peer can never reach a real network.
namespace NetworkGuard {
bool loopbackOnly();
bool allows(const QHostAddress& address);
// host: an address or a name; names are allowed only when they are "localhost".
bool allows(const QString& host);
}
