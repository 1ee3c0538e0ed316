/*
 * Pins down the request address that LaunchUsageEvent builds from a configuration, a date, a build
 * version and a system version. The address is compared as text and nothing is sent.
 */
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "app/LaunchUsageEvent.h"

namespace {
// The page address is already percent-encoded. The expected query holds it unchanged, so it must
// not be encoded a second time.
const LaunchUsageEvent::Config kConfig{QStringLiteral("https://stats.example.test"),
                                       QStringLiteral("https%3A%2F%2Fvelmo.example.test%2Flaunch"),
                                       QStringLiteral("0123456789abcdef0123456789abcdef")};
}

TEST(LaunchUsageEvent, QueryCarriesTheParametersInOrder)
{
    const QUrl url = LaunchUsageEvent::requestAddress(kConfig, QDate(2026, 12, 17), "123", "10.15.7");
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.path(), "/matomo/matomo.php");
    const QString query = url.query(QUrl::FullyEncoded);
    EXPECT_EQ(query,
              "cdt=2026-12-17&e_n=123&e_a=MACOS10.15.7&url=https%3A%2F%2Fvelmo.example.test%2Flaunch"
              "&token_auth=0123456789abcdef0123456789abcdef&idsite=2&send_image=0&apiv=1&e_c=Launch%20app"
              "&rand=58033&_id=123&rec=1&e_v=1");
}

TEST(LaunchUsageEvent, MissingBuildVersionLeavesEmptyValues)
{
    const QString query = LaunchUsageEvent::requestAddress(kConfig, QDate(2026, 1, 2), "", "6.1.0").query();
    EXPECT_TRUE(query.contains("&e_n=&e_a=MACOS6.1.0&"));
    EXPECT_TRUE(query.contains("&_id=&rec=1"));
}

TEST(LaunchUsageEvent, NothingIsSentWithoutAnHttpsEndpoint)
{
    struct Case { QString endpoint; };
    // An empty text, plain http, a text without a scheme and https without a host each have to
    // give an empty address.
    for (const Case& c : {Case{""}, Case{"http://stats.example.test"}, Case{"not a url"}, Case{"https://"}}) {
        auto config = kConfig;
        config.endpoint = c.endpoint;
        EXPECT_TRUE(LaunchUsageEvent::requestAddress(config, QDate(2026, 1, 2), "1", "6.1.0").isEmpty())
            << c.endpoint.toStdString();
    }
}

TEST(LaunchUsageEvent, OsVersionHasThreeNumbers)
{
    // Splitting at the dots must give three parts, as in 10.15.7 or 6.1.0.
    EXPECT_EQ(LaunchUsageEvent::osVersion().split('.').size(), 3);
}
