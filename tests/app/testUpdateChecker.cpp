/*
 * Feeds hand-written appcast text to the update checker's static functions, with no network
 * involved. One group of checks covers how two version strings are ordered, the rest how a feed
 * becomes either one offered item, no item, or a failed read. The ok flag tells the last two
 * apart.
 */
#include <gtest/gtest.h>

#include "app/UpdateChecker.h"

namespace {
// Wraps the items in a complete feed. The sparkle prefix has to be declared here, or the prefixed
// names inside the items would not be valid.
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/"
           "sparkle\"><channel><title>Velmo</title>" +
           items + "</channel></rss>";
}
}

TEST(UpdateChecker, VersionsCompareNumerically)
{
    struct Case { const char* a; const char* b; int sign; };
    // Parts are compared as numbers, so 1.10 is above 1.9 because 10 > 9. A missing part counts as
    // zero, which makes 1.0 equal to 1.0.0.
    for (const Case& c : {Case{"1.10", "1.9", 1}, Case{"1.0", "1.0.0", 0}, Case{"2", "10", -1},
                          Case{"1.0.1", "1.0", 1}}) {
        const int r = UpdateChecker::compareVersions(c.a, c.b);
        // Reduces any result to -1, 0 or 1, as just its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateChecker, PicksTheNewestItemAboveOurs)
{
    // The newest item stands in the middle, so neither the first nor the last place wins by
    // accident. The first item gives its version as attributes of the enclosure, the others as
    // elements.
    const QByteArray xml = feed(
        "<item><title>1.1</title><link>https://velmo.example.test/1.1</link>"
        "<enclosure url=\"https://x/1.1.zip\" sparkle:version=\"110\" sparkle:shortVersionString=\"1.1\"/></item>"
        "<item><title>1.3</title><sparkle:version>130</sparkle:version>"
        "<sparkle:shortVersionString>1.3</sparkle:shortVersionString>"
        "<link>https://velmo.example.test/1.3</link></item>"
        "<item><title>1.2</title><sparkle:version>120</sparkle:version><link>http://insecure/1.2</link></item>");
    bool ok = false;
    const auto item = UpdateChecker::newestItem(xml, "100", &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->version, "130");
    EXPECT_EQ(item->displayVersion, "1.3");
    EXPECT_EQ(item->releasePage, QUrl("https://velmo.example.test/1.3"));
    // Our version equals the newest one, so there is nothing to offer, yet ok stays true because
    // the feed was readable.
    EXPECT_FALSE(UpdateChecker::newestItem(xml, "130", &ok).has_value());
    EXPECT_TRUE(ok);
}

TEST(UpdateChecker, OnlyHttpsReleasePagesAreOffered)
{
    const auto item = UpdateChecker::newestItem(
        feed("<item><title>2</title><sparkle:version>200</sparkle:version><link>file:///bin/sh</link></item>"), "1");
    // The item itself is still found. Just its link is dropped, since it is not https.
    ASSERT_TRUE(item.has_value());
    EXPECT_TRUE(item->releasePage.isEmpty());
}

TEST(UpdateChecker, RejectsEntityDeclarationsAndBrokenFeeds)
{
    // Starts as true, so the false below must have been written by the call.
    bool ok = true;
    EXPECT_FALSE(UpdateChecker::newestItem("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"b\">]><rss/>", "1", &ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(UpdateChecker::newestItem("<rss><channel><item>", "1", &ok));
    EXPECT_FALSE(ok);
}
