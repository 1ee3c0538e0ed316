/*
 * Checks DriveAccess on real files in a temporary library: listing, name rules, moving, renaming,
 * removing, dates and video thumbnails. The tests that change files first create them, often with
 * rows in the store, then run one operation and look at both sides, because a file and its rows
 * must move together or both stay put. Refused operations are checked through FileOperationResult
 * and through what is left on disk.
 */
#include "FilesFixture.h"

#include "files/DriveAccess.h"
#include "support/CaseName.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {
// Sorted, so the tests do not depend on listing order. The sort goes by character code, capitals
// first: "Album" comes before "a b%#.png" and "clip.MOV" before "clip.mov".
QStringList names(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        out << QFileInfo(url.toLocalFile()).fileName();
    out.sort();
    return out;
}
}

class DriveAccessTest : public FilesFixture {
protected:
    DriveAccess& drive = DriveAccess::shared();
};

// Extensions match an exact list: photo.JPG is shown and photo.Jpg is not, notes.pdf but not
// notes.PDF, yet both spellings of clip.mov. Album.2021 is left out although it is a folder, a
// link to a folder is kept, and Inner is absent because only one level is read.
TEST_F(DriveAccessTest, ListsOneFolderByKindWithExactCaseSensitiveExtensions)
{
    folder("Lib/Album");
    folder("Lib/Album.2021");
    folder("Lib/Album/Inner");
    // Needs a case-sensitive file system; elsewhere photo.JPG and photo.Jpg would be the same
    // file.
    for (const char* name : {"photo.JPG", "photo.Jpg", "notes.PDF", "notes.pdf", "README", "clip.mov", "clip.MOV",
                             ".hidden.png", "song.mp3", "a b%#.png"})
        file(QStringLiteral("Lib/") + QLatin1String(name));
    ASSERT_TRUE(QFile::link(at("Lib/Album"), at("Lib/shortcut")));

    const QList<QUrl> listed = drive.fetchLocalFolderContents(QUrl::fromLocalFile(at("Lib")));
    EXPECT_EQ(names(listed), (QStringList{"Album", "a b%#.png", "clip.MOV", "clip.mov", "notes.pdf", "photo.JPG",
                                          "shortcut"}));
    for (const QUrl& url : listed)
        EXPECT_TRUE(url.isLocalFile());
}

// An empty URL behaves the same way, so a caller cannot tell a missing folder from an empty one by
// the result.
TEST_F(DriveAccessTest, EmptyOrMissingFolderListsNothing)
{
    folder("Empty");
    EXPECT_TRUE(drive.fetchLocalFolderContents(QUrl::fromLocalFile(at("Empty"))).isEmpty());
    EXPECT_TRUE(drive.fetchLocalFolderContents(QUrl::fromLocalFile(at("Missing"))).isEmpty());
    EXPECT_TRUE(drive.fetchLocalFolderContents(QUrl()).isEmpty());
}

struct NameCase {
    const char* name;
    bool refused;
};
class TypedNames : public ::testing::TestWithParam<NameCase> {};
TEST_P(TypedNames, OnlyOneVisiblePathComponentIsAName)
{
    // Decoded as UTF-8 for the accented case. A C string stops at its first NUL, which is why a
    // name containing one has a separate test below.
    const QString name = QString::fromUtf8(GetParam().name, int(std::strlen(GetParam().name)));
    EXPECT_EQ(DriveAccess::refusalForName(name).has_value(), GetParam().refused) << GetParam().name;
}
// A leading dot is refused, but dots further in are not: ".png" fails while "a..b" and
// "report.final" pass. "%" and "#" are allowed although they have a meaning in URLs.
INSTANTIATE_TEST_SUITE_P(Names, TypedNames,
                         ::testing::Values(NameCase{"", true}, NameCase{".", true}, NameCase{"..", true},
                                           NameCase{".png", true}, NameCase{"a/b", true}, NameCase{"/", true},
                                           NameCase{"Trips 2", false}, NameCase{"100%", false},
                                           NameCase{"#1", false}, NameCase{"a..b", false},
                                           NameCase{"report.final", false}, NameCase{"Ünïcode ✓", false}),
                         CaseName::by([](const NameCase& c) { return c.name; }));

TEST(TypedNamesNul, NulCharacterIsRefused)
{
    EXPECT_TRUE(DriveAccess::refusalForName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).has_value());
}

// In a URL "#" starts a fragment and "%" an escape, so a path carried over as unescaped URL text
// would be cut or altered. The destination folder has a "#" of its own for the same reason.
TEST_F(DriveAccessTest, MoveKeepsNameAndCarriesTheItemsRowsForAwkwardNames)
{
    const QString destination = folder("Dest Folder #2");
    for (const char* name : {"a b.png", "100%.jpg", "#tag.mov", "x..y.png"}) {
        const QString source = file(QStringLiteral("Src/") + QLatin1String(name));
        favourite(source);
        quickAccess(source);
        const FileOperationResult result = drive.moveFiles(QUrl::fromLocalFile(source),
                                                           QUrl::fromLocalFile(destination), QLatin1String(name));
        ASSERT_TRUE(result.ok) << name << result.message.toStdString();
        const QString target = destination + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(QFileInfo::exists(target)) << name;
        EXPECT_FALSE(QFileInfo::exists(source)) << name;
        EXPECT_TRUE(rows(source).isEmpty()) << name;
        const QList<Files> moved = rows(target);
        // One row for two marks shows that both sit on the same row and that it was carried over,
        // not copied. The fatal check also guards first() against an empty list.
        ASSERT_EQ(moved.size(), 1) << name;
        EXPECT_TRUE(moved.first().isFavourite);
        EXPECT_TRUE(moved.first().isQuickAcess);
        // The rows were made with the source path in these fields, so a stale value would show
        // here.
        EXPECT_EQ(moved.first().url, target);
        EXPECT_EQ(moved.first().parentID, target);
    }
}

TEST_F(DriveAccessTest, MoveOntoAnExistingNameReplacesNothingAndLeavesRows)
{
    // Different contents let the test tell which of the two files is at the destination
    // afterwards.
    const QString source = file("A/photo.png", "source");
    const QString existing = file("B/photo.png", "existing");
    favourite(source);
    favourite(existing);
    const FileOperationResult result =
        drive.moveFiles(QUrl::fromLocalFile(source), QUrl::fromLocalFile(at("B")), QStringLiteral("photo.png"));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("photo.png"))) << result.message.toStdString();
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("existing"));
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_EQ(rows(source).size(), 1);
    EXPECT_EQ(rows(existing).size(), 1);
}

// Tries the folder itself, a child and a grandchild as destinations; each must be refused with a
// message and leave the tree and its row alone.
TEST_F(DriveAccessTest, FolderNeverMovesIntoItselfOrItsDescendants)
{
    const QString trips = folder("Trips");
    folder("Trips/Day1/Morning");
    favourite(trips);
    for (const QString& into : {trips, at("Trips/Day1"), at("Trips/Day1/Morning")}) {
        const FileOperationResult result =
            drive.moveFiles(QUrl::fromLocalFile(trips), QUrl::fromLocalFile(into), QStringLiteral("Trips"));
        EXPECT_FALSE(result.ok) << into.toStdString();
        EXPECT_FALSE(result.message.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(at("Trips/Day1/Morning")).isDir());
    EXPECT_EQ(rows(trips).size(), 1);
    // A sibling whose name starts the same is not a descendant.
    folder("Trips 2");
    // The text of the path to "Trips 2" begins with the path to "Trips", so a bare prefix
    // comparison would refuse this move; the comparison has to respect the separator.
    EXPECT_TRUE(drive.moveFiles(QUrl::fromLocalFile(trips), QUrl::fromLocalFile(at("Trips 2")), QStringLiteral("Trips")).ok);
    EXPECT_TRUE(QFileInfo(at("Trips 2/Trips/Day1")).isDir());
}

TEST_F(DriveAccessTest, MoveRefusesANameThatLeavesTheDestination)
{
    const QString source = file("A/photo.png");
    folder("B");
    // Joined to B, these would mean B itself, its parent, a file in the library root, and a file
    // in a subfolder.
    for (const char* name : {"", "..", "../photo.png", "sub/photo.png"}) {
        EXPECT_FALSE(drive.moveFiles(QUrl::fromLocalFile(source), QUrl::fromLocalFile(at("B")), QLatin1String(name)).ok)
            << name;
    }
    EXPECT_TRUE(QFileInfo::exists(source));
    // "../photo.png" would have landed here, directly in the root.
    EXPECT_TRUE(QDir(root).entryList(QDir::Files).isEmpty());
}

// The rows are read straight after the call with no event loop turn between, so they must be
// updated before the rename returns.
TEST_F(DriveAccessTest, RenameCarriesTheRowsAtOnceWithoutDuplicates)
{
    const QString old = file("Class/report.final.pdf");
    favourite(old);
    quickAccess(old);
    const QString renamed = at("Class/summary 100%.pdf");
    ASSERT_TRUE(drive.renamingtheFileFolder(QUrl::fromLocalFile(old), QUrl::fromLocalFile(renamed)).ok);
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_TRUE(rows(old).isEmpty());
    ASSERT_EQ(rows(renamed).size(), 1);
    EXPECT_TRUE(rows(renamed).first().isFavourite);
    EXPECT_TRUE(rows(renamed).first().isQuickAcess);
    // Counts the whole account, which would also reveal a leftover row under some third
    // identifier.
    EXPECT_EQ(allRows().size(), 1);
}

TEST_F(DriveAccessTest, RenameFailuresChangeNeitherDiskNorRows)
{
    const QString old = file("Class/a.png", "a");
    file("Class/b.png", "b");
    file("Other/c.png");
    favourite(old);
    struct Case {
        QString to;
        const char* why;
    };
    // Each target breaks one rule. Other/a.png is a free name, so only the change of folder can
    // refuse it, and Class/../a.png resolves to a.png in the root, outside Class.
    for (const Case& c : {Case{at("Class/b.png"), "name taken"}, Case{at("Other/a.png"), "another folder"},
                          Case{at("Class/.png"), "hidden"}, Case{at("Class/../a.png"), "leaves the folder"}}) {
        const FileOperationResult result = drive.renamingtheFileFolder(QUrl::fromLocalFile(old), QUrl::fromLocalFile(c.to));
        EXPECT_FALSE(result.ok) << c.why;
        EXPECT_FALSE(result.message.isEmpty()) << c.why;
    }
    // The file that held the wanted name must still have its own content.
    QFile b(at("Class/b.png"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("b"));
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ(rows(old).size(), 1);
}

// Covers a link met while removing a folder and a link given as the path itself. Following either
// would delete keep.png in Outside.
TEST_F(DriveAccessTest, RemoveTakesAFolderWholeButOnlyTheLinkOfALinkedFolder)
{
    const QString outside = folder("Outside");
    file("Outside/keep.png");
    file("Trips/Day1/a.png");
    ASSERT_TRUE(QFile::link(outside, at("Trips/link")));
    EXPECT_TRUE(drive.removeLocalFiles(at("Trips")).ok);
    EXPECT_FALSE(QFileInfo::exists(at("Trips")));
    EXPECT_TRUE(QFileInfo::exists(at("Outside/keep.png")));

    ASSERT_TRUE(QFile::link(outside, at("link2")));
    EXPECT_TRUE(drive.removeLocalFiles(at("link2")).ok);
    EXPECT_TRUE(QFileInfo::exists(at("Outside/keep.png")));
}

TEST_F(DriveAccessTest, RemovingAMissingPathReportsFalseOnce)
{
    int calls = 0;
    // Starts as true, so the false checked below can only have come from the callback.
    bool reported = true;
    drive.removeLocalFiles(at("nothing.png"), [&](bool ok) {
        ++calls;
        reported = ok;
    });
    // Checked right after the call, so the callback has to run before removeLocalFiles() returns.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(reported);
}

TEST_F(DriveAccessTest, DatesAreReportedBeforeReturningOnlyForReadableItems)
{
    const QString path = file("a.png");
    QDateTime created, modified;
    EXPECT_TRUE(drive.getLocalFilesCreatedAndModifiedData(path, [&](const QDateTime& c, const QDateTime& m) {
        created = c;
        modified = m;
    }));
    EXPECT_TRUE(created.isValid());
    EXPECT_EQ(modified, QFileInfo(path).lastModified());
    bool called = false;
    // For a missing file the return value is the only signal; the callback must not run with
    // invalid dates.
    EXPECT_FALSE(drive.getLocalFilesCreatedAndModifiedData(at("gone.png"), [&](auto&&...) { called = true; }));
    EXPECT_FALSE(called);
    // Allows two seconds between the two clock readings.
    EXPECT_LE(qAbs(drive.currentLocalDate().msecsTo(QDateTime::currentDateTime())), 2000);
}

TEST_F(DriveAccessTest, VideoThumbnailIsTheUprightFrameAndNoneForANonVideo)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        GTEST_SKIP() << "ffmpeg tool not installed";
    // True only if ffmpeg ends within 30 seconds with exit code 0.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(ffmpeg, QStringList{"-v", "error", "-y"} + args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    };
    // A 64x32 picture recorded sideways: the stream asks for a quarter turn.
    const QString plain = at("plain.mp4"), turned = at("turned.mp4"), reference = at("reference.png");
    ASSERT_TRUE(run({"-f", "lavfi", "-i", "testsrc=size=64x32:rate=10", "-t", "1", "-c:v", "mpeg4", plain}));
    // Copies the encoded stream and adds only the rotation request, so the stored picture is still
    // 64 by 32 and the reader has to do the turning.
    ASSERT_TRUE(run({"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=90", turned}));
    // ffmpeg applies the rotation itself when it decodes, which makes this frame the reference for
    // the direction.
    ASSERT_TRUE(run({"-ss", "0.1", "-i", turned, "-frames:v", "1", reference}));

    const QImage flat = drive.getThumbnailForVideo(QUrl::fromLocalFile(plain));
    EXPECT_EQ(flat.size(), QSize(64, 32));
    const QImage upright = drive.getThumbnailForVideo(QUrl::fromLocalFile(turned));
    const QImage expected(reference);
    // Fatal, because the pixel reads below need an image of this size; a missing thumbnail fails
    // here as well.
    ASSERT_EQ(upright.size(), QSize(32, 64));
    ASSERT_EQ(expected.size(), upright.size());
    // The turn goes the way the stream asks: corners match ffmpeg's own upright frame.
    for (const QPoint& p : {QPoint(2, 2), QPoint(29, 2), QPoint(2, 61), QPoint(29, 61)}) {
        // The points lie two pixels in from each corner (31 - 2 = 29, 63 - 2 = 61), so a turn the
        // wrong way would compare different corners. The limit of 90, summed over three channels,
        // leaves room for small decoding differences.
        const QColor a = upright.pixelColor(p), b = expected.pixelColor(p);
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 90)
            << p.x() << "," << p.y();
    }
    // The name says movie but the content is plain text, so the extension alone must not yield a
    // picture; the result is a null image.
    EXPECT_TRUE(drive.getThumbnailForSearchList(QUrl::fromLocalFile(file("notes.mov", "not a movie"))).isNull());
}
