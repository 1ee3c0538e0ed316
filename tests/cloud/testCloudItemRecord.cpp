/*
 * Checks how the Drive API's JSON entries become the records the library shows, and the helpers
 * around them: the content type for an upload, the comparison of names for duplicates and the text
 * logged about entries. Most tests build entries with driveFile(), change a field or two, and pass
 * them through a filter. What the filter drops matters as much as the fields it fills in.
 */
#include "cloud/CloudItemRecord.h"
#include "cloud/GoogleAPI.h"
#include "support/CaseName.h"

#include <QDateTime>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
// Builds an entry shaped like the Drive API's answer. The id is derived from the name, so tests
// can predict it, and every entry is starred and not trashed unless a test changes it. Without
// media fields it has no thumbnail, web link or extension, as with folders.
QJsonObject driveFile(const QString& name, const QString& mimeType, bool withMediaFields = true)
{
    QJsonObject file{{QStringLiteral("id"), QStringLiteral("id-") + name},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("mimeType"), mimeType},
                     {QStringLiteral("trashed"), false},
                     {QStringLiteral("starred"), true},
                     {QStringLiteral("createdTime"), QStringLiteral("2026-03-01T10:00:00.000Z")},
                     {QStringLiteral("modifiedTime"), QStringLiteral("2026-03-02T11:30:00.000Z")}};
    if (withMediaFields) {
        file.insert(QStringLiteral("thumbnailLink"), QStringLiteral("https://thumbs.example/") + name);
        file.insert(QStringLiteral("webViewLink"), QStringLiteral("https://drive.example/") + name);
        // The part after the last dot, without the dot: "Photo.JPG" gives "JPG". The record adds
        // the dot back, so tests expect ".JPG" with its case kept.
        file.insert(QStringLiteral("fileExtension"), name.section(QLatin1Char('.'), -1));
    }
    return file;
}
}

TEST(CloudItemRecord, MediaAndFolderRecordsCarryTheirEightKeys)
{
    const QJsonArray files{driveFile(QStringLiteral("Photo.JPG"), QStringLiteral("image/jpeg")),
                           driveFile(QStringLiteral("Lessons"), QStringLiteral("application/vnd.google-apps.folder"), false)};
    // The records keep the order of the input, so the photo is at 0 and the folder at 1.
    const QVariantList records = GoogleAPI::filterFileFolderNames(files);
    ASSERT_EQ(records.size(), 2);
    const QVariantMap photo = records.at(0).toMap();
    EXPECT_EQ(photo.size(), 8);
    EXPECT_EQ(photo.value(QStringLiteral("fileExtension")).toString(), QStringLiteral(".JPG"));
    EXPECT_EQ(photo.value(QStringLiteral("fileID")).toString(), QStringLiteral("id-Photo.JPG"));
    EXPECT_EQ(photo.value(QStringLiteral("thumbnail")).toString(), QStringLiteral("https://thumbs.example/Photo.JPG"));
    // The trailing Z of the timestamp means UTC, so the expected value is built in UTC too; local
    // time would shift it on most machines.
    EXPECT_EQ(photo.value(QStringLiteral("createdTime")).toDateTime(),
              QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    // The type is checked as well as the presence, since a string would also convert to a bool
    // without complaint.
    EXPECT_EQ(photo.value(QStringLiteral("starred")).typeId(), QMetaType::Bool);
    const QVariantMap folder = records.at(1).toMap();
    EXPECT_EQ(folder.size(), 8);
    // A folder lacks these fields in the JSON, yet its record still has the keys, filled with a
    // marker. That keeps the record at eight keys like the photo's.
    for (const char* key : {"thumbnail", "weblink", "fileExtension"})
        EXPECT_EQ(folder.value(QLatin1String(key)).toString(), CloudItemRecord::kNotPresent) << key;
    EXPECT_TRUE(CloudItemRecord::isFolder(folder));
}

TEST(CloudItemRecord, LeavesOutWhatNoScreenCanShow)
{
    QJsonObject trashed = driveFile(QStringLiteral("gone.png"), QStringLiteral("image/png"));
    // insert() replaces the value already stored under the key.
    trashed.insert(QStringLiteral("trashed"), true);
    // Five entries go in and one comes out. notes.txt has all media fields and is dropped for its
    // type alone. fresh.png lacks the web link and the extension as well as the thumbnail; the
    // next test shows that a missing thumbnail by itself does not drop a file.
    const QJsonArray files{
        trashed,
        driveFile(QStringLiteral("fresh.png"), QStringLiteral("image/png"), false),           // no thumbnail yet
        driveFile(QStringLiteral("Plan"), QStringLiteral("application/vnd.google-apps.document"), false),
        driveFile(QStringLiteral("notes.txt"), QStringLiteral("text/plain")),                 // starred, other type
        driveFile(QStringLiteral("clip.mov"), QStringLiteral("video/quicktime"))};
    const QVariantList records = GoogleAPI::filterFileFolderNames(files);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("clip.mov"));
    // No list at all is treated like an empty one.
    EXPECT_TRUE(GoogleAPI::filterFileFolderNames(std::nullopt).isEmpty());
}

// Drive makes previews of new movies late, and of some never: such a file is listed all the same.
TEST(CloudItemRecord, AFileWithoutAPreviewYetIsListedWithAnEmptyThumbnail)
{
    QJsonObject movie = driveFile(QStringLiteral("Lesson.mp4"), QStringLiteral("video/mp4"));
    // Only the thumbnail goes; the web link and the extension stay, unlike in an entry built
    // without media fields.
    movie.remove(QStringLiteral("thumbnailLink"));
    const QVariantList records = GoogleAPI::filterFileFolderNames(QJsonArray{movie});
    ASSERT_EQ(records.size(), 1);
    const QVariantMap record = records.first().toMap();
    // An empty string here, not the marker a folder's record carries, so the two cases stay
    // distinguishable.
    EXPECT_EQ(record.value(QStringLiteral("thumbnail")).toString(), QString());
    EXPECT_EQ(record.value(QStringLiteral("fileExtension")).toString(), QStringLiteral(".mp4"));
    EXPECT_FALSE(CloudItemRecord::isFolder(record));
    EXPECT_EQ(CloudItemRecord::recentFromFiles(QJsonArray{movie}).size(), 1);
}

TEST(CloudItemRecord, RecentRecordsHaveNoFolders)
{
    // The general filter keeps folders, as the first test shows; the recent list must drop them
    // even when they are starred.
    const QJsonArray files{driveFile(QStringLiteral("a.png"), QStringLiteral("image/png")),
                           driveFile(QStringLiteral("Starred folder"), QStringLiteral("application/vnd.google-apps.folder"), false)};
    EXPECT_EQ(CloudItemRecord::recentFromFiles(files).size(), 1);
}

// fallback is the type the caller wants when the extension tells nothing.
struct MimeCase {
    const char* name;
    const char* fallback;
    const char* expected;
};
class UploadContentType : public ::testing::TestWithParam<MimeCase> {};

TEST_P(UploadContentType, FollowsTheExtension)
{
    EXPECT_EQ(GoogleAPI::MIMETypeForFilename(QString::fromUtf8(GetParam().name), QString::fromUtf8(GetParam().fallback)),
              QString::fromUtf8(GetParam().expected));
}

// A known extension wins over the fallback: clip.m4v gives video/x-m4v although video/mp4 was
// offered. Upper case is accepted, as in Screen.JPG. README has no extension and the last name has
// an unregistered one, so both return their fallback unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, UploadContentType,
    ::testing::Values(MimeCase{"Video_01-01-2026_101010.mov", "binary/octet-stream", "video/quicktime"},
                      MimeCase{"Screen.JPG", "binary/octet-stream", "image/jpeg"},
                      MimeCase{"clip.m4v", "video/mp4", "video/x-m4v"},
                      MimeCase{"README", "binary/octet-stream", "binary/octet-stream"},
                      MimeCase{"thing.qqzzunregistered", "video/mp4", "video/mp4"}),
    CaseName::by([](const MimeCase& c) { return c.name; }));

TEST(CloudItemRecord, DuplicateNamesMatchWholeAndCaseSensitive)
{
    // The second lookup differs only in case and the third is just the start of a stored name.
    // Neither may count as a duplicate, or a file with a new name would be refused.
    const QStringList names{QStringLiteral("Screen_1.png"), QStringLiteral("b.png")};
    EXPECT_TRUE(GoogleAPI::findFileNames(names, QStringLiteral("Screen_1.png")));
    EXPECT_FALSE(GoogleAPI::findFileNames(names, QStringLiteral("screen_1.png")));
    EXPECT_FALSE(GoogleAPI::findFileNames(names, QStringLiteral("Screen_1")));
}

// What the log says of Drive entries: how many and their ids, never a name or an owner's address.
TEST(CloudItemRecordLog, NamesCountsAndIdsOnly)
{
    // The two maps have different shapes: a finished record holds its id under fileID, a raw Drive
    // entry under id. The summary must find both.
    const QVariantMap record{{QStringLiteral("name"), QStringLiteral("Pupil portrait.png")},
                             {QStringLiteral("fileID"), QStringLiteral("f1")}};
    const QVariantMap raw{{QStringLiteral("id"), QStringLiteral("f2")},
                          {QStringLiteral("name"), QStringLiteral("Report.pdf")},
                          {QStringLiteral("owners"), QVariantList{QVariantMap{{QStringLiteral("emailAddress"),
                                                                               QStringLiteral("anna@lincoln.school")}}}}};
    // More entries than the summary lists: it names 20 ids, id0 to id19, then an ellipsis, while
    // the count in front still says 30.
    QVariantList many;
    for (int i = 0; i < 30; ++i)
        many.append(QVariantMap{{QStringLiteral("fileID"), QStringLiteral("id%1").arg(i)}});
    // The whole text is compared, so a file name or mail address slipping into the summary would
    // fail the test.
    EXPECT_EQ(CloudItemRecord::logSummary(QVariantList{record, raw}), QStringLiteral("2 entries [f1, f2]"));
    // A single entry gets its own wording, without count or brackets.
    EXPECT_EQ(CloudItemRecord::logSummary(record), QStringLiteral("Drive entry f1"));
    const QString long_ = CloudItemRecord::logSummary(many);
    EXPECT_TRUE(long_.startsWith(QStringLiteral("30 entries [id0, ")));
    EXPECT_TRUE(long_.endsWith(QStringLiteral("id19, …]")));
}
