/*
 * Checks which entries the library keeps, how it divides them into files and folders, and how
 * dated rows are ordered. An entry is a QVariant that may hold a cloud record (a map), a path, a
 * URL or something unusable, and the filter has to give an answer for each. The accepted
 * extensions come from the format lists in GlobalObjects. Local entries pass through the filter
 * first and its result is then split, while cloud records are filtered and split in one call.
 */
#include "library/LibraryEntries.h"
#include "library/LibraryVC.h"

#include "store/GlobalObjects.h"
#include "support/CaseName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A cloud record holds this text where a value does not exist. That differs from a key that is
// missing, and the filter treats the two differently.
const QString kNotPresent = QStringLiteral("NOT-PRESENT");

// An invalid QVariant leaves its key out of the map altogether, which is how the cases with a
// missing key are made.
QVariantMap record(const QVariant& thumbnail, const QVariant& extension)
{
    QVariantMap map{{QStringLiteral("name"), QStringLiteral("x")}};
    if (thumbnail.isValid())
        map.insert(QStringLiteral("thumbnail"), thumbnail);
    if (extension.isValid())
        map.insert(QStringLiteral("fileExtension"), extension);
    return map;
}

// One entry of any kind with the filter's expected answer. The text names the case and is printed
// when it fails.
struct EntryCase {
    const char* what;
    QVariant entry;
    bool shown;
};

class FolderOrMediaTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FolderOrMediaTest, DecidesWhatTheLibraryShows)
{
    const auto& shared = GlobalObjects::shared();
    EXPECT_EQ(LibraryEntries::passesFolderOrMediaTest(GetParam().entry, shared.imageFormates, shared.videoFormates),
              GetParam().shown)
        << GetParam().what;
}

// Any thumbnail value other than the marker will do; nothing is fetched from it.
const QString kLink = QStringLiteral("https://example.org/t");

// The marker in both fields means a folder. The marker as thumbnail alone drops a file, yet a
// record with no thumbnail key at all still passes on its extension. Extensions must match a
// listed spelling exactly: .jpg and .JPG are in the list, .Jpg is not.
INSTANTIATE_TEST_SUITE_P(
    CloudRecords, FolderOrMediaTest,
    ::testing::Values(EntryCase{"folder", record(kNotPresent, kNotPresent), true},
                      EntryCase{"file without a preview", record(kNotPresent, QStringLiteral(".jpg")), false},
                      EntryCase{"image", record(kLink, QStringLiteral(".jpg")), true},
                      EntryCase{"upper-case image listed", record(kLink, QStringLiteral(".JPG")), true},
                      EntryCase{"mixed-case image not listed", record(kLink, QStringLiteral(".Jpg")), false},
                      EntryCase{"pdf", record(kLink, QStringLiteral(".pdf")), true},
                      EntryCase{"movie", record(kLink, QStringLiteral(".mov")), true},
                      EntryCase{"text file", record(kLink, QStringLiteral(".txt")), false},
                      EntryCase{"no extension key", record(kLink, QVariant()), false},
                      EntryCase{"extension not text", record(kLink, 7), false},
                      EntryCase{"thumbnail missing", record(QVariant(), QStringLiteral(".png")), true}),
    CaseName::by([](const EntryCase& c) { return c.what; }));

// These paths do not exist, so the text alone decides. Without an extension the entry counts as a
// folder, while the folder name 2024.06 reads as a file with the extension .06 and is dropped.
INSTANTIATE_TEST_SUITE_P(
    PathsAndOthers, FolderOrMediaTest,
    ::testing::Values(EntryCase{"path image", QStringLiteral("/nowhere/a.png"), true},
                      EntryCase{"path text file", QStringLiteral("/nowhere/a.txt"), false},
                      EntryCase{"path without extension, unread", QStringLiteral("/nowhere/plain"), true},
                      EntryCase{"url of a missing folder", QUrl::fromLocalFile(QStringLiteral("/nowhere/plain")), true},
                      EntryCase{"dotted folder name reads as a file", QUrl::fromLocalFile(QStringLiteral("/x/2024.06")), false},
                      EntryCase{"number", 5, false},
                      EntryCase{"nothing", QVariant(), false}),
    CaseName::by([](const EntryCase& c) { return c.what; }));

TEST(LibraryEntriesOnDisk, DropsExtensionlessRegularFilesAndKeepsFoldersInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("Lessons"));
    for (const char* name : {"README", "photo.JPG", "notes.txt", "sheet.pdf"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto url = [&dir](const char* name) { return QVariant(QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name)))); };
    const auto& shared = GlobalObjects::shared();
    // README and Lessons both lack an extension, and here the disk tells them apart: the regular
    // file goes and the folder stays. The number 3 is dropped as well, and what is left keeps its
    // order.
    const QVariantList kept = LibraryVC::filterFoldersAndMedia(
        {url("sheet.pdf"), url("README"), url("Lessons"), url("notes.txt"), url("photo.JPG"), 3}, shared.imageFormates,
        shared.videoFormates);
    EXPECT_EQ(kept, (QVariantList{url("sheet.pdf"), url("Lessons"), url("photo.JPG")}));
    EXPECT_TRUE(LibraryVC::filterFoldersAndMedia({}, shared.imageFormates, shared.videoFormates).isEmpty());

    QVariantList files;
    QVariantList folders;
    // Both lists are filled through pointers, each in the order of the input.
    LibraryVC::splitLocalEntries(kept, &files, &folders);
    EXPECT_EQ(files, (QVariantList{url("sheet.pdf"), url("photo.JPG")}));
    EXPECT_EQ(folders, QVariantList{url("Lessons")});
}

TEST(LibraryEntriesSplit, GoogleRecordsGoToFoldersOrFilesAndOthersAreSkipped)
{
    const QVariantMap folder = record(kNotPresent, kNotPresent);
    const QVariantMap image = record(kLink, QStringLiteral(".png"));
    const QVariantMap text = record(kLink, QStringLiteral(".txt"));
    QVariantList files;
    QVariantList folders;
    const GlobalObjects objects;
    // Two inputs land in neither list: the text record because its extension is not accepted, and
    // the URL because it is not a record, although it ends in .png.
    LibraryVC::splitGoogleEntries(objects, {image, folder, text, QUrl::fromLocalFile(QStringLiteral("/a.png"))}, &files,
                                  &folders);
    EXPECT_EQ(files, QVariantList{image});
    EXPECT_EQ(folders, QVariantList{folder});
}

// The invalid date of an undated row must not be compared as if it were a time. By date the rows
// are 3, 2 and 1 March for new, mid and old; the two undated ones follow in the order they were
// given.
TEST(LibraryEntriesOrder, NewestFirstKeepsUndatedRowsLastInTheirOrder)
{
    const auto row = [](const char* id, const QDateTime& modified) {
        Files f;
        f.identifier = QString::fromLatin1(id);
        f.modifiedDateTime = modified;
        return f;
    };
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    const QList<Files> ordered = LibraryEntries::newestFirst(
        {row("undated1", {}), row("old", base), row("new", base.addDays(2)), row("undated2", {}), row("mid", base.addDays(1))});
    QStringList ids;
    for (const Files& f : ordered)
        ids << f.identifier;
    EXPECT_EQ(ids, (QStringList{"new", "mid", "old", "undated1", "undated2"}));
}
}
