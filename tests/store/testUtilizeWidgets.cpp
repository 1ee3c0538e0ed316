/*
 * Checks which controls the shared Utilize object disables and enables again, on small widget
 * trees built in each test. One test covers the whole tree under a window, the other a band of
 * nesting depths.
 */
#include "StoreFixture.h"

#include "store/Utilize.h"

#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

class UtilizeWidgets : public StoreFixture {};

TEST_F(UtilizeWidgets, DisablingControlsReachesNestedContainersButNotInsideAControl)
{
    QWidget window;
    auto* top = new QPushButton(&window);
    auto* box = new QWidget(&window);
    auto* inner = new QWidget(box);
    auto* deep = new QLineEdit(inner);
    auto* spin = new QSpinBox(box); // its own line edit is inside the control
    QLineEdit* spinEdit = spin->findChild<QLineEdit*>();
    ASSERT_NE(spinEdit, nullptr);

    Utilize::shared().disableControls(&window);
    EXPECT_FALSE(top->isEnabled());
    EXPECT_FALSE(deep->isEnabled());
    EXPECT_FALSE(spin->isEnabled());
    // A disabled container would make deep report disabled as well, so this shows that the line
    // edit itself was reached.
    EXPECT_TRUE(box->isEnabled());
    // isEnabled() would be false here merely through the spin box; WA_ForceDisabled marks a widget
    // that was disabled explicitly.
    EXPECT_FALSE(spinEdit->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(window.isEnabled());
    Utilize::shared().enableControls(&window);
    EXPECT_TRUE(top->isEnabled() && deep->isEnabled() && spin->isEnabled());
}

TEST_F(UtilizeWidgets, NestedSwitchReachesOnlyTheSecondAndThirdLevels)
{
    QWidget window;
    auto* level1 = new QCheckBox(&window);
    auto* a = new QWidget(&window);
    auto* level2 = new QCheckBox(a);
    auto* b = new QWidget(a);
    auto* level3 = new QCheckBox(b);
    auto* c = new QWidget(b);
    auto* level4 = new QCheckBox(c);
    Utilize::shared().disableNestedControls(&window);
    EXPECT_TRUE(level1->isEnabled());
    EXPECT_FALSE(level2->isEnabled());
    EXPECT_FALSE(level3->isEnabled());
    // level4 can be enabled only while a, b and c are, so this also shows that the containers were
    // left alone.
    EXPECT_TRUE(level4->isEnabled());
    Utilize::shared().enableNestedControls(&window);
    EXPECT_TRUE(level2->isEnabled() && level3->isEnabled());
}
