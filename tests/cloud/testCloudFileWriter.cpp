#include "cloud/CloudFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct NameCase {
    const char* given;
    const char* safe;
};
class SafeComponent : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeComponent, StaysOneComponentInsideTheFolder)
{
    EXPECT_EQ(CloudFileWriter::safeComponent(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().safe));
}

INSTANTIATE_TEST_SUITE_P(Names, SafeComponent,
                         ::testing::Values(NameCase{"photo.png", "photo.png"}, NameCase{"../../.bashrc", "_.._.bashrc"},
                                           NameCase{"/etc/passwd", "_etc_passwd"}, NameCase{"..", "download"},
                                           NameCase{".hidden", "hidden"}, NameCase{"a\\b.jpg", "a_b.jpg"},
                                           NameCase{"line\nbreak.png", "line_break.png"}, NameCase{"", "download"}));

TEST(CloudFileWriter, NeverReplacesAnExistingFile)
{
    QTemporaryDir folder;
    QFile existing(folder.filePath(QStringLiteral("Screen.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    const QString first = CloudFileWriter::writeUnique(folder.path(), QStringLiteral("Screen.png"), "drive-1");
    const QString second = CloudFileWriter::writeUnique(folder.path(), QStringLiteral("Screen.png"), "drive-2");
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Screen (2).png"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Screen (3).png"));
    QFile mine(existing.fileName());
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    QFile written(second);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("drive-2"));
    EXPECT_TRUE(CloudFileWriter::writeUnique(folder.filePath(QStringLiteral("missing")), QStringLiteral("a"), "x").isEmpty());
    // The hostile name lands inside the folder.
    const QString escaped = CloudFileWriter::writeUnique(folder.path(), QStringLiteral("../escape.png"), "x");
    EXPECT_EQ(QFileInfo(escaped).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
}
