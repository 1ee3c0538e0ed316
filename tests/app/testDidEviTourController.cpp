/*
 * Drives the tour by clicks and by direct calls, and after each move reads which panel is up and
 * which picture name goes with it. A static flag decides whether the tour opens on the
 * introduction or on step 1, so it must be set before the tour is made and cleared between tests.
 * Ending the tour either calls the delegate or closes the sheet the tour was opened from.
 */
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/DidEviTourController.h"
#include "app/DidEviTourControllerDelegate.h"
#include "ui_DidEviTourController.h"

namespace {
// A QObject as well as a delegate, because setDelegate() takes a QObject and keeps it only if it
// is also a tour delegate.
struct HandBack : QObject, DidEviTourControllerDelegate {
    void enableViewFromDidEviTour() override { ++calls; }
    int calls = 0;
};

struct TourTest : ::testing::Test {
    // The flag is static and would carry over into the next test, so it is cleared on both sides.
    void SetUp() override { DidEviTourController::isTourFromSettingsHub = false; }
    void TearDown() override { DidEviTourController::isTourFromSettingsHub = false; }

    // Which panel is up: "intro", "1", "2", "3" (exactly one must be).
    static QString panel(DidEviTourController& tour)
    {
        // isHidden() reads each panel's own state, so this also works for a tour that was never
        // shown.
        auto* ui = tour.ui();
        QStringList shown;
        if (!ui->onBoardView->isHidden())
            shown << "intro";
        if (!ui->connectCamView->isHidden())
            shown << "1";
        if (!ui->addCameraView->isHidden())
            shown << "2";
        if (!ui->hubView->isHidden())
            shown << "3";
        // Two panels up would give "1,2" and none an empty string, so both fail the comparison.
        return shown.join(',');
    }
};
}

TEST_F(TourTest, FromTheStartItWalksForwardAndBackWithItsPictures)
{
    DidEviTourController tour;
    tour.show();
    auto* ui = tour.ui();
    EXPECT_EQ(panel(tour), "intro");

    struct Step { QWidget* click; const char* panel; const char* image; };
    const Step steps[] = {
        {ui->showmeArroundBtn, "1", "Tooltip_1"},  {ui->connectCamNextView, "2", "Tooltip_2"},
        {ui->addCameraNextView, "3", "Tooltip_3"}, {ui->hubBackView, "2", "Tooltip_2"},
        {ui->addCameraBackView, "1", "Tooltip_1"}, {ui->connectCamNextView, "2", "Tooltip_2"},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(step.click, Qt::LeftButton);
        EXPECT_EQ(panel(tour), step.panel);
        EXPECT_EQ(tour.toolTipImageName(), step.image);
    }
}

TEST_F(TourTest, ARepeatedNextMovesOnlyOnce)
{
    DidEviTourController tour;
    tour.showOnBoardAction();
    tour.connectCamNextBtnAction();
    // Step 2 is already up here; a call that merely advanced would reach step 3.
    tour.connectCamNextBtnAction();
    EXPECT_EQ(panel(tour), "2");
    tour.showOnBoardAction(); // the introduction is long gone
    EXPECT_EQ(panel(tour), "2");
    EXPECT_EQ(tour.toolTipImageName(), "Tooltip_2");
}

TEST_F(TourTest, FromTheHubItStartsOnStepOneAndHandsBackWhenItEnds)
{
    DidEviTourController::isTourFromSettingsHub = true;
    HandBack home;
    auto* tour = new DidEviTourController;
    // Keeps the tour alive after it closes, so its visibility can be read before the delete.
    tour->setAttribute(Qt::WA_DeleteOnClose, false);
    tour->setDelegate(&home);
    tour->show();
    EXPECT_EQ(panel(*tour), "1");
    EXPECT_EQ(tour->toolTipImageName(), "Tooltip_1");
    QTest::mouseClick(tour->ui()->skipConnectCamBtn, Qt::LeftButton);
    EXPECT_EQ(home.calls, 1);
    EXPECT_FALSE(tour->isVisible());
    delete tour;

    // The flag stays set: a later opening in the run starts on step 1 too, and next on step 3 ends it.
    DidEviTourController again;
    again.setDelegate(&home);
    again.show();
    EXPECT_EQ(panel(again), "1");
    again.connectCamNextBtnAction();
    again.addCamNextBtnAction();
    QTest::mouseClick(again.ui()->hubNextView, Qt::LeftButton);
    EXPECT_EQ(home.calls, 2);
}

TEST_F(TourTest, WithoutTheHubTheEndGoesBackHomeClosingTheSheetUnderIt)
{
    QWidget main;
    main.show();
    // The tour's parent is this sheet, whose parent is the main window; the end must close the
    // first two and leave the third.
    auto* guide = new QWidget(&main, Qt::Sheet | Qt::Dialog);
    guide->show();
    auto* tour = new DidEviTourController(guide);
    tour->setWindowFlags(Qt::Sheet | Qt::Dialog);
    QObject unrelated; // not a tour delegate: never kept
    tour->setDelegate(&unrelated);
    EXPECT_EQ(tour->delegate(), nullptr);
    tour->show();
    QTest::mouseClick(tour->ui()->skipOnBoardBtn, Qt::LeftButton);
    EXPECT_FALSE(tour->isVisible());
    EXPECT_FALSE(guide->isVisible());
    EXPECT_TRUE(main.isVisible());
}
