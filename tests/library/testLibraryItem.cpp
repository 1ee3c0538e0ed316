#include "GridFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
class LibraryItemTest : public GridFixture {};

TEST_F(LibraryItemTest, StarTogglesAtOnceAndReportsItsPlace)
{
    LibraryItem* item = cell(1, 1);
    QTest::mouseClick(item->favoriteBtn(), Qt::LeftButton);
    EXPECT_EQ(LibraryItem::imageName(item->favoriteImageView()), QStringLiteral("CameraFavstar"));
    QTest::mouseClick(item->favoriteBtn(), Qt::LeftButton);
    EXPECT_EQ(LibraryItem::imageName(item->favoriteImageView()), QStringLiteral("CameraStar"));
    EXPECT_EQ(delegate.calls, (QStringList{"favourite 1 1 1", "favourite 1 1 0"}));
}

TEST_F(LibraryItemTest, PlayWorksOnTheFirstClickAndAfterEachRearming)
{
    LibraryItem* item = cell(0, 2);
    for (int i = 0; i < 3; ++i)
        item->playBtnAction();
    EXPECT_EQ(delegate.calls, (QStringList{"play 2 0", "play 2 0"}));

    // The viewer's close re-arms every living item, not only the one that played.
    LibraryItem* other = cell(1, 0);
    other->playBtnAction();
    item->playBtnAction();
    ASSERT_EQ(item->playBtnCount, 1);
    item->playBtnAction();
    NotificationCenter::shared().post(QStringLiteral("updateCellPlayBtnsCount"));
    EXPECT_EQ(item->playBtnCount, 1);
    EXPECT_EQ(other->playBtnCount, 1);

    delegate.calls.clear();
    GlobalObjects::shared().isFromSplitScreen = true;
    item->playBtnAction();
    EXPECT_TRUE(delegate.calls.isEmpty());
    EXPECT_EQ(item->playBtnCount, 1);
}

TEST_F(LibraryItemTest, UploadSelectionReportsOnlyOnTheLocalDrive)
{
    LibraryItem* item = cell(0, 0);
    item->synDriveSelectionBtnAction();
    settle();
    EXPECT_TRUE(item->isItemSelected);
    EXPECT_TRUE(item->hasSelectedLook());
    EXPECT_EQ(LibraryItem::imageName(item->syncDriveImageView()), QStringLiteral("Success_White"));
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    item->synDriveSelectionBtnAction();
    settle();
    EXPECT_FALSE(item->isItemSelected);
    EXPECT_FALSE(item->hasSelectedLook());
    EXPECT_EQ(delegate.calls, QStringList{"sync 0 0 1"});
}

TEST_F(LibraryItemTest, AnItemOutsideTheCurrentGridChangesNoSplitSelection)
{
    LibraryItem stray;
    stray.setLibraryItemDelegate(&delegate);
    stray.cellSelectionBtnAction();
    EXPECT_FALSE(stray.isSplitScreenItemSelected);

    LibraryItem* item = cell(1, 0);
    item->cellSelectionBtnAction();
    settle();
    EXPECT_TRUE(item->isSplitScreenItemSelected);
    EXPECT_TRUE(item->hasSelectedLook());
    EXPECT_EQ(delegate.calls, QStringList{"split 0 1 1"});
}

TEST_F(LibraryItemTest, DoubleClickOpensAndNoGridMeansNoCallback)
{
    LibraryItem* item = cell(0, 1);
    QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(delegate.calls, QStringList{"open 1 0"});
    item->setClickGestureEnabled(false);
    QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(40, 40));
    GlobalObjects::shared().selectedCollectionView = nullptr;
    item->setClickGestureEnabled(true);
    item->clickGestureAction();
    item->favoritebtnAction();
    EXPECT_EQ(delegate.calls, QStringList{"open 1 0"});
    EXPECT_EQ(LibraryItem::imageName(item->favoriteImageView()), QStringLiteral("CameraStar"));
}

TEST_F(LibraryItemTest, AGoneDelegateIsNeverCalled)
{
    auto gone = std::make_unique<RecordingDelegate>();
    LibraryItem* item = cell(0, 0);
    item->setLibraryItemDelegate(gone.get());
    gone.reset();
    EXPECT_EQ(item->libraryItemDelegate(), nullptr);
    item->favoritebtnAction();
    EXPECT_TRUE(delegate.calls.isEmpty());
}
}
