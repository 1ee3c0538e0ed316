/*
 * Sweeps a log folder below the test home, where a callback gives items made-up creation times,
 * then compares the returned count with the names left on disk. Two shorter tests cover a folder
 * that does not exist, which counts as 0 deletions, and the ending of the default folder's path.
 */
#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include "app/LogSweep.h"
#include "support/TestEnvironment.h"

namespace {
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
}

TEST(LogSweep, RemovesOnlyItemsPastThirtyDays)
{
    const QString folder = QDir(TestEnvironment::home()).filePath("Documents/HALVORN/Velmo");
    ASSERT_TRUE(QDir().mkpath(folder + "/oldFolder/inner"));
    const QString outside = QDir(TestEnvironment::home()).filePath("Documents/keep.txt");
    touch(outside);
    for (const char* name : {"old.txt", "edge.txt", "new.txt", "undated.txt", ".hiddenOld"})
        touch(folder + "/" + name);
    touch(folder + "/oldFolder/inner/file.txt");

    const QDateTime now = QDateTime::currentDateTime();
    // Age has to exceed the limit: one second over goes, exactly the limit stays. old.txt,
    // .hiddenOld and oldFolder give the 3 deletions expected below; oldFolder counts once although
    // it holds a subfolder and a file.
    const QHash<QString, qint64> ageSeconds{{"old.txt", LogSweep::kMaxAgeSeconds + 1},
                                            {"edge.txt", LogSweep::kMaxAgeSeconds},
                                            {"new.txt", 10},
                                            {".hiddenOld", LogSweep::kMaxAgeSeconds + 100},
                                            {"oldFolder", LogSweep::kMaxAgeSeconds + 5}};
    // An item missing from the table, here undated.txt, yields no creation time and has to
    // survive.
    const auto created = [&](const QFileInfo& info) -> std::optional<QDateTime> {
        if (!ageSeconds.contains(info.fileName()))
            return std::nullopt;
        return now.addSecs(-ageSeconds.value(info.fileName()));
    };

    EXPECT_EQ(LogSweep::deleteLogfile(folder, now, created), 3);
    // Without QDir::Hidden a surviving .hiddenOld would not be listed and the comparison would
    // miss it.
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"edge.txt", "new.txt", "undated.txt"}));
    EXPECT_TRUE(QFile::exists(outside));
}

TEST(LogSweep, MissingFolderIsNoError)
{
    EXPECT_EQ(LogSweep::deleteLogfile(QDir(TestEnvironment::home()).filePath("nowhere")), 0);
}

TEST(LogSweep, CoversTheApplicationsOwnLogFolder)
{
    EXPECT_TRUE(LogSweep::sweepFolder().endsWith("/Documents/HALVORN/Velmo"));
}
