/*
 * Checks that a lock file admits one holder at a time: a second guard on the same path is refused
 * while the first lives, yet a file left by a dead process blocks nobody.
 */
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "app/SingleInstanceGuard.h"
#include "support/TestEnvironment.h"

TEST(SingleInstanceGuard, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    const QString path = QDir(TestEnvironment::home()).filePath("velmo.lock");
    auto first = std::make_unique<SingleInstanceGuard>(path);
    ASSERT_TRUE(first->tryAcquire());
    SingleInstanceGuard second(path);
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_TRUE(first->isPrimary());
    // Destroying the guard is what releases the lock here.
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstanceGuard, StaleLockOfADeadProcessIsTakenOver)
{
    const QString path = QDir(TestEnvironment::home()).filePath("stale.lock");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // pid, application name, host name: a process id that cannot exist.
    f.write("999999999\nVelmo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // Closing flushes the text to disk before the guard looks at it.
    f.close();
    SingleInstanceGuard guard(path);
    EXPECT_TRUE(guard.tryAcquire());
}
