/*
 * Runs the screen cast client against a fake portal on a private client bus connection and checks
 * both sides of the exchange. A start sends its options to the fake, which records them and
 * replies as its fields dictate, and the result comes back through a callback. The tests set the
 * fake's fields before starting, then compare the result with the recorded options and closed
 * sessions. Replies cross the bus, so most checks wait for them with a timeout.
 */
#include "FakeScreenCastPortal.h"

#include "platform/linux/ScreenCastPortal.h"
#include "support/TestEnvironment.h"
#include "support/CaseName.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <optional>

namespace {

class ScreenCastPortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a portal.
        ASSERT_TRUE(fake.ready());
        // Supplies a real descriptor without PipeWire: one end of a socket pair is handed over and
        // the other is closed at once. Being a socket, it can be recognised on arrival.
        fake.fdSource = [] {
            int pair[2] = {-1, -1};
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
            ::close(pair[1]);
            return pair[0];
        };
    }

    // Turns the callback into a return value by waiting up to ten seconds. On a timeout the
    // failure is recorded and a default result returned, so callers never read an empty optional.
    ScreenCastPortal::Result start(ScreenCastPortal& portal, const QString& token = {})
    {
        std::optional<ScreenCastPortal::Result> answer;
        portal.start(token, [&](const ScreenCastPortal::Result& result) { answer = result; });
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return answer.has_value(); }, 10000));
        return answer.value_or(ScreenCastPortal::Result{});
    }

    // A fixture member, so it outlives the portals that the test bodies create.
    FakeScreenCastPortal fake;
};

TEST_F(ScreenCastPortalTest, SharesOneMonitorAndRemembersTheChoice)
{
    ScreenCastPortal portal(fake.clientBus());
    const ScreenCastPortal::Result first = start(portal);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.nodeId, 42u);
    EXPECT_EQ(first.size, QSize(1280, 720));
    EXPECT_EQ(first.restoreToken, QStringLiteral("restore-1"));
    ASSERT_TRUE(first.pipeWireFd.isValid());
    struct stat info {};
    // fstat succeeds only on an open descriptor, and the socket type ties it to the one from
    // fdSource.
    ASSERT_EQ(fstat(first.pipeWireFd.fileDescriptor(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_TRUE(first.sessionHandle.startsWith(QStringLiteral("/org/freedesktop/portal/desktop/session/")));

    ASSERT_EQ(fake.selectOptions.size(), 1);
    const QVariantMap asked = fake.selectOptions.first();
    EXPECT_EQ(asked.value(QStringLiteral("types")).toUInt(), 1u);
    EXPECT_FALSE(asked.value(QStringLiteral("multiple")).toBool());
    EXPECT_EQ(asked.value(QStringLiteral("cursor_mode")).toUInt(), 2u);
    EXPECT_EQ(asked.value(QStringLiteral("persist_mode")).toUInt(), 2u);
    // Without an earlier token the key must be absent, not present with an empty value.
    EXPECT_FALSE(asked.contains(QStringLiteral("restore_token")));

    // The next session hands the token back, and gets a new one.
    const ScreenCastPortal::Result second = start(portal, first.restoreToken);
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    // The fake appends each request, so the last entry belongs to the second start.
    EXPECT_EQ(fake.selectOptions.last().value(QStringLiteral("restore_token")).toString(),
              QStringLiteral("restore-1"));
    EXPECT_EQ(second.restoreToken, QStringLiteral("restore-2"));
    EXPECT_NE(second.sessionHandle, first.sessionHandle);
}

// The first two fields are what the fake advertises, the others what the client should ask for. An
// empty cursorMode means the option must be left out.
struct PortalOffer {
    uint version;
    uint cursorModes;
    std::optional<uint> cursorMode; // what SelectSources asks for
    bool persists;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ScreenCastPortalOffers : public ScreenCastPortalTest, public ::testing::WithParamInterface<PortalOffer> {};

TEST_P(ScreenCastPortalOffers, AsksOnlyForWhatThePortalOffers)
{
    fake.portalVersion = GetParam().version;
    fake.cursorModes = GetParam().cursorModes;
    ScreenCastPortal portal(fake.clientBus());
    // A token is passed in every case, so its absence from the request is the client's decision
    // and not a lack of input.
    ASSERT_TRUE(start(portal, QStringLiteral("earlier")).ok);
    const QVariantMap asked = fake.selectOptions.value(0);
    if (GetParam().cursorMode)
        EXPECT_EQ(asked.value(QStringLiteral("cursor_mode")).toUInt(), *GetParam().cursorMode);
    else
        EXPECT_FALSE(asked.contains(QStringLiteral("cursor_mode")));
    EXPECT_EQ(asked.contains(QStringLiteral("persist_mode")), GetParam().persists);
    EXPECT_EQ(asked.contains(QStringLiteral("restore_token")), GetParam().persists);
}

// Mode 2 is asked for wherever it is offered. With 1 | 4 the client falls back to 1, and with 0 it
// sends no cursor mode. Persistence and the token appear for versions 4 and 5 but not for 3 and 2.
INSTANTIATE_TEST_SUITE_P(Portals, ScreenCastPortalOffers,
                         ::testing::Values(PortalOffer{4, 1 | 2 | 4, 2u, true}, PortalOffer{5, 1 | 4, 1u, true},
                                           PortalOffer{3, 1 | 2, 2u, false}, PortalOffer{2, 0, std::nullopt, false}),
                         CaseName::by([](const PortalOffer& c) {
                             return "version " + std::to_string(c.version) + " cursor modes " +
                                    std::to_string(c.cursorModes);
                         }));

TEST_F(ScreenCastPortalTest, ARefusalClosesTheSessionAndSaysSo)
{
    ScreenCastPortal portal(fake.clientBus());
    for (uint response : {1u, 2u}) {
        fake.startResponse = response;
        const ScreenCastPortal::Result result = start(portal);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.refused) << response;
        EXPECT_FALSE(result.pipeWireFd.isValid());
        // The closed sessions add up across the loop, one after the first pass and two after the
        // second, so the response number doubles as the expected count.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return fake.closedSessions.size() == int(response); }));
    }
    // The portal is free for the next recording.
    fake.startResponse = 0;
    EXPECT_TRUE(start(portal).ok);
}

TEST_F(ScreenCastPortalTest, NoPortalIsAFailureNotARefusal)
{
    fake.withdraw();
    // Covers two ways of having no portal: a bus from which the service has gone, and a connection
    // name that was never opened. The trace shows which one failed.
    for (const QDBusConnection& bus : {fake.clientBus(), QDBusConnection(QStringLiteral("not-connected"))}) {
        SCOPED_TRACE(bus.isConnected());
        ScreenCastPortal portal(bus);
        const ScreenCastPortal::Result result = start(portal);
        EXPECT_FALSE(result.ok);
        // Refused is kept for an answer from the portal; here nothing could answer, so only the
        // error text is set.
        EXPECT_FALSE(result.refused);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST_F(ScreenCastPortalTest, ReportsASessionTheCompositorEnds)
{
    ScreenCastPortal portal(fake.clientBus());
    const ScreenCastPortal::Result result = start(portal);
    ASSERT_TRUE(result.ok);
    // The spy must exist before the session is ended, or the signal could be missed.
    QSignalSpy closed(&portal, &ScreenCastPortal::sessionClosed);
    fake.endSession(result.sessionHandle);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed.first().first().toString(), result.sessionHandle);

    portal.closeSession(result.sessionHandle);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return fake.closedSessions == QStringList{result.sessionHandle}; }));
}

TEST_F(ScreenCastPortalTest, OneStartAtATimeAndNoneLeftUnanswered)
{
    // Declared outside the inner block because the portal's destructor still writes to them
    // through the callbacks.
    std::optional<ScreenCastPortal::Result> first, second;
    {
        ScreenCastPortal portal(fake.clientBus());
        portal.start({}, [&](const ScreenCastPortal::Result& r) { first = r; });
        portal.start({}, [&](const ScreenCastPortal::Result& r) { second = r; });
        // No wait comes before this check: the second start must be turned down within the call
        // itself, while the first stays pending.
        ASSERT_TRUE(second.has_value());
        EXPECT_FALSE(second->ok);
        EXPECT_FALSE(first.has_value());
    }
    // The portal went before it answered: the waiting start hears of it.
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->ok);
}

} // namespace
