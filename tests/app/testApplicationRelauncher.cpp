/*
 * Runs relaunches with a lock file in the test home and a callback that stands in for ending the
 * process. A relaunch that starts its program must leave the lock free, and one that cannot start
 * must keep it held.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/ApplicationRelauncher.h"
#include "app/SingleInstanceGuard.h"
#include "support/TestEnvironment.h"

TEST(ApplicationRelauncher, NewCopyGetsTheLockByItsArgumentListAndThisCopyEnds)
{
    const QString lock = QDir(TestEnvironment::home()).filePath("relaunch.lock");
    // A space and a semicolon stay inside one argument: nothing goes through a shell.
    const QString marker = QDir(TestEnvironment::home()).filePath("new copy; started");
    SingleInstanceGuard guard(lock);
    ASSERT_TRUE(guard.tryAcquire());
    // The callback only records the status, so the test goes on after relaunch().
    QList<int> exits;
    ApplicationRelauncher relauncher(guard, QStringLiteral("/usr/bin/touch"), {marker},
                                     [&exits](int status) { exits << status; });
    EXPECT_TRUE(relauncher.relaunch());
    EXPECT_EQ(exits, QList<int>{0});
    // The first guard is still in scope, so this succeeds only because relaunch() released the
    // lock.
    SingleInstanceGuard newCopy(lock);
    EXPECT_TRUE(newCopy.tryAcquire());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return QFile::exists(marker); }));
}

TEST(ApplicationRelauncher, CopyThatCannotStartLeavesThisOneRunningWithItsLock)
{
    const QString lock = QDir(TestEnvironment::home()).filePath("failed.lock");
    SingleInstanceGuard guard(lock);
    ASSERT_TRUE(guard.tryAcquire());
    bool exited = false;
    ApplicationRelauncher relauncher(guard, QDir(TestEnvironment::home()).filePath("no-such-program"), {},
                                     [&exited](int) { exited = true; });
    EXPECT_FALSE(relauncher.relaunch());
    EXPECT_FALSE(exited);
    EXPECT_TRUE(guard.isPrimary());
    // A second guard is refused, so the lock itself is still held.
    SingleInstanceGuard other(lock);
    EXPECT_FALSE(other.tryAcquire());
}
