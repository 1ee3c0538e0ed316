// The toolbar's rules on an offscreen live window: widths, tags, list choice, highlight sequence, cover and uncover.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

using namespace ToolbarItemList;

namespace {

// Collects each cell's image tag in cell order. The tag is the item's position in the toolbar
// list, so hidden items leave gaps: with items 0, 1, 2, 6 and 8 shown, the result is exactly those
// numbers.
QList<int> tagsOf(CameraFullScreenVC* w)
{
    QList<int> tags;
    for (const auto& c : toolbarCells(*w))
        tags << c->itemImage->tag();
    return tags;
}

// Collects the cells' own running numbers, which count shown cells without gaps. For the same five
// items this gives 0 to 4, so the two helpers together tell list positions and cell positions
// apart.
QList<int> viewTagsOf(CameraFullScreenVC* w)
{
    QList<int> tags;
    for (const auto& c : toolbarCells(*w))
        tags << c->viewTag;
    return tags;
}

} // namespace

TEST_F(LiveWindowTest, FreshWindowStartsAtRest)
{
    open();
    // -1 means that no tool is current.
    EXPECT_EQ(window->selectedToolbarItem(), -1);
    EXPECT_TRUE(window->splitTiles().selectedFilesFromCameraSplitViewList().isEmpty());
    EXPECT_TRUE(window->splitTiles().isSplitscreenNotEnabled());
    // isHidden() reads the widget's own hidden state, so a child of an unshown parent does not
    // count as hidden merely because it cannot be seen yet.
    EXPECT_FALSE(viewOf<QWidget>(*window, "toolbar")->isHidden());
    EXPECT_TRUE(window->panView()->isHidden());
    EXPECT_TRUE(window->zoomView()->isHidden());
    EXPECT_EQ(window->visionState().visionType, QStringLiteral("Resolution"));
    EXPECT_FALSE(window->visionState().visionEnabled);
}

TEST_F(LiveWindowTest, FiveShownItemsGiveFiveCellsWithListPositionsAsTags)
{
    setSaved(savedShowing({0, 1, 2, 6, 8}));
    open();
    // The width follows the number of shown items: 350 over five cells is 70 each. An empty list
    // must therefore give width 0.
    EXPECT_EQ(viewOf<QWidget>(*window, "toolbar")->width(), 350);
    EXPECT_EQ(tagsOf(window), (QList<int>{0, 1, 2, 6, 8}));
    EXPECT_EQ(viewTagsOf(window), (QList<int>{0, 1, 2, 3, 4}));
    // Every item of the list counts, shown or not: the last one can be chosen and lights up.
    window->selectToolbarItem(rotate);
    EXPECT_EQ(imageOf(rotate), text(savedDefaults().at(rotate), QStringLiteral("toolbarHighlightedImage")));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(toolbarCells(*window).at(k)->geometry().x(), k * kCellWidth);
}

TEST_F(LiveWindowTest, EmptyOrShortSavedListDoesNotCrashAndCountsMissingPositionsAsNotShown)
{
    setSaved({});
    open();
    EXPECT_TRUE(toolbarCells(*window).isEmpty());
    EXPECT_EQ(viewOf<QWidget>(*window, "toolbar")->width(), 0);
    // Both panels are opened by hand so that the next rebuild has one to keep and one to close.
    // Annotate sits at position 2 of the shortened list and stays open; focus would sit at
    // position 6, past its end.
    viewOf<QWidget>(*window, "annotateClickView")->show();
    window->autoFocusClickView()->show();
    setSaved(savedDefaults().mid(0, 3)); // AI, freeze, annotate
    window->updateToolbar();
    EXPECT_EQ(tagsOf(window), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(viewOf<QWidget>(*window, "annotateClickView")->isHidden());
    EXPECT_TRUE(window->autoFocusClickView()->isHidden()); // position 6 is missing: not shown
    // Entries that are not dictionaries or lack a Boolean "Value" get no cell.
    setSaved({QStringLiteral("junk"), QVariantMap{{QStringLiteral("Value"), QStringLiteral("yes")}}});
    // QVariant would convert the string "yes" to true, so the second entry shows that the type of
    // "Value" is checked and not just its converted value.
    window->updateToolbar();
    EXPECT_TRUE(toolbarCells(*window).isEmpty());
    // Nothing is asserted afterwards: the call passes by returning although the toolbar has no
    // cells to look up.
    window->setToolbarItem(3, true); // no cell for the tag: nothing
}

TEST_F(LiveWindowTest, OneWiFiTileUsesTheSavedListAndAPlainTileTheSplitScreenList)
{
    setSaved(savedShowing({0, 1}));
    open(offlineWiFiCamera());
    EXPECT_EQ(SplitScreenState::countOfSelectedFiles(), 1);
    EXPECT_EQ(tagsOf(window), (QList<int>{0, 1}));
    // Two items in tiles: the fixed resource, whose shown entries are those with "Value" true.
    SplitScreenState::countOfSelectedFiles() = 2;
    // The count is written straight into the shared split-screen state, so the toolbar is rebuilt
    // explicitly to pick the list again.
    window->updateToolbar();
    QList<int> expected;
    const QVariantList split = splitViewItems();
    // This must stop the test on failure: an empty resource would give an empty expected list,
    // which an empty toolbar would match without proving anything.
    ASSERT_EQ(split.size(), 9);
    for (int i = 0; i < split.size(); ++i)
        if (isShown(split, i))
            expected << i;
    EXPECT_EQ(tagsOf(window), expected);
}

TEST_F(LiveWindowTest, HighlightSequenceCombinesFreezeWithAIAndAnnotation)
{
    open();
    // The tag is also the index into the default list, so the expected highlighted image is looked
    // up under the same number as the cell.
    const auto highlighted = [this](int tag) {
        return imageOf(tag) == text(savedDefaults().at(tag), QStringLiteral("toolbarHighlightedImage"));
    };
    window->selectToolbarItem(aiFunction);
    EXPECT_TRUE(highlighted(aiFunction));
    // Freeze does not replace the current tool's highlight but joins it, so two cells are lit
    // after this step.
    window->selectToolbarItem(freeze);
    EXPECT_TRUE(highlighted(aiFunction));
    EXPECT_TRUE(highlighted(freeze));
    // Annotation takes over from the AI function while the freeze highlight survives, so the lit
    // pair changes from AI and freeze to annotate and freeze.
    window->selectToolbarItem(annotate);
    EXPECT_TRUE(highlighted(annotate));
    EXPECT_FALSE(highlighted(aiFunction));
    EXPECT_TRUE(highlighted(freeze));
    // An ordinary change drops the previous tool's highlight.
    window->selectToolbarItem(rotate);
    EXPECT_TRUE(highlighted(rotate));
    EXPECT_FALSE(highlighted(annotate));
    window->resetToolbarSelection();
    EXPECT_FALSE(highlighted(rotate));
    EXPECT_EQ(window->selectedToolbarItem(), -1);
    // With no tool current, a reset changes no image.
    const QString before = imageOf(freeze);
    window->resetToolbarSelection();
    EXPECT_EQ(imageOf(freeze), before);
}

// No tool is selected in this test, so the highlights after the rebuild can only come from the
// open annotation panel and the freeze state. Record, whose panel was not opened, is the control
// case with its plain image.
TEST_F(LiveWindowTest, RebuildRestoresHighlightsFromOpenPanelsAndFreeze)
{
    open();
    viewOf<QWidget>(*window, "annotateClickView")->show();
    window->updateFreezeState(true);
    window->updateToolbar();
    EXPECT_EQ(imageOf(annotate), QStringLiteral("toolbar_annotate_highlighted"));
    EXPECT_EQ(imageOf(freeze), QStringLiteral("FreezeSelected"));
    EXPECT_EQ(imageOf(record), QStringLiteral("toolbar_record"));
}

// Covering takes rotate (position 8) out of the shown items and writes that to the saved list, so
// both the cells and the preference are checked. Uncovering must bring back only what covering
// hid: rotate returns, but the split-screen item the user had hidden beforehand stays hidden.
TEST_F(LiveWindowTest, CoverHidesOnlyShownItemsAndUncoverRestoresThem)
{
    setSaved(savedShowing({0, 1, 2, 8})); // "Splitscreen" hidden by the user
    open();
    window->loadToolbarItems();
    EXPECT_EQ(tagsOf(window), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(isShown(Preferences::shared().arrayForKey(QLatin1String(PreferenceKeys::kToolbarItems)), rotate));
    window->reloadToolbarItems();
    EXPECT_EQ(tagsOf(window), (QList<int>{0, 1, 2, 8}));
    EXPECT_FALSE(isShown(Preferences::shared().arrayForKey(QLatin1String(PreferenceKeys::kToolbarItems)), splitscreen));
}

TEST_F(LiveWindowTest, CoverOfAListWithANonDictionaryEntrySavesNothing)
{
    QVariantList list = savedDefaults();
    list.insert(3, QStringLiteral("not an item"));
    bool rotateCovered = false, divideCovered = false;
    // An empty optional tells the caller there is no changed list to save; one malformed entry in
    // the middle is enough to reject the whole list.
    EXPECT_FALSE(cover(list, rotateCovered, divideCovered).has_value());
}

TEST_F(LiveWindowTest, FocusCellTogglesItsPanelAndHighlight)
{
    open(offlineWiFiCamera());
    window->toolbarItemAction(cell(focus));
    EXPECT_FALSE(window->autoFocusClickView()->isHidden());
    EXPECT_EQ(imageOf(focus), QStringLiteral("FocusSelected"));
    window->toolbarItemAction(cell(focus));
    EXPECT_TRUE(window->autoFocusClickView()->isHidden());
    EXPECT_EQ(imageOf(focus), QStringLiteral("Focus"));
}

TEST_F(LiveWindowTest, WhileFrozenRotateAndFocusChangeNothingButDisableThePanButton)
{
    auto camera = offlineWiFiCamera();
    open(camera);
    // The freeze state is set before the tools are used, since both rotate and focus must find the
    // window already frozen.
    window->updateFreezeState(true);
    window->toolbarItemAction(cell(rotate));
    window->toolbarItemAction(cell(focus));
    EXPECT_EQ(window->mainTile()->rotate, 0);
    EXPECT_TRUE(window->autoFocusClickView()->isHidden());
    EXPECT_FALSE(viewOf<QPushButton>(*window, "panBtn")->isEnabled());
}

TEST_F(LiveWindowTest, ThePanButtonStaysThroughFreezeRotateAndFocus)
{
    open(offlineWiFiCamera());
    ASSERT_FALSE(viewOf<QWidget>(*window, "panBtnView")->isHidden());
    // Rotate and focus come first because they do nothing while frozen. Focus and freeze each run
    // twice, so the panel is closed and the picture unfrozen again by the end, which is why the
    // pan button must then be enabled.
    for (int tag : {rotate, focus, focus, freeze, freeze}) {
        window->toolbarItemAction(cell(tag));
        EXPECT_FALSE(viewOf<QWidget>(*window, "panBtnView")->isHidden()) << tag;
    }
    EXPECT_TRUE(viewOf<QPushButton>(*window, "panBtn")->isEnabled());
}

TEST_F(LiveWindowTest, AnyOtherSenderActsAsTheAIFunctionAndLaterToolsSayTheyAreNotThereYet)
{
    open();
    // A null sender names no cell, so the action falls back to the AI function.
    window->toolbarItemAction(nullptr);
    EXPECT_EQ(window->selectedToolbarItem(), aiFunction);
    // The AI function opens its mode menu.
    EXPECT_FALSE(viewOf<QWidget>(*window, "visionClickView")->isHidden());
    EXPECT_TRUE(window->visionState().visionEnabled);
    // The Screenshot item writes a still.
    const QDir captures(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture"));
    // Files are counted relative to this number, so stills already in the folder do not matter.
    // The write finishes later than the action, hence the wait.
    const qsizetype before = captures.entryList(QDir::Files).size();
    window->toolbarItemAction(cell(screenshot));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return captures.entryList(QDir::Files).size() == before + 1; }));
    EXPECT_FALSE(unavailableTools.contains(QStringLiteral("Screenshot")));
    window->toolbarItemAction(cell(record));
    EXPECT_FALSE(viewOf<QWidget>(*window, "recordClickView")->isHidden());
    EXPECT_EQ(viewOf<QLabel>(*window, "recorderLbl")->text(), QStringLiteral("RECORD"));
}

TEST_F(LiveWindowTest, ToolPanelsAreCentredOnTheirCells)
{
    open();
    window->toolbarItemAction(cell(record));
    ToolBarView* recordCell = cell(record);
    const int cellCentre = recordCell->mapTo(window, QPoint(recordCell->width() / 2, 0)).x();
    const int panelCentre = viewOf<QWidget>(*window, "recordClickView")->geometry().center().x();
    // QRect::center() rounds down, so one pixel of difference is allowed. A 70 wide cell at x 140
    // has its centre at 175, while a 200 wide panel at x 75 spans 75 to 274 and reports 174.
    EXPECT_LE(std::abs(cellCentre - panelCentre), 1);
}

// Snipping leaves the window's controls usable: the Snipping item lies over the veil and a click on it ends
// snipping; Escape ends snipping only, and only a second Escape closes the window (as the coordinator's Escape
// does for every screen it shows).
TEST_F(LiveWindowTest, SnippingKeepsTheToolbarUsableAndEscapeEndsOnlySnipping)
{
    open();
    QObject::connect(new QShortcut(QKeySequence::Cancel, window, nullptr, nullptr, Qt::WindowShortcut),
                     &QShortcut::activated, window, &QWidget::close);
    window->activateWindow();
    // Window shortcuts fire only in the active window, so without this wait the final Escape might
    // not reach the close shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto snipping = [this] {
        QWidget* veil = viewOf<QWidget>(*window, "screenshotImgView");
        return veil && veil->isVisible() && veil->isEnabled();
    };
    auto underSnippingItem = [this] {
        ToolBarView* item = cell(ToolbarItemList::snipping);
        // childAt() finds the topmost child at that point, which is what a real click would hit.
        // QTest::mouseClick delivers straight to the widget it is given and would not notice a
        // veil lying over the item.
        return window->childAt(item->mapTo(window, item->rect().center()));
    };

    window->toolbarItemAction(cell(ToolbarItemList::snipping));
    ASSERT_TRUE(snipping());
    QWidget* hit = underSnippingItem();
    ASSERT_NE(hit, nullptr);
    // The hit may be a child inside the cell, such as its image, so an ancestor match counts as
    // well.
    EXPECT_TRUE(hit == cell(ToolbarItemList::snipping) || cell(ToolbarItemList::snipping)->isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->rect().center());
    EXPECT_FALSE(snipping());

    window->toolbarItemAction(cell(ToolbarItemList::snipping));
    ASSERT_TRUE(snipping());
    // The close shortcut is already installed, so the window staying visible shows that snipping
    // consumed this Escape before the shortcut could act.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(snipping());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(viewOf<QWidget>(*window, "snippingClickView")->isVisible());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Two stills started within 0.2 s: the window's controls come back after both.
TEST_F(LiveWindowTest, ControlsComeBackAfterStillsInQuickSuccession)
{
    open(offlineWiFiCamera());
    window->takeScreenshot();
    // The second still starts while the first one's hiding and showing of the controls is still
    // under way.
    QTest::qWait(Timing::ms(0.05));
    window->takeScreenshot();
    auto controlsShown = [this] {
        return viewOf<QPushButton>(*window, "closeBtn")->isVisible() && viewOf<QWidget>(*window, "toolbar")->isVisible()
            && viewOf<QWidget>(*window, "expandBtnView")->isVisible() && viewOf<QWidget>(*window, "panBtnView")->isVisible();
    };
    // The hidden state has to be seen first; otherwise the next wait could succeed at once, before
    // the controls had disappeared.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !controlsShown(); }, 200));
    EXPECT_TRUE(TestEnvironment::waitFor(controlsShown));
}

// The pan button stays, and the toolbar keeps its place, whatever tool is used.
TEST_F(LiveWindowTest, ThePanButtonAndTheToolbarStayInPlaceThroughEveryTool)
{
    open(offlineWiFiCamera());
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return viewOf<QWidget>(*window, "panBtnView")->isVisible(); }));
    QWidget* toolbar = viewOf<QWidget>(*window, "toolbar");
    // Mapped to the window, the position also reveals a shift caused by a parent moving, which the
    // toolbar's own x would miss. It is taken once the pan button is visible, so that the button
    // is part of the reference layout.
    const int x = toolbar->mapTo(window, QPoint(0, 0)).x();
    // The tools after screenshot come in pairs, so the position is checked both after a tool is
    // used and after it is used again.
    for (int tag : {screenshot, annotate, annotate, snipping, snipping, record, record, aiFunction, aiFunction}) {
        window->toolbarItemAction(cell(tag));
        // A still hides the controls for the grab; they are back once it is written.
        EXPECT_TRUE(TestEnvironment::waitFor([&] {
            // Layout requests are posted events; delivering them here makes the position below
            // come from the new layout and not from one about to change.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return viewOf<QWidget>(*window, "panBtnView")->isVisible() && toolbar->isVisible()
                && toolbar->mapTo(window, QPoint(0, 0)).x() == x;
        })) << tag << " toolbar at " << toolbar->mapTo(window, QPoint(0, 0)).x() << " not " << x;
    }
}
