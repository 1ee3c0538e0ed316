/*
 * Checks the SQLite store itself: how it opens, what it keeps across a reopen or a killed process,
 * and how it reports a file it cannot use. Most tests go through the shared manager and use
 * resetShared() to close it, so the next access opens the file again. The access objects for
 * users, cameras and files sit on top of that manager and are used here to write rows and to see
 * what they answer when it has failed to load.
 */
#include "StoreFixture.h"

#include "store/CameraManagedObject.h"
#include "store/ManagedObjects.h"
#include "store/StoreQuery.h"
#include "store/UsersManagedObject.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>

namespace {
// Returns the first column of the first row. A failed statement or an empty result gives an
// invalid value, which reads as 0 or as empty text and so fails the comparisons made here.
QVariant scalar(const QString& sql)
{
    QSqlQuery q(CoreDataManager::shared().persistentContainer());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

int userCount()
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt();
}
}

class CoreDataManagerTest : public StoreFixture {};

TEST_F(CoreDataManagerTest, OpensInWriteAheadModeWithSchemaVersionAndSixEntities)
{
    CoreDataManager& manager = CoreDataManager::shared();
    ASSERT_TRUE(manager.isLoaded()) << manager.loadError().toStdString();
    EXPECT_TRUE(QFile::exists(CoreDataManager::defaultFilePath()));
    EXPECT_TRUE(CoreDataManager::defaultFilePath().endsWith(QLatin1String("Kestrel3.sqlite")));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA user_version")).toInt(), CoreDataManager::kSchemaVersion);
    // Each name is looked up in SQLite's own catalogue, where an existing table counts exactly
    // once.
    for (const char* table : {"Camera", "Users", "Files", "Favorite", "CameraFav", "DriveType"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='%1'")
                             .arg(QLatin1String(table)))
                      .toInt(),
                  1)
            << table;
    // Attribute names that other code spells exactly.
    EXPECT_TRUE(QSqlQuery(manager.persistentContainer()).exec(QStringLiteral("SELECT isQuickAcess FROM Files")));
    // The tables are empty, so these statements prove only that the column exists: an unknown
    // column makes exec() fail.
    EXPECT_TRUE(QSqlQuery(manager.persistentContainer()).exec(QStringLiteral("SELECT teacherof FROM Users")));
}

TEST_F(CoreDataManagerTest, SecondAccessReturnsTheSameOpenStore)
{
    CoreDataManager& manager = CoreDataManager::shared();
    QSqlDatabase first = manager.persistentContainer();
    QSqlDatabase second = manager.persistentContainer();
    // Both handles name the same connection, so asking again does not open the file twice.
    EXPECT_EQ(first.connectionName(), second.connectionName());
    EXPECT_TRUE(second.isOpen());
    EXPECT_FALSE(manager.hasChanges());
    QSignalSpy saveFailed(&manager, &CoreDataManager::saveFailed);
    // Saving with no changes pending counts as success and must not raise the failure signal.
    EXPECT_TRUE(manager.saveAction());
    EXPECT_EQ(saveFailed.count(), 0);
}

TEST_F(CoreDataManagerTest, RowsSurviveReopening)
{
    ASSERT_EQ(ManagedObjects::shared().entityDescriptionValues("Users", "Ann", "ann@example.org", "pw1", "My Drive", false),
              QStringLiteral("Success"));
    // Closes the store, so the user found below was read back from the file.
    CoreDataManager::resetShared();
    EXPECT_TRUE(UsersManagedObject::shared().fetchUser(QStringLiteral("ann@example.org")).has_value());
}

TEST_F(CoreDataManagerTest, KilledMidTransactionKeepsCommittedRowsAndDropsTheOpenOne)
{
    // The child is forked, so it writes to this test's home; no connection may be open across the fork.
    CoreDataManager::resetShared();
    ::testing::FLAGS_gtest_death_test_style = "fast";
    // The first block runs in the child process. Its first user is written before the transaction
    // begins and is therefore already committed, while the second is still inside it. SIGKILL
    // cannot be caught, so no destructor, commit or rollback runs and the store files stay as they
    // were at that moment.
    EXPECT_EXIT(
        {
            ManagedObjects::shared().entityDescriptionValues("Users", "Kept", "kept@example.org", "pw", "My Drive",
                                                             false);
            QSqlDatabase db = CoreDataManager::shared().persistentContainer();
            db.transaction();
            QSqlQuery q(db);
            q.exec(QStringLiteral("INSERT INTO Users (email, emailKey) VALUES ('lost@example.org', 'lost@example.org')"));
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    CoreDataManager::resetShared();
    // Opening the store again is when SQLite recovers from what the killed process left behind.
    // The integrity check then covers the file as a whole, and the two lookups tell the committed
    // row from the open one.
    ASSERT_TRUE(CoreDataManager::shared().isLoaded()) << CoreDataManager::shared().loadError().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(UsersManagedObject::shared().fetchUser(QStringLiteral("kept@example.org")).has_value());
    EXPECT_FALSE(UsersManagedObject::shared().fetchUser(QStringLiteral("lost@example.org")).has_value());
    // The store takes writes again.
    EXPECT_EQ(ManagedObjects::shared().entityDescriptionValues("Users", "Next", "next@example.org", "pw", "My Drive", false),
              QStringLiteral("Success"));
}

// One way to make a store unusable. Non-empty content is written as the whole file; empty content
// selects the path that builds a real store and changes only its version.
struct BadStoreCase {
    const char* name;
    QByteArray content;
    int userVersion; // written after creating a valid store when content is empty
};

class UnopenableStore : public StoreFixture, public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(UnopenableStore, IsReportedAndEveryOperationGivesItsEmptyResult)
{
    const QString path = CoreDataManager::defaultFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The shared manager creates the valid store here, and the reset closes it, so the manager
    // under test opens a finished file.
    if (GetParam().content.isEmpty()) {
        ASSERT_TRUE(CoreDataManager::shared().isLoaded());
        QSqlQuery(CoreDataManager::shared().persistentContainer())
            .exec(QStringLiteral("PRAGMA user_version=%1").arg(GetParam().userVersion));
        CoreDataManager::resetShared();
    } else {
        // The file object ends with this block, which writes out and closes the content before the
        // store is opened.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    CoreDataManager manager(path);
    // The spy is attached after construction and still has to see one signal, so the load must not
    // happen before the first isLoaded().
    QSignalSpy failed(&manager, &CoreDataManager::storeLoadFailed);
    EXPECT_FALSE(manager.isLoaded());
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(manager.loadError().isEmpty());
    EXPECT_FALSE(manager.persistentContainer().isOpen());
    EXPECT_FALSE(manager.saveAction());
}

// The first file is 4096 bytes of text without an SQLite header. The second is a sound database
// whose version is one above the newest this code knows. The last argument turns each name into
// part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Stores, UnopenableStore,
    ::testing::Values(BadStoreCase{"NotADatabase", QByteArray(4096, 'x'), 0},
                      BadStoreCase{"NewerSchema", QByteArray(), CoreDataManager::kSchemaVersion + 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreDataManagerTest, AccessObjectsOnAFailedStoreAnswerEmpty)
{
    const QString path = CoreDataManager::defaultFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes, so the store meets the complete file.
    file.close();
    EXPECT_FALSE(CoreDataManager::shared().isLoaded());
    // A failed insert is reported as the text "fail", not by an exception or an empty string.
    EXPECT_EQ(ManagedObjects::shared().entityDescriptionValues("Users", "A", "a@example.org", "pw", "My Drive", false),
              QStringLiteral("fail"));
    EXPECT_FALSE(CameraManagedObject::shared().checkStatusCameraWithID(QStringLiteral("udn")));
    EXPECT_TRUE(UsersManagedObject::shared().fetchAllUsers().isEmpty());
    EXPECT_FALSE(ManagedObjects::shared().predicateNamePassword("a@example.org", "pw", true, "My Drive"));
    // The damaged file is left for the user to recover, not overwritten.
    EXPECT_EQ(QFileInfo(path).size(), 4096);
    Q_UNUSED(userCount);
}
