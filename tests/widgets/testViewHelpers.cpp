/*
 * Checks the styling, combo box, fade and screenshot helpers on real widgets, reading results back
 * through getters such as layerStyle and comboItemHeight. Each test builds its own widgets, so the
 * one state shared between tests is the Timing scale, which the fade test changes and puts back.
 */
#include "core/Timing.h"
#include "widgets/ComboBoxExtensions.h"
#include "widgets/ViewExtensions.h"
#include "widgets/ViewStyleExtensions.h"

#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ViewStylePresets, PillRadiusIsHalfTheHeightAtTheMomentOfStyling)
{
    QWidget view;
    view.resize(120, 30);
    applyBrandPillFill(&view);
    EXPECT_EQ(layerStyle(&view).cornerRadius, 15.0);
    EXPECT_EQ(layerStyle(&view).fill, QColor(60, 38, 140));
    EXPECT_TRUE(view.testAttribute(Qt::WA_StyledBackground));

    // A radius recomputed for the new height would be 25.
    view.resize(120, 50); // a later resize does not restyle
    EXPECT_EQ(layerStyle(&view).cornerRadius, 15.0);
}

TEST(ViewStylePresets, PresetsStackAndStayOnTheViewItself)
{
    QWidget view;
    auto* child = new QWidget(&view);
    view.resize(100, 40);
    applyCardStyle(&view);
    // The border preset must leave the card's fill and radius in place, so the checks below expect
    // values from both calls.
    applyWhiteBorderStyle(&view);

    const LayerStyle style = layerStyle(&view);
    EXPECT_EQ(style.fill, QColor(248, 248, 249));
    EXPECT_EQ(style.cornerRadius, 7.0);
    EXPECT_EQ(style.borderColor, QColor(Qt::white));
    EXPECT_EQ(style.borderWidth, 2.0);
    EXPECT_EQ(layerStyle(child), LayerStyle{});

    // The sheet selects this view by its own mark, so children keep their look.
    const QString sheet = view.styleSheet();
    EXPECT_TRUE(sheet.startsWith(QStringLiteral("*[velmoLayerId=")));
    EXPECT_TRUE(child->styleSheet().isEmpty());
}

TEST(ViewStylePresets, HideWithPlainLayerDropsTheLookAndHides)
{
    QWidget view;
    view.resize(80, 20);
    applyBlackRoundedStyle(&view);
    // Without this the view would start out hidden and the isVisible check would prove nothing.
    view.show();
    hideWithPlainLayer(&view);
    EXPECT_EQ(layerStyle(&view), LayerStyle{});
    EXPECT_FALSE(view.isVisible());
}

TEST(ComboBoxTallerItems, TallerItemsAddSixToTheRowsAndSixMoreToTheBox)
{
    QComboBox box;
    box.addItems({QStringLiteral("Text"), QStringLiteral("Graphic")});
    box.move(10, 20);
    box.resize(140, 24);
    setComboItemHeight(&box, 20);
    applyTallerItems(&box);
    EXPECT_EQ(comboItemHeight(&box), 26);
    // The box height follows the new row height, not its old 24: 20 + 6 = 26 for a row, then 26 +
    // 6 = 32.
    EXPECT_EQ(box.height(), 32);
    EXPECT_EQ(box.width(), 140);
    EXPECT_EQ(box.pos(), QPoint(10, 20));
    EXPECT_EQ(box.view()->sizeHintForRow(0), 26);
}

TEST(ViewFadeAndScreenshot, FadeOutRemovesTheView)
{
    Timing::setScale(0.01);
    QWidget parent;
    QPointer<QWidget> toast = new QWidget(&parent);
    parent.show();
    fadeOut(toast);
    // QPointer turns null once the widget is destroyed, so merely hiding it would not pass.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return toast.isNull(); }, 3000));
    // EXPECT_TRUE does not end the test on failure, so the scale is reset even after a timeout.
    Timing::setScale(1.0);
}

TEST(ViewFadeAndScreenshot, ScreenshotWithoutAWindowIsEmpty)
{
    QWidget view;
    view.resize(50, 50);
    EXPECT_TRUE(screenshot(&view).isNull());
    EXPECT_TRUE(screenshot(nullptr).isNull());
}
