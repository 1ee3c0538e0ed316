// The pen and highlighter panels write the annotation settings and tell their delegate; the annotation tool shows
// them in their popovers beside the clicked control.
#include "annotation/AnnotationSettings.h"
#include "annotation/AnnotationTool.h"
#include "annotation/EraserVC.h"
#include "annotation/HighlighterVC.h"
#include "annotation/PenVC.h"
#include "support/TestEnvironment.h"
#include "widgets/Coordinator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFrame>
#include <QLayout>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One object implements both delegate interfaces, so a single list keeps the reports of either
// panel in the order they came. Each report is written as text, which lets a test compare the
// whole sequence, extra and missing calls included.
class RecordingDelegate : public QObject, public PenVCDelegate, public HighlighterVCDelegate {
public:
    // The number is printed in its shortest form, so a size of 14.0 is recorded as "penSize 14".
    void updatePenSize(double size) override { calls << QStringLiteral("penSize %1").arg(size); }
    // HexArgb puts the alpha first: opaque blue becomes "#ff0000ff".
    void updatePenColor(const QColor& color) override { calls << QStringLiteral("pen ") + color.name(QColor::HexArgb); }
    void updateHighlighterSize(double size) override { calls << QStringLiteral("highlighterSize %1").arg(size); }
    void updateHighlighterColor(const QColor& color) override
    {
        calls << QStringLiteral("highlighter ") + color.name(QColor::HexArgb);
    }
    QStringList calls;
};

// The ring sits on the button's frame, in the panel's coordinates, grown by five points on every side.
QRect ringFor(const ColorPaletteView& panel, int index)
{
    // A button's position is relative to the stack view, so the stack view's own position is added
    // to reach panel coordinates. A 20 by 20 button at (10, 0) in a stack view at (15, 40) gives a
    // ring at (20, 35) measuring 30 by 30.
    QAbstractButton* button = panel.colorButton(index);
    return QRect(panel.buttonStackView()->pos() + button->pos(), button->size()).adjusted(-5, -5, 5, 5);
}

} // namespace

class AnnotationPanels : public ::testing::Test {
protected:
    // The delegate is set before the panel is shown, so a report made while showing would land in
    // the list. The caller owns the panel, which works on the fixture's settings and has to go
    // before them; a local in the test body does. The wait uses EXPECT because ASSERT cannot
    // return from a function that has a result.
    template <class Panel> std::unique_ptr<Panel> shown()
    {
        auto panel = std::make_unique<Panel>(settings);
        panel->setDelegate(&delegate);
        panel->show();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); }));
        return panel;
    }
    AnnotationSettings settings;
    RecordingDelegate delegate;
};

TEST_F(AnnotationPanels, FreshPanelsShowTheLaunchSettingsWithTheRingAroundRed)
{
    auto pen = shown<PenVC>();
    EXPECT_EQ(pen->thicknessSlider()->value(), 6);
    ASSERT_TRUE(pen->selectedView());
    EXPECT_EQ(pen->selectedView()->geometry(), ringFor(*pen, 4));
    EXPECT_EQ(pen->colorButton(4)->objectName(), QStringLiteral("redBtn"));
    auto highlighter = shown<HighlighterVC>();
    EXPECT_EQ(highlighter->thicknessSlider()->value(), 41);
    // The slider's 0 to 255 stands for an alpha of 0.0 to 1.0, so 102 is 102 / 255 = 0.4.
    EXPECT_EQ(highlighter->opacitySlider()->value(), 102);
    EXPECT_EQ(highlighter->selectedView()->geometry(), ringFor(*highlighter, 4));
    // Showing the settings reports nothing.
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(AnnotationPanels, PenColourAndThicknessGoToTheSettingsAndTheDelegate)
{
    auto pen = shown<PenVC>();
    pen->colorButton(1)->click();
    EXPECT_EQ(settings.penColorIndex, 1);
    // The ring is compared without running events in between, so the click itself must have moved
    // it.
    EXPECT_EQ(pen->selectedView()->geometry(), ringFor(*pen, 1));
    // The colour already chosen is rung and reported again.
    pen->colorButton(1)->click();
    EXPECT_EQ(pen->selectedView()->geometry(), ringFor(*pen, 1));
    // A ring waiting for deleteLater would still be found as a child, so a second click must not
    // leave an old one behind, not even hidden.
    EXPECT_EQ(pen->findChildren<QWidget*>(QStringLiteral("selectedView")).size(), 1);
    pen->thicknessSlider()->setValue(14);
    EXPECT_EQ(settings.penWidth, 14.0);
    EXPECT_EQ(delegate.calls, (QStringList{"pen #ff0000ff", "pen #ff0000ff", "penSize 14"}));
}

TEST_F(AnnotationPanels, HighlighterColoursCarryTheOpacityOfTheSlider)
{
    auto highlighter = shown<HighlighterVC>();
    // The slider still stands at 102, which is 66 in hex, so yellow is reported as #66ffff00.
    highlighter->colorButton(3)->click();
    EXPECT_EQ(settings.highlighterColorIndex, 3);
    // Moving the opacity reports the colour again with its new alpha, ff here and 00 at the other
    // end; the size is not reported.
    highlighter->opacitySlider()->setValue(255);
    EXPECT_DOUBLE_EQ(settings.highlighterAlpha, 1.0);
    highlighter->opacitySlider()->setValue(0);
    EXPECT_DOUBLE_EQ(settings.highlighterAlpha, 0.0);
    highlighter->thicknessSlider()->setValue(20);
    EXPECT_EQ(settings.highlighterWidth, 20.0);
    EXPECT_EQ(delegate.calls, (QStringList{"highlighter #66ffff00", "highlighter #ffffff00", "highlighter #00ffff00",
                                           "highlighterSize 20"}));
    // Neither opacity nor thickness moves the ring away from the chosen colour.
    EXPECT_EQ(highlighter->selectedView()->geometry(), ringFor(*highlighter, 3));
}

TEST_F(AnnotationPanels, AnObjectThatIsNoDelegateIsNotTold)
{
    // A plain QObject can be set as delegate although it implements neither interface. The click
    // must still store the colour, with nobody to tell.
    QObject stranger;
    PenVC pen(settings);
    pen.setDelegate(&stranger);
    pen.show();
    pen.colorButton(2)->click();
    EXPECT_EQ(settings.penColorIndex, 2);
    auto delegateGone = std::make_unique<RecordingDelegate>();
    HighlighterVC highlighter(settings);
    highlighter.setDelegate(delegateGone.get());
    // The delegate dies while the panel still has it set. The click that follows must store its
    // colour without calling into the dead object.
    delegateGone.reset();
    highlighter.colorButton(5)->click();
    EXPECT_EQ(settings.highlighterColorIndex, 5);
}

TEST_F(AnnotationPanels, EraserSizeChangesNothing)
{
    // The copy gives the comparison its values, so the test holds whatever the launch widths are.
    // The eraser panel is built without settings or delegate.
    const AnnotationSettings before = settings;
    EraserVC eraser;
    eraser.sizeSlider()->setValue(30);
    EXPECT_EQ(settings.penWidth, before.penWidth);
    EXPECT_EQ(settings.highlighterWidth, before.highlighterWidth);
}

// Adds a window with a button to anchor to, and an annotation tool that gets its panels from the
// shared coordinator.
class AnnotationPopovers : public AnnotationPanels {
protected:
    void SetUp() override
    {
        // The coordinator is shared by the whole process, so screens registered earlier are
        // dropped before these two go in. The factories capture this fixture, which is why
        // TearDown resets the coordinator again.
        Coordinator::resetShared();
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("PenVC"),
                                             [this] { return new PenVC(settings); });
        Coordinator::shared().registerScreen(QStringLiteral("Main"), QStringLiteral("HighlighterVC"),
                                             [this] { return new HighlighterVC(settings); });
        tool = std::make_unique<AnnotationTool>(settings, Coordinator::shared());
        window.resize(800, 600);
        anchor = new QPushButton(QStringLiteral("Pen"), &window);
        anchor->setGeometry(360, 200, 80, 32);
        window.show();
        ASSERT_TRUE(TestEnvironment::waitFor([this] { return window.isVisible(); }));
    }
    void TearDown() override
    {
        // The tool was built on the shared coordinator and goes before it is reset.
        tool.reset();
        Coordinator::resetShared();
    }

    // A null popover counts as not shown, so a test may ask before one exists.
    bool shows(QFrame* popover) const { return popover && popover->isVisible(); }
    // Gives null when the popover holds no panel of that type; the popover itself must not be
    // null.
    template <class Panel> Panel* content(QFrame* popover) const { return popover->findChild<Panel*>(); }

    QWidget window;
    QPushButton* anchor = nullptr;
    std::unique_ptr<AnnotationTool> tool;
};

TEST_F(AnnotationPopovers, EachToolOpensItsPanelBesideTheControlAndClosesTheOther)
{
    // Starting from the other tool proves that opening the pen popover is what changes the
    // setting.
    settings.annotationTool = QStringLiteral("highlighter");
    tool->showAnnotationPopover(QStringLiteral("pen"), anchor, &delegate);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return shows(tool->annotatePencil()); }));
    EXPECT_EQ(settings.annotationTool, QStringLiteral("pen"));
    PenVC* pen = content<PenVC>(tool->annotatePencil());
    ASSERT_TRUE(pen);
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect popoverRect(tool->annotatePencil()->mapToGlobal(QPoint(0, 0)), tool->annotatePencil()->size());
    // QRect::bottom() is top + height - 1, so 1 is added to reach the real lower edge, then a gap
    // of 6. A button at 200 with height 32 has bottom() 231, which puts the popover at 238.
    EXPECT_EQ(popoverRect.top(), anchorRect.bottom() + 1 + 6);
    EXPECT_EQ(popoverRect.center().x(), anchorRect.center().x());
    pen->colorButton(2)->click();
    EXPECT_EQ(delegate.calls, QStringList{"pen #ff00ff00"});

    tool->showAnnotationPopover(QStringLiteral("highlighter"), anchor, &delegate);
    // There is no wait here: the pen popover must be hidden by the time the call returns.
    EXPECT_FALSE(shows(tool->annotatePencil()));
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return shows(tool->annotateBright()); }));
    EXPECT_EQ(settings.annotationTool, QStringLiteral("highlighter"));
    ASSERT_TRUE(content<HighlighterVC>(tool->annotateBright()));
}

TEST_F(AnnotationPopovers, OpeningAShownPopoverAgainChangesNeitherToolNorContent)
{
    tool->showAnnotationPopover(QStringLiteral("pen"), anchor, &delegate);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return shows(tool->annotatePencil()); }));
    // QPointer does not keep the panel alive and turns null when it is destroyed, which the end of
    // the test relies on.
    QPointer<PenVC> first = content<PenVC>(tool->annotatePencil());
    // The tool is changed by hand, so a second opening that wrote the setting would show by
    // turning it back to pen.
    settings.annotationTool = QStringLiteral("highlighter");
    tool->showAnnotationPopover(QStringLiteral("pen"), anchor, &delegate);
    // Runs what the second opening may have queued, so that a late change is seen too.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.annotationTool, QStringLiteral("highlighter"));
    EXPECT_EQ(content<PenVC>(tool->annotatePencil()), first.data());
    EXPECT_EQ(tool->annotatePencil()->findChildren<PenVC*>().size(), 1);

    // Closed, the next opening brings a fresh panel that starts from the current settings.
    settings.penWidth = 11;
    tool->annotatePencil()->hide();
    tool->showAnnotationPopover(QStringLiteral("pen"), anchor, &delegate);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return shows(tool->annotatePencil()); }));
    // The old panel must be destroyed, not merely replaced as the popover's content.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(content<PenVC>(tool->annotatePencil())->thicknessSlider()->value(), 11);
}
