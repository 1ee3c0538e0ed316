/*
 * Checks the query texts built by DriveQuery and the encoding done by FormEncoding. Queries are
 * compared as text and also passed to FakeGoogleServer::compileQuery, whose result is run against
 * sample files to show what a query really matches.
 */
#include "FakeGoogleServer.h"
#include "cloud/DriveQuery.h"
#include "cloud/FormEncoding.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

struct LiteralCase {
    const char* value;
    const char* quoted;
};
class DriveQueryLiteral : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(DriveQueryLiteral, EscapesQuotesAndBackslashes)
{
    EXPECT_EQ(DriveQuery::literal(QString::fromUtf8(GetParam().value)), QString::fromUtf8(GetParam().quoted));
}

// The value \' covers both rules at once: the backslash is doubled and the quote gets its own,
// giving '\\\''. Escaping quotes first and backslashes in a second pass would double the added
// backslash too, and the quote would end the literal.
INSTANTIATE_TEST_SUITE_P(Values, DriveQueryLiteral,
                         ::testing::Values(LiteralCase{"root", "'root'"}, LiteralCase{"O'Brien", "'O\\'Brien'"},
                                           LiteralCase{"a\\b", "'a\\\\b'"}, LiteralCase{"\\'", "'\\\\\\''"},
                                           LiteralCase{"x' or name contains '", "'x\\' or name contains \\''"}),
                         CaseName::by([](const LiteralCase& c) { return c.value; }));

TEST(DriveQuery, ListingTextsKeepTheirWording)
{
    EXPECT_EQ(DriveQuery::folders(), QStringLiteral("(mimeType='application/vnd.google-apps.folder') and trashed = false"));
    EXPECT_EQ(DriveQuery::search(QStringLiteral("cat")), QStringLiteral("name contains 'cat' or fullText contains 'cat'"));
    EXPECT_EQ(DriveQuery::inParents(QStringLiteral("f1")), QStringLiteral("'f1' in parents"));
    // Only the start is fixed for children and recent, so the type filter inside the parentheses
    // can change without failing here.
    EXPECT_TRUE(DriveQuery::children(QStringLiteral("root")).startsWith(QStringLiteral("'root' in parents and (")));
    EXPECT_TRUE(DriveQuery::recent(QStringLiteral("2026-01-01T00:00:00")).startsWith(QStringLiteral("modifiedTime > '2026-01-01T00:00:00' and ( ")));
}

// The fake service must read every query the client sends, and the escaping must keep hostile text inside its
// literal: a value that closes the quote would otherwise widen the search.
TEST(DriveQuery, EveryQueryParsesAndHostileValuesStayLiteral)
{
    FakeGoogleServer::File brien;
    brien.name = QStringLiteral("O'Brien notes.png");
    FakeGoogleServer::File other;
    other.name = QStringLiteral("other.png");
    const QStringList queries{DriveQuery::media(),       DriveQuery::folders(),
                              DriveQuery::children(QStringLiteral("root")), DriveQuery::starred(),
                              DriveQuery::starredImages(), DriveQuery::images(),
                              DriveQuery::recent(QStringLiteral("2026-01-01T00:00:00")),
                              DriveQuery::search(QStringLiteral("O'Brien")), DriveQuery::appFolder(),
                              DriveQuery::inParents(QStringLiteral("a'b\\c"))};
    for (const QString& query : queries) {
        QString error;
        EXPECT_TRUE(FakeGoogleServer::compileQuery(query, &error)) << qPrintable(query) << ": " << qPrintable(error);
    }
    QString error;
    // The compiled query is a callable that tests as false when parsing failed, so it is asserted
    // before being called.
    const auto search = FakeGoogleServer::compileQuery(DriveQuery::search(QStringLiteral("O'Brien")), &error);
    ASSERT_TRUE(search);
    EXPECT_TRUE(search(brien));
    EXPECT_FALSE(search(other));
    // Unescaped, the quote after zzz would close the literal and add a second name condition.
    // Escaped, the whole text is one search term, which other.png does not contain.
    const auto hostile = FakeGoogleServer::compileQuery(DriveQuery::search(QStringLiteral("zzz' or name contains '")), &error);
    ASSERT_TRUE(hostile);
    EXPECT_FALSE(hostile(other));
    // Shows that the parser does reject bad quoting, without which the loop above would prove
    // little: the literal ends after O and Brien' is left over.
    EXPECT_FALSE(FakeGoogleServer::compileQuery(QStringLiteral("name contains 'O'Brien'"), &error));
}

TEST(FormEncoding, EncodesEveryReservedCharacter)
{
    // Inside a value, & and = become %26 and %3D, so the bare ones can only be separators. A space
    // becomes %20 rather than +, and a null value still keeps its key and equals sign, as in x=.
    EXPECT_EQ(FormEncoding::encode({{QStringLiteral("q"), QStringLiteral("a+b&c=d 'e'")}, {QStringLiteral("x"), QString()}}),
              QByteArray("q=a%2Bb%26c%3Dd%20%27e%27&x="));
}
