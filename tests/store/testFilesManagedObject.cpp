/*
 * Checks the rows that mark files as favourite or quick access for an account. SetUp() creates two
 * users, because marks are stored only for an account that exists. The helpers favourite() and
 * quick() write through the shared FilesManagedObject, and byId() and ids() reduce what it returns
 * to something easy to compare. Times are offsets from one fixed moment, so the expected order
 * does not depend on the clock.
 */
#include "StoreFixture.h"

#include "store/FilesManagedObject.h"
#include "store/ManagedObjects.h"

namespace {
const QDateTime kT0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
}

class FileRecords : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        for (const char* email : {"ann@example.org", "bob@example.org"})
            ASSERT_EQ(ManagedObjects::shared().entityDescriptionValues("Users", "n", email, "pw", "My Drive", false),
                      QStringLiteral("Success"));
    }
    // Bound before SetUp() wipes the store, so it relies on the shared object staying in place
    // while the store below it is replaced.
    FilesManagedObject& files = FilesManagedObject::shared();
    void favourite(const QString& id, bool flag, const QDateTime& at = kT0, const char* email = "ann@example.org",
                   const char* drive = "My Drive")
    {
        // The id also serves as name, URL and parent, so a test can check each of these against
        // the one text it passed in.
        files.favoriteEntity(at, drive, id, flag, at, id, email, id, ".png", id);
    }
    void quick(const QString& id, const QDateTime& at, const char* email = "ann@example.org")
    {
        files.qucikAccess(at, "My Drive", id, true, at, id, email, id, ".png", id);
    }
    // Keeps the order of the rows, so comparing the result also checks the sorting.
    QStringList ids(const QList<Files>& rows)
    {
        QStringList out;
        for (const Files& f : rows)
            out << f.identifier;
        return out;
    }
    // Looks up by identifier with both filters off, so a row is found whether or not it carries a
    // mark.
    QList<Files> byId(const QString& id, const char* email = "ann@example.org")
    {
        return files.fetchFiles(email, true, id, false, false);
    }
};

TEST_F(FileRecords, FavouriteOnANewFileInsertsOneRowForTheAccountInAnyCase)
{
    // The account was created in lower case and is read back that way, so both spellings have to
    // lead to the same user.
    favourite("/a.png", true, kT0, "ANN@Example.org");
    const auto rows = byId("/a.png");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].isFavourite);
    EXPECT_FALSE(rows[0].isQuickAcess);
    EXPECT_EQ(rows[0].url, QStringLiteral("/a.png"));
    EXPECT_EQ(rows[0].createdDateTime, kT0);
}

TEST_F(FileRecords, FavouriteOnAQuickAccessFileMarksTheSameRow)
{
    quick("/a.png", kT0);
    favourite("/a.png", true);
    const auto rows = byId("/a.png");
    // One row carries both marks. A second row for the same file would make later updates
    // ambiguous.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].isFavourite);
    EXPECT_TRUE(rows[0].isQuickAcess);
}

TEST_F(FileRecords, UnFavoritesKeepsTheRowDeleteFavoritesRemovesIt)
{
    quick("/a.png", kT0);
    favourite("/a.png", true);
    // Clearing the favourite mark leaves the quick access mark alone, whereas deleteFavorites()
    // below removes the row although that mark is still set.
    files.unFavorites("ann@example.org", "My Drive", "/a.png", false);
    ASSERT_EQ(byId("/a.png").size(), 1);
    EXPECT_FALSE(byId("/a.png")[0].isFavourite);
    EXPECT_TRUE(byId("/a.png")[0].isQuickAcess);
    files.deleteFavorites("ann@example.org", "My Drive", "/a.png");
    EXPECT_TRUE(byId("/a.png").isEmpty());
}

TEST_F(FileRecords, QuickAccessAgainMovesTheFileToTheTop)
{
    quick("/a.png", kT0);
    quick("/b.png", kT0.addSecs(60));
    EXPECT_EQ(ids(files.fetchFiles("ann@example.org", false, FilesManagedObject::kNotRequired, true, false)),
              QStringList({"/b.png", "/a.png"}));
    // The first file now has the later time, 120 seconds against 60, so the order turns round
    // without a second row.
    quick("/a.png", kT0.addSecs(120));
    EXPECT_EQ(ids(files.fetchFiles("ann@example.org", false, FilesManagedObject::kNotRequired, true, false)),
              QStringList({"/a.png", "/b.png"}));
    EXPECT_EQ(byId("/a.png").size(), 1);
}

TEST_F(FileRecords, FetchFiltersByTheFirstRuleThatApplies)
{
    favourite("/fav.png", true, kT0);
    quick("/quick.png", kT0.addSecs(10));
    favourite("/cleared.png", true, kT0.addSecs(20));
    // Leaves a row with neither mark, which only the unfiltered fetch should return.
    files.unFavorites("ann@example.org", "My Drive", "/cleared.png", false);
    struct Case {
        bool quickAccess, favourite;
        QStringList expected;
    };
    // With both flags set, a row needs just one of the marks; with one flag set, it needs that
    // mark. Without flags all three rows come back. Each list runs from the newest time to the
    // oldest: 20, 10 and 0 seconds.
    const Case cases[] = {
        {false, false, {"/cleared.png", "/quick.png", "/fav.png"}},
        {true, true, {"/quick.png", "/fav.png"}},
        {true, false, {"/quick.png"}},
        {false, true, {"/fav.png"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(files.fetchFiles("ann@example.org", false, FilesManagedObject::kNotRequired, c.quickAccess,
                                       c.favourite)),
                  c.expected)
            << c.quickAccess << c.favourite;
    EXPECT_TRUE(files.fetchFiles("nobody@example.org", false, "", false, false).isEmpty());
}

TEST_F(FileRecords, MatchingIgnoresTheDriveType)
{
    favourite("id-1", true, kT0, "ann@example.org", "My Drive");
    // The same id on another drive finds the existing row and clears its mark instead of adding a
    // row.
    favourite("id-1", false, kT0, "ann@example.org", "G Drive");
    ASSERT_EQ(byId("id-1").size(), 1);
    EXPECT_FALSE(byId("id-1")[0].isFavourite);
}

TEST_F(FileRecords, MoveRekeysRowsAndOtherAccountsAreNeverTouched)
{
    favourite("/old.png", true, kT0, "ann@example.org");
    // Both accounts hold the same path, so a move or delete that matched on the path alone would
    // change this row too.
    favourite("/old.png", true, kT0, "bob@example.org");
    files.moveFile("/old.png", "/new/old.png", "ann@example.org");
    const auto moved = byId("/new/old.png");
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0].url, QStringLiteral("/new/old.png"));
    // The parent was stored with the old path as well, so the move has to rewrite it along with
    // the identifier and URL.
    EXPECT_EQ(moved[0].parentID, QStringLiteral("/new/old.png"));
    EXPECT_EQ(byId("/old.png", "bob@example.org").size(), 1);
    files.deleteFile("ann@example.org", "/new/old.png");
    EXPECT_TRUE(byId("/new/old.png").isEmpty());
    EXPECT_EQ(byId("/old.png", "bob@example.org").size(), 1);
}

TEST_F(FileRecords, NoAccountMeansNothingInserted)
{
    favourite("/a.png", true, kT0, "nobody@example.org");
    quick("/a.png", kT0, "nobody@example.org");
    // Neither existing account may receive the marks meant for the unknown one.
    EXPECT_TRUE(byId("/a.png").isEmpty());
    EXPECT_TRUE(byId("/a.png", "bob@example.org").isEmpty());
}
