// The tools the window already hosts through its host interface: the pan and zoom pads, the focus panel and the
// camera status reader, and the views and state of theirs the window shows.
#include "CameraFullScreenVC.h"

#include "FilesSelectionPanel.h"
#include "WindowTool.h"
#include "annotation/AnnotationPanel.h"
#include "cameracontrol/CameraStatusReader.h"
#include "cameracontrol/FocusControl.h"
#include "cameracontrol/PanZoomPads.h"
#include "livehost/ToolbarItemList.h"
#include "visioncontrol/VisionPanel.h"

#include "annotation/AnnotationSettings.h"
#include "core/GlobalVariables.h"
#include "recording/RecordingControl.h"
#include "store/GlobalObjects.h"

#include <algorithm>

// Creates the window's tools, enters them in one list, connects their signals and passes on their
// views and values. A toolbar choice reaches putAwayFor(), which finds the chosen tool by its tag
// and closes the tools that this one names, together with those that have no toolbar item. The
// views must be built before makeTools(), because the panels are stacked under one of them. The
// short accessors use the tool pointers without a test, so they may be called only after it.
void CameraFullScreenVC::makeTools()
{
    // The vision and annotation views keep their place under the snipping and split-screen views.
    m_visionPanel = std::make_unique<VisionPanel>(*this);
    connect(m_visionPanel.get(), &VisionPanel::putAwayAsked, this, [this] { hideVisionTools(); });
    m_annotation = std::make_unique<AnnotationPanel>(*this, AnnotationSettings::shared());
    connect(m_annotation.get(), &AnnotationPanel::popoverWanted, this,
            [this](const QString& tool, QWidget* anchor) { showAnnotationPopover(tool, anchor); });
    connect(m_annotation.get(), &AnnotationPanel::panelHidden, this,
            [this] { m_library.isAnnotationToolBarActive = false; });
    const VisionPanel& vision = *m_visionPanel;
    // Each view is put directly under snippingClickView, so a later one ends above the earlier
    // ones and the annotation panel is the highest of them. stackUnder() works only between
    // children of the same parent.
    for (QWidget* view : {vision.visionClickView(), vision.visionScopeView(), vision.visionSheetView(),
                          static_cast<QWidget*>(vision.visionSheetImgView()), vision.resolutionInfoView(),
                          vision.correctionInfoView(), m_annotation->panel()})
        view->stackUnder(snippingClickView);
    m_pads = std::make_unique<PanZoomPads>(*this);
    m_focus = std::make_unique<FocusControl>(*this, m_live.isActionGuardSet);
    m_statusReader = std::make_unique<CameraStatusReader>(*this);
    RecordingControl& recording = makeRecordingTools();

    using namespace ToolbarItemList;
    m_tools << m_visionPanel.get() << m_annotation.get();
    // m_tools holds plain pointers and owns nothing, so the objects entered must live as long as
    // the list is used.
    m_tools << &recording;
    // The list names the tools that close when snipping is chosen. The function does the reverse
    // job and closes snipping when another tool names it.
    addWindowTool(snipping, {aiFunction, annotate, record, focus}, [this] { hideSnippingTools(); });
    // The pan and zoom pads close whatever item is chosen.
    addWindowTool(ToolbarTag::kNoToolbarItem, {}, [this] {
        refreshZoomPad();
        refreshPanPad();
    });
    addWindowTool(splitscreen, {aiFunction, annotate, record, snipping, focus},
                  [this] { hideViewAnimated(filesSelectionView); });
    m_tools << m_focus.get();
    // Freeze leaves the annotation, vision and focus panels open: a frozen picture can be annotated.
    addWindowTool(freeze, {record, snipping, splitscreen});
    // Like freeze, screenshot and rotate pass no closing function.
    addWindowTool(screenshot, {aiFunction, annotate, record, snipping, focus, splitscreen});
    addWindowTool(rotate, {aiFunction, annotate, record, snipping, focus});
    connect(m_focus.get(), &FocusControl::focusedByPress, this, [this] { markFocusSelected(); });
    connect(m_statusReader.get(), &CameraStatusReader::batteryLevelRead, this, [this] { updateBatteryImage(); });
    connect(m_statusReader.get(), &CameraStatusReader::focusRangeRead, this, [this](int maximum) {
        // The range is set before the position is asked for, so that the position, which comes
        // back through focusPositionRead, meets a slider with the right limits.
        m_focus->setRange(0, maximum);
        sendWordsOneByOne(QStringLiteral("GetFocusPosition"));
    });
    connect(m_statusReader.get(), &CameraStatusReader::focusPositionRead, m_focus.get(), &FocusControl::setPosition);
    connect(m_statusReader.get(), &CameraStatusReader::aliveStatusRead, this,
            [this](bool frozen, bool captureButton) { cameraStatusRead(frozen, captureButton); });
}

void CameraFullScreenVC::markFocusSelected()
{
    // The cell is recognised by its current image, not by its tag. One that already shows the
    // selected image does not match, so repeated presses change nothing.
    for (const auto& cell : std::as_const(toolbarArray))
        if (cell && cell->itemImage && cell->itemImage->imageName() == QLatin1String("Focus"))
            cell->itemImage->setImageName(QStringLiteral("FocusSelected"));
}

QWidget* CameraFullScreenVC::zoomView() const { return m_pads->zoomView(); }
QWidget* CameraFullScreenVC::panView() const { return m_pads->panView(); }
QWidget* CameraFullScreenVC::plusView() const { return m_pads->plusView(); }
QWidget* CameraFullScreenVC::minusView() const { return m_pads->minusView(); }
QWidget* CameraFullScreenVC::upView() const { return m_pads->upView(); }
QWidget* CameraFullScreenVC::downView() const { return m_pads->downView(); }
QWidget* CameraFullScreenVC::leftView() const { return m_pads->leftView(); }
QWidget* CameraFullScreenVC::rightView() const { return m_pads->rightView(); }
bool CameraFullScreenVC::panZoomSelected() const { return m_pads->panZoomSelected(); }
QWidget* CameraFullScreenVC::autoFocusClickView() const { return m_focus->autoFocusClickView(); }
QCheckBox* CameraFullScreenVC::autoFocusSwitch() const { return m_focus->autoFocusSwitch(); }
DisableSlider* CameraFullScreenVC::manualFocusSlider() const { return m_focus->manualFocusSlider(); }
int CameraFullScreenVC::newFocusSliderValue() const { return m_focus->newFocusSliderValue(); }
int CameraFullScreenVC::batteryLevel() const { return m_statusReader->batteryLevel(); }
const VisionState& CameraFullScreenVC::visionState() const { return m_visionPanel->state(); }

void CameraFullScreenVC::addWindowTool(int tag, QList<int> putsAway, std::function<void()> putAway)
{
    // Each tool is held by its own pointer, so the address entered in m_tools stays valid when
    // m_windowTools grows.
    m_windowTools.push_back(std::make_unique<WindowTool>(*this, tag, std::move(putsAway), std::move(putAway)));
    m_tools << m_windowTools.back().get();
}

void CameraFullScreenVC::putAwayFor(int tag)
{
    const auto chosen = std::find_if(m_tools.cbegin(), m_tools.cend(),
                                     [tag](const LiveTool* tool) { return tool->toolbarTag() == tag; });
    // A tag that no tool carries closes nothing at all, not even the pads.
    if (chosen == m_tools.cend())
        return;
    const QList<int> away = (*chosen)->putsAway();
    // For snipping this closes the tools tagged aiFunction, annotate, record and focus, plus the
    // pads. The file selection stays open because splitscreen is not in that list, and so does
    // snipping, since its own tag is not there either.
    for (LiveTool* tool : std::as_const(m_tools))
        if (tool->toolbarTag() == ToolbarTag::kNoToolbarItem || away.contains(tool->toolbarTag()))
            tool->putAway();
}
