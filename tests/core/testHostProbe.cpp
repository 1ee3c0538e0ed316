/*
 * Probes loopback ports and checks what the callback delivers: success without an error text,
 * failure with one, and nothing once the context object is gone. The local helper copies the
 * result into an Outcome, which the tests poll until it holds a value or a timeout passes.
 */
#include "core/HostProbe.h"

#include "support/TestEnvironment.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <optional>

namespace {
struct Outcome {
    std::optional<bool> reachable;
    QString error;
    int calls = 0;
};

// The callback keeps a reference, so the Outcome must outlive any pending report.
void probe(quint16 port, Outcome& out, const QObject* context = nullptr)
{
    HostProbe::probe(QStringLiteral("127.0.0.1"), port, 5000, context, [&out](bool r, const QString& e) {
        out.reachable = r;
        out.error = e;
        ++out.calls;
    });
}
}

TEST(HostProbe, ListeningLoopbackPortIsReachableAndReportsOnce)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Outcome out;
    probe(server.serverPort(), out);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return out.reachable.has_value(); }));
    EXPECT_TRUE(*out.reachable);
    EXPECT_TRUE(out.error.isEmpty());
    // A condition that stays false uses up the whole timeout, which gives a second report time to
    // show.
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_EQ(out.calls, 1);
}

TEST(HostProbe, ClosedPortIsUnreachableWithAReason)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The port must be read before close(), since a server that isn't listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    Outcome out;
    probe(port, out);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return out.reachable.has_value(); }));
    EXPECT_FALSE(*out.reachable);
    EXPECT_FALSE(out.error.isEmpty());
}

TEST(HostProbe, GoneContextGetsNoReport)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    Outcome out;
    auto* context = new QObject;
    probe(server.serverPort(), out, context);
    delete context;
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_EQ(out.calls, 0);
}
