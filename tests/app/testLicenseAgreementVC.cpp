/*
 * Checks what each way of leaving the agreement sheet stores under the consent key and whether it
 * ends the application. The fixture replaces the terminator with a counter, so quitting can be
 * observed without the test process ending.
 */
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/LicenseAgreementVC.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "ui_LicenseAgreementVC.h"
#include "widgets/DisableScrollView.h"

namespace {
struct AgreementTest : ::testing::Test {
    void SetUp() override
    {
        // Starts from an unanswered agreement, whatever an earlier test has stored.
        Preferences::shared().removeObjectForKey(PreferenceKeys::kIsLicenseAgreement);
        LicenseAgreementVC::setTerminator([this] { ++terminated; });
    }
    // The terminator captures this fixture and is static, so it must be cleared before the fixture
    // is destroyed.
    void TearDown() override { LicenseAgreementVC::setTerminator({}); }
    bool agreed() const { return Preferences::shared().boolForKey(PreferenceKeys::kIsLicenseAgreement); }
    int terminated = 0;
};
}

TEST_F(AgreementTest, AcceptStoresConsentAndClosesWithoutQuitting)
{
    LicenseAgreementVC sheet;
    sheet.show();
    QTest::mouseClick(sheet.ui()->acceptButton, Qt::LeftButton);
    EXPECT_TRUE(agreed());
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(terminated, 0);
}

TEST_F(AgreementTest, CancelStoresRefusalAndQuits)
{
    // Begins with consent given, so the refusal has to overwrite it. contains() then tells a
    // stored refusal from a key that was merely removed.
    Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
    LicenseAgreementVC sheet;
    sheet.show();
    QTest::mouseClick(sheet.ui()->cancelButton, Qt::LeftButton);
    EXPECT_TRUE(Preferences::shared().contains(PreferenceKeys::kIsLicenseAgreement));
    EXPECT_FALSE(agreed());
    EXPECT_EQ(terminated, 1);
}

TEST_F(AgreementTest, ClosingTheSheetUnansweredCountsAsCancel)
{
    LicenseAgreementVC sheet;
    sheet.show();
    sheet.close();
    EXPECT_FALSE(agreed());
    EXPECT_EQ(terminated, 1);
}

TEST_F(AgreementTest, WheelOverThePanelDoesNotMoveIt)
{
    LicenseAgreementVC sheet;
    sheet.resize(800, 500);
    sheet.show();
    DisableScrollView* panel = sheet.ui()->containView;
    EXPECT_FALSE(panel->isScrollEnabled());
    panel->widget()->setMinimumHeight(2000); // taller than the panel, so it could scroll
    QApplication::processEvents();
    const int before = panel->verticalScrollBar()->value();
    const QPointF at(10, 10);
    // The angle delta of -240 is two downward notches of 120 each, which would move an ordinary
    // scroll area of this height.
    QWheelEvent wheel(at, panel->viewport()->mapToGlobal(at), {}, {0, -240}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(panel->viewport(), &wheel);
    EXPECT_EQ(panel->verticalScrollBar()->value(), before);
}
