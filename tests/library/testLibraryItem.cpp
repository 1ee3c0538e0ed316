/*
 * Drives single library items through clicks and direct action calls, and checks both their own
 * state and what they tell their delegate. The fixture's grid supplies the items, and its
 * recording delegate writes each call as a line of text, with the item's place in it. Flags in
 * GlobalObjects, such as the chosen drive and split screen, change what an action does. Items made
 * outside a grid have no place to report, so the tests use them to check that nothing is sent.
 */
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
    // The last number is the new state of the star: 1 after the first click, 0 after the second.
    EXPECT_EQ(delegate.calls, (QStringList{"favourite 1 1 1", "favourite 1 1 0"}));
}

TEST_F(LibraryItemTest, PlayWorksOnTheFirstClickAndAfterEachRearming)
{
    // The recorded place has the second argument of cell() first, so cell(0, 2) is reported as "2
    // 0".
    LibraryItem* item = cell(0, 2);
    for (int i = 0; i < 3; ++i)
        item->playBtnAction();
    // Three presses give only two reports, so a press without re-arming is not always passed on.
    EXPECT_EQ(delegate.calls, (QStringList{"play 2 0", "play 2 0"}));

    // The viewer's close re-arms every living item, not only the one that played.
    LibraryItem* other = cell(1, 0);
    other->playBtnAction();
    item->playBtnAction();
    // Makes sure the next press starts from a count of 1, whatever the presses before it did.
    ASSERT_EQ(item->playBtnCount, 1);
    item->playBtnAction();
    // The two items have been pressed a different number of times, yet one post brings both back
    // to 1.
    NotificationCenter::shared().post(QStringLiteral("updateCellPlayBtnsCount"));
    EXPECT_EQ(item->playBtnCount, 1);
    EXPECT_EQ(other->playBtnCount, 1);

    // Earlier reports are cleared so that the empty list below speaks only for the press made in
    // split screen, which must leave the count alone too.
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
    // The second press still clears the selection on the cloud drive, but sends no report, so the
    // list keeps just the one from the local drive.
    GlobalObjects::shared().userSelectedDrive = QStringLiteral("G Drive");
    item->synDriveSelectionBtnAction();
    settle();
    EXPECT_FALSE(item->isItemSelected);
    EXPECT_FALSE(item->hasSelectedLook());
    EXPECT_EQ(delegate.calls, QStringList{"sync 0 0 1"});
}

TEST_F(LibraryItemTest, AnItemOutsideTheCurrentGridChangesNoSplitSelection)
{
    LibraryItem stray(GlobalObjects::shared());
    // The stray item does have a delegate, so its silence comes from having no grid and not from
    // having no one to tell.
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
    // With the gesture off, the second double click must add nothing to the list.
    item->setClickGestureEnabled(false);
    QTest::mouseDClick(item, Qt::LeftButton, {}, QPoint(40, 40));
    LibraryItem stray(GlobalObjects::shared());
    stray.setLibraryItemDelegate(&delegate);
    stray.clickGestureAction();
    stray.favoritebtnAction();
    EXPECT_EQ(delegate.calls, QStringList{"open 1 0"});
    // Without a grid the star does not change either: the action stops before it touches the
    // item's look.
    EXPECT_EQ(LibraryItem::imageName(stray.favoriteImageView()), QStringLiteral("CameraStar"));
}

// A folder view lies over the Library tab; the grid beneath reloads (a sort, a Drive refresh) and names itself the
// current grid. The folder view's items still act on their own entries.
TEST_F(LibraryItemTest, AnItemActsOnItsOwnEntryWhicheverGridWasMadeLast)
{
    // A source for a second grid that names its view the current one whenever an item is made, as
    // a reload beneath a folder view does.
    struct OneItem : LibraryCollectionViewDataSource {
        int numberOfSections(LibraryCollectionView*) override { return 1; }
        int numberOfItemsInSection(LibraryCollectionView*, int) override { return 1; }
        LibraryItem* itemForRepresentedObjectAt(LibraryCollectionView* view, const IndexPath& at) override
        {
            LibraryItem* made = view->makeItem(at);
            made->setEntry(QStringLiteral("inside.png"));
            GlobalObjects::shared().selectedCollectionView = view;
            return made;
        }
    } source;
    LibraryItem* item = cell(1, 1);
    item->setEntry(QStringLiteral("p14.png"));
    // Declared after its source, so the view is destroyed first and never holds a dangling one.
    LibraryCollectionView beneath(GlobalObjects::shared());
    beneath.setDataSource(&source);
    beneath.resize(900, 700);
    beneath.show();
    beneath.reloadData();
    settle();
    // The test means something only if the other grid really is the current one by now.
    ASSERT_EQ(GlobalObjects::shared().selectedCollectionView.data(), &beneath);

    item->favoritebtnAction();
    item->clickGestureAction();
    item->playBtnAction();
    item->editBtnAction();
    // Once an item has an entry, the report ends with it. All four carry p14.png and the place in
    // the first grid, never inside.png.
    EXPECT_EQ(delegate.calls, (QStringList{"favourite 1 1 1 p14.png", "open 1 1 p14.png", "play 1 1 p14.png",
                                           "edit 1 1 1 p14.png"}));

    // A reused cell forgets its entry until its grid gives it the next one.
    grid->reloadData();
    // The cell is looked up again because a reload may put another item at this place.
    EXPECT_FALSE(cell(1, 1)->entry().isValid());
}

TEST_F(LibraryItemTest, AGoneDelegateIsNeverCalled)
{
    auto gone = std::make_unique<RecordingDelegate>();
    LibraryItem* item = cell(0, 0);
    // Replaces the fixture's delegate for this item. After the reset the item must read null
    // instead of a dangling pointer, and must not fall back to the old delegate.
    item->setLibraryItemDelegate(gone.get());
    gone.reset();
    EXPECT_EQ(item->libraryItemDelegate(), nullptr);
    item->favoritebtnAction();
    EXPECT_TRUE(delegate.calls.isEmpty());
}
}
