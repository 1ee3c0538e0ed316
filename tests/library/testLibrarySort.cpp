#include "library/LibraryOptionController.h"
#include "library/LibrarySort.h"

#include "store/StoreFixture.h"

#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "store/GlobalObjects.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kKey = QStringLiteral("kLibrarySortKey");

struct StoredCase {
    QVariant stored;  // invalid: absent
    int tag;
    std::optional<SortMethod> method;
    const char* dateRadio;
    const char* nameRadio;
};

class StoredSortOrder : public StoreFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSortOrder, GivesTheTagTheMirrorAndTheRadioButtons)
{
    if (GetParam().stored.isValid())
        Preferences::shared().setValue(kKey, GetParam().stored);
    std::optional<SortMethod> mirror = SortMethod::alphabetic;
    EXPECT_EQ(LibrarySort::currentSortTag(&mirror), GetParam().tag);
    EXPECT_EQ(mirror, GetParam().method);
    LibraryOptionController options;
    EXPECT_EQ(options.radioImage(options.dateAddedBtn()), QString::fromLatin1(GetParam().dateRadio));
    EXPECT_EQ(options.radioImage(options.alphabeticBtn()), QString::fromLatin1(GetParam().nameRadio));
}

INSTANTIATE_TEST_SUITE_P(
    Preference, StoredSortOrder,
    ::testing::Values(StoredCase{QVariant(), 101, SortMethod::dateAdded, "radio_on", "radio_off"},
                      StoredCase{QStringLiteral("text"), 101, SortMethod::dateAdded, "radio_on", "radio_off"},
                      StoredCase{0, 101, SortMethod::none, "radio_off", "radio_off"},
                      StoredCase{1, 101, SortMethod::dateAdded, "radio_on", "radio_off"},
                      StoredCase{2, 102, SortMethod::alphabetic, "radio_off", "radio_on"},
                      StoredCase{7, 101, std::nullopt, "radio_off", "radio_off"},
                      StoredCase{-1, 101, std::nullopt, "radio_off", "radio_off"}));

class LibrarySortTest : public StoreFixture {};

TEST_F(LibrarySortTest, ChoosingAnOrderStoresItCallsBackAndClosesThePopover)
{
    LibraryOptionController options;
    QList<int> tags;
    options.callbackHandler = [&tags](int tag) { tags << tag; };
    int closes = 0;
    QObject context;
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
    EXPECT_EQ(Preferences::shared().integerForKey(kKey), 1);
    EXPECT_EQ(tags.size(), 2);
}

TEST_F(LibrarySortTest, LocalNamesSortLikeAFileBrowser)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("My Drive");
    const auto url = [](const char* name) { return QVariant(QUrl::fromLocalFile(QStringLiteral("/lib/") + QLatin1String(name))); };
    const QVariantList sorted = LibrarySort::sorted({url("File10.png"), url("b.png"), url("File2.png"), url("a.png")}, 102);
    EXPECT_EQ(sorted, (QVariantList{url("a.png"), url("b.png"), url("File2.png"), url("File10.png")}));
}

TEST_F(LibrarySortTest, CloudRecordsSortNewestFirstWithUndatedOnesLast)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    const auto rec = [](const char* name, const QVariant& created) {
        QVariantMap map{{QStringLiteral("name"), QString::fromLatin1(name)}};
        if (created.isValid())
            map.insert(QStringLiteral("createdTime"), created);
        return QVariant(map);
    };
    const QVariantList entries{rec("undated", {}), rec("old", base), rec("new", base.addDays(3)), rec("b", base.addDays(1))};
    EXPECT_EQ(LibrarySort::sorted(entries, 101), (QVariantList{entries[2], entries[3], entries[1], entries[0]}));
    EXPECT_EQ(LibrarySort::sorted(entries, 102), (QVariantList{entries[3], entries[2], entries[1], entries[0]}));
}

TEST_F(LibrarySortTest, OneDriveEmptiesEitherOrder)
{
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("One Drive");
    const QVariantList entries{QUrl::fromLocalFile(QStringLiteral("/a.png"))};
    EXPECT_TRUE(LibrarySort::sorted(entries, 101).isEmpty());
    EXPECT_TRUE(LibrarySort::sorted(entries, 102).isEmpty());
}
}
