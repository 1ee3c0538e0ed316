/*
 * Checks the library's sort order from the stored preference to the sorted list. The preference
 * gives a tag, 101 for date and 102 for name, and a sort method that the option popover shows as
 * radio buttons. Choosing an order there stores it, passes the tag to a callback and posts the
 * popover's closing notification. The sort takes entries and a tag, and its rules also depend on
 * the drive, which is read from GlobalObjects or passed in. A folder listing can carry creation
 * times alongside its entries, so that sorting by date need not go back to the disk.
 */
#include "library/LibraryOptionController.h"
#include "library/LibrarySort.h"

#include "store/StoreFixture.h"

#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "files/DriveAccess.h"
#include "store/FileDates.h"
#include "library/LibraryEntries.h"
#include "store/GlobalObjects.h"
#include "support/CaseName.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("kLibrarySortKey");

// A stored value with the tag, method and radio images it must lead to. The tag and the method are
// separate answers, since several values share tag 101 but not the method.
struct StoredCase {
    QVariant stored;  // invalid: absent
    int tag;
    // Empty when the stored number matches no known method.
    std::optional<SortMethod> method;
    const char* dateRadio;
    const char* nameRadio;
};

class StoredSortOrder : public StoreFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSortOrder, GivesTheTagTheMirrorAndTheRadioButtons)
{
    // The invalid case writes nothing, so the key is truly absent and does not hold an empty
    // value.
    if (GetParam().stored.isValid())
        Preferences::shared().setValue(kKey, GetParam().stored);
    // Starts as alphabetic so that every case expecting another result, the empty one included,
    // proves that the call wrote to it.
    std::optional<SortMethod> mirror = SortMethod::alphabetic;
    EXPECT_EQ(LibrarySort::currentSortTag(&mirror), GetParam().tag);
    EXPECT_EQ(mirror, GetParam().method);
    // Built only after the preference is stored, so its buttons can reflect it.
    LibraryOptionController options;
    EXPECT_EQ(options.radioImage(options.dateAddedBtn()), QString::fromLatin1(GetParam().dateRadio));
    EXPECT_EQ(options.radioImage(options.alphabeticBtn()), QString::fromLatin1(GetParam().nameRadio));
}

// Absent and unreadable values fall back to date, with its button on. The numbers 0, 7 and -1 also
// give tag 101 but light no button: 0 is the known method "none", while the other two match no
// method at all.
INSTANTIATE_TEST_SUITE_P(
    Preference, StoredSortOrder,
    ::testing::Values(StoredCase{QVariant(), 101, SortMethod::dateAdded, "radio_on", "radio_off"},
                      StoredCase{QStringLiteral("text"), 101, SortMethod::dateAdded, "radio_on", "radio_off"},
                      StoredCase{0, 101, SortMethod::none, "radio_off", "radio_off"},
                      StoredCase{1, 101, SortMethod::dateAdded, "radio_on", "radio_off"},
                      StoredCase{2, 102, SortMethod::alphabetic, "radio_off", "radio_on"},
                      StoredCase{7, 101, std::nullopt, "radio_off", "radio_off"},
                      StoredCase{-1, 101, std::nullopt, "radio_off", "radio_off"}),
    CaseName::by([](const StoredCase& c) {
        // An invalid value has no text of its own, so it needs a name given here.
        return c.stored.isValid() ? QStringLiteral("stored ") + c.stored.toString() : QStringLiteral("absent");
    }));

class LibrarySortTest : public StoreFixture {};

TEST_F(LibrarySortTest, ChoosingAnOrderStoresItCallsBackAndClosesThePopover)
{
    LibraryOptionController options;
    QList<int> tags;
    options.callbackHandler = [&tags](int tag) { tags << tag; };
    int closes = 0;
    QObject context;
    // Counts closings through the notification, since no popover is on screen here. Each of the
    // two choices must post it once.
    NotificationCenter::shared().addObserver(QStringLiteral("NSPopoverWillCloseNotification"), &context,
                                             [&closes](const Notification&) { ++closes; });
    QTest::mouseClick(options.alphabeticBtn(), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().integerForKey(kKey), 2);
    EXPECT_EQ(options.radioImage(options.alphabeticBtn()), QStringLiteral("radio_on"));
    QTest::mouseClick(options.dateAddedBtn(), Qt::LeftButton);
    EXPECT_EQ(Preferences::shared().integerForKey(kKey), 1);
    EXPECT_EQ(tags, (QList<int>{102, 101}));
    EXPECT_EQ(closes, 2);
    // A method outside the known ones only clears the choice.
    options.applySortMethod(std::nullopt, 103);
    // Still 1 from the last real choice, and no third tag: an unknown method neither stores
    // anything nor calls back, even though 103 was passed.
    EXPECT_EQ(Preferences::shared().integerForKey(kKey), 1);
    EXPECT_EQ(tags.size(), 2);
}

TEST_F(LibrarySortTest, LocalNamesSortLikeAFileBrowser)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
    const auto url = [](const char* name) { return QVariant(QUrl::fromLocalFile(QStringLiteral("/lib/") + QLatin1String(name))); };
    // Plain character order would put the capital F names first and File10 before File2. Here case
    // is ignored and digits compare as numbers, which gives a, b, File2, File10.
    const QVariantList sorted = LibrarySort::sorted({url("File10.png"), url("b.png"), url("File2.png"), url("a.png")}, 102);
    EXPECT_EQ(sorted, (QVariantList{url("a.png"), url("b.png"), url("File2.png"), url("File10.png")}));
}

TEST_F(LibrarySortTest, CloudRecordsSortNewestFirstWithUndatedOnesLast)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    // An undated record lacks the createdTime key entirely.
    const auto rec = [](const char* name, const QVariant& created) {
        QVariantMap map{{QStringLiteral("name"), QString::fromLatin1(name)}};
        if (created.isValid())
            map.insert(QStringLiteral("createdTime"), created);
        return QVariant(map);
    };
    // The dates are 1 January for old, 4 January for new and 2 January for b. By date that gives
    // the indexes 2, 3, 1, 0, with the undated record last; by name b, new, old, undated gives 3,
    // 2, 1, 0.
    const QVariantList entries{rec("undated", {}), rec("old", base), rec("new", base.addDays(3)), rec("b", base.addDays(1))};
    EXPECT_EQ(LibrarySort::sorted(entries, 101), (QVariantList{entries[2], entries[3], entries[1], entries[0]}));
    EXPECT_EQ(LibrarySort::sorted(entries, 102), (QVariantList{entries[3], entries[2], entries[1], entries[0]}));
}

// The folder view's road: a listing that reads each entry's time from the open folder, its filter, and the date
// order on those times.
TEST_F(LibrarySortTest, AFolderListedWithTimesSortsOnThemAndReadsNoFileAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    int day = 0;
    // Made oldest first, so birth times and modification times give the same order.
    for (const char* name : {"b.png", "Album", "notes.txt", "a.mov", "c.jpg"}) {
        const QString path = dir.filePath(QLatin1String(name));
        if (QLatin1String(name) == QLatin1String("Album")) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            // QFile can set a file time only while the file is open, so this stays inside the
            // block. The times lie a day apart, from b.png as the oldest to c.jpg as the newest.
            ASSERT_TRUE(file.setFileTime(base.addDays(day), QFileDevice::FileModificationTime));
        }
        ++day;
        // Birth times cannot be set by hand, so the pause keeps them apart when compared in
        // milliseconds.
        QThread::msleep(15);
    }
    GlobalObjects& objects = GlobalObjects::shared();
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    const Utilize::DatedListing listing = DriveAccess::shared().fetchDatedLocalFolderContents(folder);
    QVariantList plain;
    for (const QUrl& url : DriveAccess::shared().fetchLocalFolderContents(folder))
        plain.append(url);
    // Both listings must agree in content and order, as the plain one is used below to check the
    // dated one.
    ASSERT_EQ(listing.items, plain);
    // The times are matched to the entries by index alone, so the two lists must have equal
    // length. Whatever filters or reorders the entries has to treat the times the same way.
    ASSERT_EQ(listing.createdMs.size(), size_t(listing.items.size()));
    for (size_t i = 0; i < listing.createdMs.size(); ++i)
        EXPECT_EQ(listing.createdMs[i], FileDates::createdMSecs(listing.items[qsizetype(i)].toUrl().toLocalFile()));

    // Drops notes.txt together with its time. If only the entry went, a.mov, c.jpg or whatever
    // followed it would be sorted on a neighbour's time.
    const Utilize::DatedListing kept = LibraryEntries::filterFoldersAndMedia(listing, objects.imageFormates,
                                                                             objects.videoFormates);
    // The drive is passed in here, so the result does not depend on the one chosen in
    // GlobalObjects.
    const QVariantList sorted = LibrarySort::sorted(kept, 101, QStringLiteral("My Drive"));
    const auto names = [](const QVariantList& entries) {
        QStringList out;
        for (const QVariant& entry : entries)
            out << entry.toUrl().fileName();
        return out;
    };
    EXPECT_EQ(names(sorted), (QStringList{"c.jpg", "a.mov", "Album", "b.png"}));
    EXPECT_EQ(sorted, LibrarySort::sorted(LibraryEntries::filterFoldersAndMedia(plain, objects.imageFormates,
                                                                                objects.videoFormates),
                                          101, QStringLiteral("My Drive")))
        << "the same order as reading every file";

    // A file gone since the listing keeps its listed place: the sort read no file again.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("c.jpg"))));
    EXPECT_EQ(LibrarySort::sorted(kept, 101, QStringLiteral("My Drive")), sorted);
    // The name order and the cloud drives' rules hold for a listing with times too.
    EXPECT_EQ(names(LibrarySort::sorted(kept, 102, QStringLiteral("My Drive"))),
              (QStringList{"a.mov", "Album", "b.png", "c.jpg"}));
    // These URLs are not records with a createdTime, so the date order for this drive finds no
    // dates and leaves them as they were listed.
    EXPECT_EQ(LibrarySort::sorted(kept, 101, QStringLiteral("G Drive")), kept.items);
    EXPECT_TRUE(LibrarySort::sorted(kept, 101, QStringLiteral("One Drive")).isEmpty());
}

// For this drive the result is empty under both tags, even with an entry that the other drives
// would keep.
TEST_F(LibrarySortTest, OneDriveEmptiesEitherOrder)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    const QVariantList entries{QUrl::fromLocalFile(QStringLiteral("/a.png"))};
    EXPECT_TRUE(LibrarySort::sorted(entries, 101).isEmpty());
    EXPECT_TRUE(LibrarySort::sorted(entries, 102).isEmpty());
}
}
