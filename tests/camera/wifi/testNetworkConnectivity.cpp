#include <gtest/gtest.h>

#include "NetworkManagerMock.h"
#include "camera/wifi/NetworkConnectivity.h"

namespace {

// The platform's watcher reads NetworkManager on the system bus: point that bus at the mock's own daemon before
// anything in the process opens it. Each test runs in a process of its own.
class NetworkConnectivityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_mock.ready());
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_mock.address().toUtf8());
    }
    NetworkManagerMock m_mock;
};

TEST_F(NetworkConnectivityTest, NoNetworkReadsUnavailable)
{
    m_mock.setGlobalState(20);
    const auto connection = NetworkConnectivity::shared().reachability();
    ASSERT_TRUE(connection.has_value());
    EXPECT_EQ(*connection, NetworkConnectivity::Connection::unavailable);
}

TEST_F(NetworkConnectivityTest, AConnectedComputerReadsAvailable)
{
    m_mock.setGlobalState(70);
    const auto connection = NetworkConnectivity::shared().reachability();
    ASSERT_TRUE(connection.has_value());
    EXPECT_NE(*connection, NetworkConnectivity::Connection::unavailable);
}

}
