/*
 * Clicks the cells of the split-screen list as a user would and checks the tick, its image, the
 * highlight and what the delegate is told. One fixture runs the same cases for file cells and
 * camera cells. Lists is both data source and delegate: it makes the cells and records their
 * reports in order. The count of selected files is global, so the fixture clears it before and
 * after each case.
 */
#include "display/SplitScreenCamItem.h"
#include "display/SplitScreenCollectionView.h"
#include "display/SplitScreenItem.h"
#include "display/SplitScreenItemDelegate.h"
#include "display/SplitScreenState.h"
#include "widgets/Alert.h"

#include "support/TestEnvironment.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct Report {
    // Tells which of the two delegate callbacks was used, so a camera cell that reports as a file
    // is caught.
    bool camera;
    int item;
    int section;
    bool flag;
    bool operator==(const Report&) const = default;
};

class Lists : public SplitScreenCollectionViewDataSource, public SplitScreenItemDelegate {
public:
    // Has to be set before the list reloads, since it decides which kind of cell gets made.
    bool cameras = false;
    int count = 3;
    QList<Report> reports;
    int numberOfItemsInSection(SplitScreenCollectionView*, int) override { return count; }
    QWidget* itemForRepresentedObjectAt(SplitScreenCollectionView* list, int) override
    {
        // The casts give both branches of the conditional the same type, which the language
        // requires here.
        SplitScreenCell* cell = cameras ? static_cast<SplitScreenCell*>(new SplitScreenCamItem(list))
                                        : static_cast<SplitScreenCell*>(new SplitScreenItem(list));
        cell->setDelegate(this);
        return cell;
    }
    void selectedItem(int item, int section, bool flag) override { reports.append({false, item, section, flag}); }
    void selectedCameraItem(int item, int section, bool flag) override { reports.append({true, item, section, flag}); }
};

class SplitScreenCells : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        SplitScreenState::countOfSelectedFiles() = 0;
        lists.cameras = GetParam();
        // The data source and the size come before reloadData, and events are processed at the end
        // so that the cells are shown and laid out before a click.
        list.setDataSource(&lists);
        list.resize(400, 120);
        list.reloadData();
        list.show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        SplitScreenState::countOfSelectedFiles() = 0;
        // An alert raised in one case must not be found by the next.
        Alert::resetShared();
    }
    // The unchecked cast holds because Lists makes nothing but SplitScreenCell objects.
    SplitScreenCell* cell(int i) { return static_cast<SplitScreenCell*>(list.item(i)); }
    void click(int i) { QTest::mouseClick(cell(i)->btnClick, Qt::LeftButton); }
    QString onImage() const { return GetParam() ? QStringLiteral("camera_select") : QStringLiteral("splitIcon"); }
    QString offImage() const { return GetParam() ? QStringLiteral("camera_unselect") : QStringLiteral("radio_off"); }

    // Declared before the list and so destroyed after it: the list and its cells never outlive
    // their data source and delegate.
    Lists lists;
    SplitScreenCollectionView list;
};

TEST_P(SplitScreenCells, ClickTogglesAndReportsItsOwnIndex)
{
    click(1);
    EXPECT_TRUE(cell(1)->isChecked);
    EXPECT_EQ(cell(1)->checkBoxImageName(), onImage());
    // The highlight may follow the click with a delay, so it is waited for, unlike the tick.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return cell(1)->isHighlighted(); }, 1000));
    click(2);
    click(1);
    EXPECT_FALSE(cell(1)->isChecked);
    EXPECT_EQ(cell(1)->checkBoxImageName(), offImage());
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !cell(1)->isHighlighted(); }, 1000));
    const bool camera = GetParam();
    EXPECT_EQ(lists.reports, (QList<Report>{{camera, 1, 0, true}, {camera, 2, 0, true}, {camera, 1, 0, false}}));
}

TEST_P(SplitScreenCells, FourTilesShownRefuseANewCheckButNotAnUncheck)
{
    click(0);
    // Set by hand to reach the limit without four real tiles.
    SplitScreenState::countOfSelectedFiles() = 4;
    click(1);
    EXPECT_FALSE(cell(1)->isChecked);
    EXPECT_TRUE(TestEnvironment::waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }, 2000));
    click(0);
    EXPECT_FALSE(cell(0)->isChecked);
    const bool camera = GetParam();
    // The refused click on cell 1 leaves no report; only the check and uncheck of cell 0 appear.
    EXPECT_EQ(lists.reports, (QList<Report>{{camera, 0, 0, true}, {camera, 0, 0, false}}));

    // Three tiles shown: one more may still be checked.
    SplitScreenState::countOfSelectedFiles() = 3;
    click(2);
    EXPECT_TRUE(cell(2)->isChecked);
}

INSTANTIATE_TEST_SUITE_P(FilesAndCameras, SplitScreenCells, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Cameras" : "Files"; });

TEST(SplitScreenCellsWithoutList, ChangeIsKeptButNotReported)
{
    Lists lists;
    // Made without a list, the cell has no index to report, so the click changes only its own
    // tick.
    SplitScreenItem item;
    item.setDelegate(&lists);
    item.show();
    QTest::mouseClick(item.btnClick, Qt::LeftButton);
    EXPECT_TRUE(item.isChecked);
    EXPECT_TRUE(lists.reports.isEmpty());
}

} // namespace
