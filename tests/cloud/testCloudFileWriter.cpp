/*
 * Checks how a name from Drive becomes a local file. safeComponent() turns it into a single
 * visible path component, and writeUnique() stores the content under that name, or under a
 * numbered one if it is taken, and returns the path used. The tests compare names, folders and
 * contents, because a wrong result could overwrite a user's file or land outside the chosen
 * folder.
 */
#include "cloud/CloudFileWriter.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Both strings are read as UTF-8. The given name also labels the test case.
struct NameCase {
    const char* given;
    const char* safe;
};
class SafeComponent : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeComponent, StaysOneComponentInsideTheFolder)
{
    EXPECT_EQ(CloudFileWriter::safeComponent(QString::fromUtf8(GetParam().given)), QString::fromUtf8(GetParam().safe));
}

// Separators and line breaks become underscores, then leading dots go: "../../.bashrc" turns into
// ".._.._.bashrc" and then "_.._.bashrc". The name ".." has nothing left after that and falls back
// to "download".
INSTANTIATE_TEST_SUITE_P(Names, SafeComponent,
                         ::testing::Values(NameCase{"photo.png", "photo.png"}, NameCase{"../../.bashrc", "_.._.bashrc"},
                                           NameCase{"/etc/passwd", "_etc_passwd"}, NameCase{"..", "download"},
                                           NameCase{".hidden", "hidden"}, NameCase{"a\\b.jpg", "a_b.jpg"},
                                           NameCase{"line\nbreak.png", "line_break.png"}, NameCase{"", "download"}),
                         CaseName::by([](const NameCase& c) { return c.given; }));

TEST(CloudFileWriter, NeverReplacesAnExistingFile)
{
    QTemporaryDir folder;
    QFile existing(folder.filePath(QStringLiteral("Screen.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    // Numbering starts at 2 and goes before the extension. The first call finds Screen.png taken;
    // the second finds Screen (2).png taken as well and moves on to 3.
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
    // A folder that does not exist gives an empty path, which is how callers learn that nothing
    // was written.
    EXPECT_TRUE(CloudFileWriter::writeUnique(folder.filePath(QStringLiteral("missing")), QStringLiteral("a"), "x").isEmpty());
    // The hostile name lands inside the folder.
    const QString escaped = CloudFileWriter::writeUnique(folder.path(), QStringLiteral("../escape.png"), "x");
    EXPECT_EQ(QFileInfo(escaped).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
}

// Names Drive allows that a local file name cannot take as they are: a leading ':' (a Qt resource path to
// QDir), more than 255 bytes (ENAMETOOLONG), a long name whose cut would start with a dot (a hidden file).
TEST(CloudFileWriter, LongAndOddNamesBecomeUsableVisibleNamesUnder255Bytes)
{
    struct Case {
        QString given;
        QString safe;
    };
    // Each of these characters takes 3 bytes in UTF-8, so 86 of them are 258 bytes although the
    // name looks short.
    const QString han(86, QChar(0x6F22));
    // Each smiley takes 4 bytes in UTF-8 but two QChars, so a cut at an odd position would split
    // one in half.
    QString smileys;
    for (int i = 0; i < 60; ++i)
        smileys += QString::fromUtf8("\xF0\x9F\x98\x80");
    // The shortened names end at 200 bytes or just below, with a short extension kept: 65
    // characters of 3 bytes plus ".png" make 199, and a 66th would make 202. For the smileys, 98
    // QChars are 49 smileys, 196 bytes plus 4. The very long extension is cut away instead of
    // being kept.
    const Case cases[] = {
        {QStringLiteral(":notes.png"), QStringLiteral(":notes.png")},
        {QString(50, u'x') + u'.' + QString(195, u'y') + QStringLiteral(".png"),
         QString(50, u'x') + u'.' + QString(145, u'y') + QStringLiteral(".png")},
        {han + QStringLiteral(".png"), han.left(65) + QStringLiteral(".png")},
        {smileys + QStringLiteral(".png"), smileys.left(98) + QStringLiteral(".png")},
        {QString(300, u'.') + QStringLiteral("png"), QStringLiteral("png")},
        {QString(250, u'a') + QStringLiteral(".averyveryverylongextension"), QString(200, u'a')},
    };
    // Shared by all cases. Their safe names differ, so the first write of each case finds its name
    // free.
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString safe = CloudFileWriter::safeComponent(c.given);
        EXPECT_EQ(safe, c.safe) << qPrintable(c.given.left(20));
        EXPECT_LE(safe.toUtf8().size(), CloudFileWriter::kMaxComponentBytes);
        EXPECT_FALSE(safe.startsWith(u'.'));
        // Written as it is named, inside the folder, twice without replacing.
        const QString first = CloudFileWriter::writeUnique(folder.path(), c.given, "one");
        const QString second = CloudFileWriter::writeUnique(folder.path(), c.given, "two");
        ASSERT_FALSE(first.isEmpty()) << qPrintable(c.given.left(20));
        ASSERT_FALSE(second.isEmpty()) << qPrintable(c.given.left(20));
        EXPECT_EQ(QFileInfo(first).fileName(), safe);
        EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        // Read after the second write, so it also shows that the second call left the first file
        // alone.
        QFile written(first);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("one"));
    }
}
