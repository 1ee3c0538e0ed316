/*
 * Checks how default gateways are read from a Linux-style routing table, and how they join the
 * fixed access point addresses in one ordered list without repeats. The parsing cases pass text
 * straight to the parser. The list cases write that text to a temporary file and point the
 * installation settings at it, so the machine's own routes play no part. Those settings are shared
 * by the whole process, so the fixture clears them after each test.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ParamName.h"

#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/SharedFunction.h"

#include "core/InstallSettings.h"

namespace {
const char* kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Puts the header first and ends each row with a newline, so a case supplies just its route rows,
// as the parser would meet them in a real table.
QString table(std::initializer_list<const char*> rows)
{
    QString text = QString::fromLatin1(kHeader);
    for (const char* row : rows)
        text += QString::fromLatin1(row) + QLatin1Char('\n');
    return text;
}
}

struct RouteCase {
    const char* name;
    QString text;
    // Expected addresses in row order; an empty list means that no row qualifies.
    QStringList gateways;
};
class RouteParsing : public ::testing::TestWithParam<RouteCase> {};
TEST_P(RouteParsing, FindsIpv4DefaultGatewaysInTableOrder)
{
    QStringList found;
    for (const auto& g : SharedFunction::parseDefaultGateways(GetParam().text))
        found.append(g.address);
    EXPECT_EQ(found, GetParam().gateways) << GetParam().name;
}
// Addresses are hexadecimal with the lowest byte first: 0101A8C0 read from its end is C0 A8 01 01,
// or 192.168.1.1. A row counts when its destination is zero and its gateway is not, so tun0 fails
// on the gateway and the 0000A8C0 row on the destination. The last malformed case shows that a row
// cut off after the mask column is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RouteParsing,
    ::testing::Values(
        RouteCase{"wifi", table({"wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0",
                                 "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0"}),
                  {"192.168.1.1"}},
        RouteCase{"wifi and ethernet",
                  table({"eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0",
                         "wlan0\t00000000\t0A01A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0"}),
                  {"10.0.0.1", "192.168.1.10"}},
        RouteCase{"interface route and network route do not count",
                  table({"tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0",
                         "eth0\t0000A8C0\t0100A8C0\t0003\t0\t0\t0\t0000FFFF\t0\t0\t0"}),
                  {}},
        RouteCase{"malformed lines are passed over",
                  table({"garbage", "eth0\tzz\t0100000A\t0003", "", "eth0\t00000000\t0100000A\t0003\t0\t0\t0\t0"}),
                  {"10.0.0.1"}},
        RouteCase{"empty", QString(), {}}),
    ParamName());

class GatewayList : public ::testing::Test {
protected:
    void writeTable(const QString& text)
    {
        QFile file(m_dir.filePath(QStringLiteral("route")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
        // Set after the write, because the path exists only once the file has been created in the
        // temporary directory.
        InstallSettings::shared().set(QString(CameraInstallKeys::kRouteTablePath), file.fileName());
    }
    void TearDown() override { InstallSettings::shared().clearOverrides(); }
    QTemporaryDir m_dir;
};

TEST_F(GatewayList, AccessPointCandidatesComeFirstAndGatewaysOnce)
{
    InstallSettings::shared().set(QString(CameraInstallKeys::kSecondAccessPointAddress), QStringLiteral("192.168.88.1"));
    writeTable(table({"wlan0\t00000000\t0A01A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0",
                      "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0",
                      "eth1\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0"}));
    EXPECT_EQ(SharedFunction::getGatewayAddressList(),
              QStringList({"192.168.1.10", "192.168.43.1", "192.168.88.1", "10.0.0.1"}));
    // After a probe answered elsewhere, that address leads and 192.168.1.10 comes only from the table.
    EXPECT_EQ(SharedFunction::getGatewayAddressList(QStringLiteral("10.0.0.1")),
              QStringList({"10.0.0.1", "192.168.43.1", "192.168.88.1", "192.168.1.10"}));
}

TEST_F(GatewayList, NoRoutingTableGivesTheThreeCandidates)
{
    // A path inside the temporary directory that no test creates, so opening it fails and the
    // fixed candidates alone remain.
    InstallSettings::shared().set(QString(CameraInstallKeys::kRouteTablePath), m_dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(SharedFunction::getGatewayAddressList(),
              QStringList({"192.168.1.10", "192.168.43.1", SharedFunction::secondAccessPointAddress()}));
}

TEST(LocalAddresses, NeverListLoopback)
{
    // The loop also passes on a machine without any network address, since an empty list holds no
    // loopback entry.
    for (const QString& address : SharedFunction::getIPAddresses()) {
        EXPECT_NE(address, QStringLiteral("127.0.0.1"));
        EXPECT_NE(address, QStringLiteral("::1"));
    }
}
