// The toolbar: built from the active item list, one highlighted tool, panels centred on their cells.
#include "CameraFullScreenVC.h"

#include "WindowCameraRelay.h"

#include "visioncontrol/VisionPanel.h"

#include "FilesSelectionPanel.h"
#include "annotation/AnnotationPanel.h"
#include "livehost/ToolbarItemList.h"

#include "USBCameraView.h"
#include "camera/live/LiveCamera.h"
#include "core/GlobalVariables.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "recording/RecordingControl.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>

using namespace ToolbarItemList;

namespace {
const QString kToolbarImage = QStringLiteral("toolbarImage");
const QString kHighlightedImage = QStringLiteral("toolbarHighlightedImage");
const QString kNameKey = QStringLiteral("Name");
}

// The window becomes the USB camera view's delegate as a capture tool is chosen.
void CameraFullScreenVC::adoptUSBCameraView()
{
    // A cameraView of another type makes the cast null and nothing changes. The delegate set is
    // the relay held by the window, not the window itself.
    if (auto* view = qobject_cast<USBCameraView*>(cameraView))
        view->delegate = m_cameraRelay.get();
}

ToolBarView* CameraFullScreenVC::toolbarCell(int tag) const
{
    // Cells are found by the item's position in the full list, not by their place in the row. An
    // item that is not shown has no cell and gives null, so callers test the result.
    for (const auto& cell : toolbarArray)
        if (cell && cell->itemImage && cell->itemImage->tag() == tag)
            return cell;
    return nullptr;
}

void CameraFullScreenVC::updateToolbar()
{
    // Emptied before the old cells go, so no lookup in between can return a cell that is about to
    // be deleted.
    toolbarArray.clear();
    // A rebuild may run inside a cell's own click, so old cells leave now and are deleted later.
    if (toolbar)
        for (auto* cell : toolbar->findChildren<ToolBarView*>(Qt::FindDirectChildrenOnly)) {
            cell->hide();
            // Without its parent the cell is not found again by a second rebuild that starts
            // before the event loop has deleted it.
            cell->setParent(nullptr);
            cell->deleteLater();
        }
    if (!toolbar)
        return;

    // The split-screen list serves files and several tiles; one camera the user steers keeps the saved list.
    const int count = SplitScreenState::countOfSelectedFiles();
    bool cameraTile = false;
    for (const auto& tile : std::as_const(m_tiles.selectedFilesFromCameraSplitViewList()))
        if (tile && tile->isMakerCameraTile())
            cameraTile = true;
    // No selected item, or one with a maker camera tile, keeps the saved list. One item without
    // such a tile, or two and more items, take the split-screen list.
    const bool splitList = count >= 2 || (count == 1 && !cameraTile);
    const QVariantList list = splitList ? splitViewItems() : Utilize::shared().toolbarItems();
    // Counts hidden entries too, because the tags run over the full list and selectToolbarItem()
    // loops up to this number.
    saveTotalOfItems = int(list.size());

    // Only shown entries take room: nine items with two not shown make the bar seven cells wide.
    // The loop below filters with isShown() and fills that width from the left.
    toolbar->setFixedWidth(shownCount(list) * kCellWidth);
    const int h = toolbar->height();
    visibleArray.clear();
    int k = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QVariant& entry = list.at(i);
        if (!isShown(entry))
            continue;
        auto* cell = new ToolBarView(toolbar);
        cell->setGeometry(k * kCellWidth, 0, kCellWidth, h);
        // viewTag is the place in the row and the image's tag the place in the list. With items 0,
        // 1 and 2 and item 1 not shown, the two cells get viewTag 0 and 1 but tags 0 and 2.
        cell->viewTag = k;
        cell->itemImage->setTag(i);
        cell->itemImage->setImageName(text(entry, kToolbarImage).value_or(QString()));
        cell->itemView->setToolTip(tr(qPrintable(text(entry, kNameKey).value_or(QString()))));
        connect(cell, &ToolBarView::clicked, this, [this](ToolBarView* sender) { toolbarItemAction(sender); });
        cell->isSelected = false;
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        toolbarArray.append(cell);
        // Appended in step with toolbarArray, since setToolbarItem() uses one index for both
        // lists.
        visibleArray.append(entry);
        ++k;
    }
    // Both calls need the finished cells: the first makes them the panels' anchors, the second
    // puts back the highlights that the new cells have lost.
    alignToolPanels();
    restoreToolbarHighlights();
    // Every change of the tiles ends in a rebuild of the toolbar.
    noteSelectedCamera();
}

void CameraFullScreenVC::alignToolPanels()
{
    // Only items that got a cell in this rebuild replace their anchor. The panels are placed
    // afterwards because positionPanel() reads these anchors.
    for (int tag : {int(aiFunction), int(annotate), int(record), int(snipping), int(focus)}) {
        if (ToolBarView* cell = toolbarCell(tag))
            m_panelAnchors.insert(tag, cell);
    }
    layoutFloatingPanels();
}

void CameraFullScreenVC::restoreToolbarHighlights()
{
    // The saved list decides here even while the split-screen list fills the bar, so an item
    // missing from the saved list has its panel hidden in both cases.
    const QVariantList saved = Utilize::shared().toolbarItems();
    // The two widgets differ only for the AI function: its highlight follows the sheet, while the
    // click view is what gets hidden.
    struct Row {
        int position;
        QWidget* mustBeVisible;
        QWidget* hideWhenNotShown;
    };
    const Row rows[] = {
        {aiFunction, m_visionPanel->visionSheetView(), m_visionPanel->visionClickView()},
        {annotate, m_annotation->panel(), m_annotation->panel()},
        {record, m_recording->recordClickView(), m_recording->recordClickView()},
        {snipping, snippingClickView, snippingClickView},
        {focus, autoFocusClickView(), autoFocusClickView()},
    };
    for (const Row& row : rows) {
        // A saved list that is short counts its missing positions as not shown.
        if (isShown(saved, row.position)) {
            // New cells start with the plain image, so a closed panel needs no call to switch its
            // highlight off.
            if (!row.mustBeVisible->isHidden())
                setToolbarItem(row.position, true);
        } else {
            row.hideWhenNotShown->hide();
            setToolbarItem(row.position, false);
        }
    }
    setToolbarItem(freeze, freezeEnabled);
}

void CameraFullScreenVC::setToolbarItem(int tag, bool highlighted)
{
    // The tag is searched for, because with hidden items it differs from the index: tag 2 may sit
    // at index 1. A tag without a cell changes nothing.
    for (int i = 0; i < toolbarArray.size(); ++i) {
        ToolBarView* cell = toolbarArray.at(i);
        if (!cell || !cell->itemImage || cell->itemImage->tag() != tag)
            continue;
        // An entry that names no such image leaves the picture as it is.
        if (i < visibleArray.size())
            if (auto name = text(visibleArray.at(i), highlighted ? kHighlightedImage : kToolbarImage))
                cell->itemImage->setImageName(*name);
        return;
    }
}

void CameraFullScreenVC::selectToolbarItem(int tag)
{
    previousItem = selectedItem;
    selectedItem = tag;
    // Freeze combines with the AI function and with annotation.
    if (((previousItem == aiFunction || previousItem == annotate) && tag == freeze)
        || (previousItem == freeze && (tag == aiFunction || tag == annotate))) {
        // The earlier item is not switched off here: freeze after annotation leaves both lit.
        // Choosing the AI function or annotation from freeze still darkens the other of those two,
        // as they exclude each other.
        setToolbarItem(tag, true);
        if (tag == aiFunction)
            setToolbarItem(annotate, false);
        if (tag == annotate)
            setToolbarItem(aiFunction, false);
        return;
    }
    // A tag of -1 matches no position, so only the previous item is darkened: going from 6 to -1
    // calls setToolbarItem(6, false) and nothing else. Choosing the same item twice takes the
    // first branch and keeps it lit.
    for (int n = 0; n < saveTotalOfItems; ++n) {
        if (n == selectedItem) {
            setToolbarItem(n, true);
            if (n == aiFunction)
                setToolbarItem(annotate, false);
            if (n == annotate)
                setToolbarItem(aiFunction, false);
        } else if (n == previousItem) {
            setToolbarItem(n, false);
        }
    }
}

void CameraFullScreenVC::resetToolbarSelection()
{
    // Kept so the loop knows which item to darken. If nothing was selected this is -1 and the loop
    // changes nothing.
    previousItem = selectedItem;
    selectedItem = -1;
    for (int n = 0; n < saveTotalOfItems; ++n)
        if (n == previousItem)
            setToolbarItem(n, false);
}

void CameraFullScreenVC::loadToolbarItems()
{
    // No result means there is nothing to change, and then neither the preferences nor the toolbar
    // is touched.
    const auto list = cover(Utilize::shared().toolbarItems(), rotateCovered, divideCovered);
    if (!list)
        return;
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kToolbarItems), *list);
    Preferences::shared().synchronize();
    updateToolbar();
}

void CameraFullScreenVC::reloadToolbarItems()
{
    // Counterpart of loadToolbarItems(), working with the same two flags and stopping in the same
    // way when there is no result.
    const auto list = uncover(Utilize::shared().toolbarItems(), rotateCovered, divideCovered);
    if (!list)
        return;
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kToolbarItems), *list);
    Preferences::shared().synchronize();
    updateToolbar();
}

void CameraFullScreenVC::hideViewAnimated(QWidget* view)
{
    if (!view || view->isHidden())
        return;
    auto* effect = new QGraphicsOpacityEffect(view);
    // The view takes ownership of the effect and drops any effect it had before.
    view->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", view);
    animation->setDuration(Timing::ms(0.5));
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    QPointer<QWidget> guard(view);
    // The view is hidden only when the fade ends, so isHidden() stays false until then. Removing
    // the effect afterwards is needed because its opacity is 0 and the view would otherwise be
    // invisible when shown again.
    connect(animation, &QPropertyAnimation::finished, view, [guard] {
        if (!guard)
            return;
        guard->hide();
        guard->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CameraFullScreenVC::toolbarItemAction(QObject* sender)
{
    // Starting values for each click; only the annotation case below changes them, when its panel
    // opens.
    m_library.cameraViewLevelZoomInProgress = true;
    m_library.isAnnotationToolBarActive = false;
    auto* cell = qobject_cast<ToolBarView*>(sender);
    // A sender that is not a toolbar cell, or has no image, is treated as tag 0.
    const int t = cell && cell->itemImage ? cell->itemImage->tag() : 0;

    auto Reset = [this] { resetImageAction(); };

    // Sent before the switch, so directly connected receivers run before the chosen item opens
    // anything. Freeze, and focus on a frozen picture, leave the other tools alone.
    if (t != freeze && !(t == focus && freezeEnabled))
        emit m_toolEvents.toolsPutAway(t);
    switch (t) {
    case aiFunction:
        selectToolbarItem(aiFunction);
        // The sheet's hidden state is read here, before putAwayFor() closes other tools.
        resetVisionSelection(m_visionPanel->visionSheetView()->isHidden() && m_visionPanel->state().visionEnabled);
        putAwayFor(aiFunction);
        m_visionPanel->visionScopeView()->setHidden(m_visionPanel->state().isResetSnipping);
        break;
    case freeze:
        // A refusal leaves the selection unchanged, but applyPanButton() after the switch still
        // runs.
        if (refusesFreezeWithoutControls())
            break;
        Reset();
        selectToolbarItem(freeze);
        setFreeze(freezeEnabled);
        putAwayFor(freeze);
        break;
    case annotate:
        Reset();
        selectToolbarItem(annotate);
        putAwayFor(annotate);
        // An open panel turns the zoom flag off. A closed one passes -1 on: annotation was
        // selected just above, so it is now the previous item and loses its highlight.
        if (m_annotation->togglePanel()) {
            m_library.cameraViewLevelZoomInProgress = false;
            m_library.isAnnotationToolBarActive = true;
        } else {
            m_library.cameraViewLevelZoomInProgress = true;
            selectToolbarItem(-1);
        }
        break;
    case screenshot:
        Reset();
        // The relay has to be the delegate before the capture is started below.
        adoptUSBCameraView();
        selectToolbarItem(screenshot);
        putAwayFor(screenshot);
        takeScreenshot();
        break;
    case record:
        Reset();
        selectToolbarItem(record);
        putAwayFor(record);
        toggleRecordPanel();
        break;
    case snipping:
        adoptUSBCameraView();
        if (!panBtnView->isHidden())
            showVisionScope(false);
        selectToolbarItem(snipping);
        snippingAction();
        putAwayFor(snipping);
        break;
    case focus:
        Reset();
        if (freezeEnabled)
            break; // the focus panel does not open on a frozen picture
        // A second click on focus selects -1, which darkens the cell.
        selectToolbarItem(selectedItem == focus ? -1 : focus);
        // The panel's own state, not the highlight, decides between opening and closing. When no
        // camera is selected after opening, the return skips both putAwayFor() and
        // applyPanButton().
        if (autoFocusClickView()->isHidden()) {
            openFocusPanel();
            // Opening ends early when the main tile has no camera to focus.
            if (!selectedCamera())
                return;
        } else {
            closeFocusPanel();
        }
        putAwayFor(focus);
        break;
    case splitscreen:
        selectToolbarItem(splitscreen);
        toggleFilesSelectionView();
        putAwayFor(splitscreen);
        break;
    case rotate:
        Reset();
        // On a frozen picture nothing is selected or turned, yet the other panels are still put
        // away.
        if (!freezeEnabled) {
            selectToolbarItem(rotate);
            rotateMainTile();
        }
        putAwayFor(rotate);
        break;
    default:
        break;
    }
    applyPanButton();
}

void CameraFullScreenVC::applyPanButton()
{
    // A frozen picture disables the button whatever the camera can do. Without a selected camera
    // the test below does not apply and the button is enabled.
    if (freezeEnabled) {
        panBtn->setEnabled(false);
        return;
    }
    // A camera that nothing pans (a USB web cam) has no pads: the button stays as it is.
    if (const std::shared_ptr<LiveCamera> camera = selectedCamera();
        camera && camera->panSteering() == LiveCamera::Steering::none)
        return;
    // The still hides the button for its grab and brings it back itself; every other tool leaves it where it is.
    panBtn->setEnabled(true);
}

void CameraFullScreenVC::takeScreenshot()
{
    QPointer<CameraFullScreenVC> self(this);
    // The zero timer lets the click handler finish before the capture starts. The call is dropped
    // if the window is destroyed first.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->captureWindowScreenshot();
    });
}

void CameraFullScreenVC::blink(QWidget* view)
{
    if (!view)
        return;
    // Opacity 1 to 0 in 0.3 s and back in another 0.3 s, each way eased, for as long as the level stays critical.
    auto* effect = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(effect);
    // The group is a child of the effect, so destroying the view or giving it another effect ends
    // the blinking. Its name is what isBlinking() searches for, so both must use the same one.
    auto* cycle = new QSequentialAnimationGroup(effect);
    cycle->setObjectName(QStringLiteral("opacity"));
    for (const auto& [from, to] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
        auto* way = new QPropertyAnimation(effect, "opacity", cycle);
        way->setDuration(Timing::ms(0.3));
        way->setStartValue(from);
        way->setEndValue(to);
        way->setEasingCurve(QEasingCurve::InOutQuad);
        cycle->addAnimation(way);
    }
    // One loop takes 0.6 s, so 20000 loops last 12000 s, or 3 hours and 20 minutes, after which
    // the blinking stops by itself.
    cycle->setLoopCount(20000);
    cycle->start();
}

bool CameraFullScreenVC::isBlinking(QWidget* view) const
{
    // The effect alone is not enough, since hideViewAnimated() also sets an opacity effect. Its
    // animation belongs to the view and has no name, so a fading view is not taken for a blinking
    // one.
    auto* effect = view ? qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()) : nullptr;
    return effect && effect->findChild<QAbstractAnimation*>(QStringLiteral("opacity"));
}
