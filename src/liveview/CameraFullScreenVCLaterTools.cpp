// Entry points of the tools hosted by the window: capture and snipping hand off to the capture tool, the pen and
// highlighter popovers to the annotation tool, recording to the recording control, the class countdown to the
// class timer, the settings popover to the settings tool, document vision to the vision control.
#include "CameraFullScreenVC.h"

#include "CameraFullScreenVisionWindow.h"
#include "livehost/ToolbarItemList.h"
#include "visioncontrol/VisionPanel.h"

#include "annotation/AnnotationSettings.h"
#include "annotation/AnnotationTool.h"
#include "camerasettings/CameraSettingsTool.h"
#include "capture/CaptureTool.h"
#include "classtimer/ClassTimer.h"
#include "classtimer/PurrSound.h"
#include "core/Singleton.h"
#include "livehost/SnippingImageView.h"
#include "recording/DesktopRecordingInputs.h"
#include "recording/DesktopRecordingRoad.h"
#include "recording/RecordingControl.h"
#include "recording/RecordVC.h"
#include "recording/ScreenRecordingAccess.h"
#include "visioncontrol/VisionControl.h"
#include "widgets/Coordinator.h"

#include <QLabel>

#include <memory>

// The capture tool, a child of the window made on first use; its selection view and bar take the places the
// window's layout keeps for them.
CaptureTool& CameraFullScreenVC::captureTool()
{
    if (auto* tool = findChild<CaptureTool*>(QString(), Qt::FindDirectChildrenOnly))
        return *tool;
    auto* tool = new CaptureTool(*this, m_uploads, {}, this);
    SnippingImageView* selection = tool->snipping().selectionView();
    if (screenshotImgView) {
        selection->setGeometry(screenshotImgView->geometry());
        const QVariant rect = screenshotImgView->property("selectedRect");
        if (rect.isValid())
            selection->setSelectedRect(rect.toRectF());
        delete screenshotImgView;
    }
    screenshotImgView = selection;
    delete snippingClickView;
    snippingClickView = tool->snipping().snippingBar();
    connect(&tool->stills(), &StillCaptureTool::stillSaved, this,
            [this](bool saved, const QString&) { screenshotSaved(saved); });
    connect(&tool->snipping(), &SnippingTool::snipSaved, this,
            [this](bool saved, const QString&) { screenshotSaved(saved); });
    return *tool;
}

namespace {
RecordingControl& recordingControl(CameraFullScreenVC& window)
{
    return *window.findChild<RecordingControl*>(QString(), Qt::FindDirectChildrenOnly);
}

ClassTimer& classTimerTool(CameraFullScreenVC& window)
{
    return *window.findChild<ClassTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

AnnotationTool& annotationTool(CameraFullScreenVC& window)
{
    if (auto* tool = window.findChild<AnnotationTool*>(QString(), Qt::FindDirectChildrenOnly))
        return *tool;
    return *new AnnotationTool(AnnotationSettings::shared(), Coordinator::shared(), &window);
}

// The settings popover, a child of the window made on first use; a change that restarts the live picture ends in
// the window's restart.
CameraSettingsTool& cameraSettingsTool(CameraFullScreenVC& window)
{
    if (auto* tool = window.findChild<CameraSettingsTool*>(QString(), Qt::FindDirectChildrenOnly))
        return *tool;
    auto* tool = new CameraSettingsTool(
        window, [](QWidget* parent) { return new RecordVC(std::make_shared<DesktopRecordingInputs>(), parent); }, &window);
    QObject::connect(tool, &CameraSettingsTool::liveRestartNeeded, &window,
                     [&window] { window.dismissFromSettingsView(); });
    return *tool;
}

VisionControl* madeVisionControl(CameraFullScreenVC& window)
{
    return window.findChild<VisionControl*>(QString(), Qt::FindDirectChildrenOnly);
}
}

VisionControl& CameraFullScreenVC::visionControl()
{
    if (VisionControl* control = madeVisionControl(*this))
        return *control;
    captureTool();
    const VisionPanel& panel = *m_visionPanel;
    CameraFullScreenVisionWindow::Views views{panel.visionClickView(), panel.visionScopeView(), panel.visionSheetView(),
                                              panel.visionSheetImgView(), panel.resolutionInfoView(),
                                              panel.correctionInfoView(),
                                              qobject_cast<SnippingImageView*>(screenshotImgView), toolbar,
                                              expandBtnView, panBtnView, profileBtn, closeBtn};
    return *new VisionControl(*this, std::make_unique<CameraFullScreenVisionWindow>(*this, m_visionPanel->state(), views), this);
}

RecordingControl& CameraFullScreenVC::makeRecordingTools()
{
    auto* upload = new CaptureUpload(*this, m_uploads, this);
    // Recording the screen asks nothing of the camera nodes: the desktop answers when the screen is opened.
    static ScreenRecordingAccess screenAccess;
    auto* recording = new RecordingControl(*this, *upload, desktopRecordingInputs(), screenAccess, *m_recordings, {},
                                           this);
    m_recording = recording;
    connect(recording, &RecordingControl::recordEnabledChanged, this, [this](bool enabled) { recordEnabled = enabled; });

    auto* timer = new ClassTimer(*this, std::make_shared<PurrSound>(), this);
    timer->setClassTimerView()->hide();
    return *recording;
}

void CameraFullScreenVC::captureWindowScreenshot()
{
    captureTool().stills().takeScreenshot();
}

void CameraFullScreenVC::screenshotSaved(bool saved)
{
    if (saved)
        isScreenCaptured = true;
    isScreenshotEnabled = false;
}

void CameraFullScreenVC::snippingAction()
{
    m_visionPanel->state().visionEnabled = false;
    captureTool().snipping().snippingAction();
    if (captureTool().snipping().isSnipping())
        keepControlsOverSelection();
}

void CameraFullScreenVC::keepControlsOverSelection()
{
    // Raised in their stacking order, so they keep it among themselves; the picture's container stays below.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        auto* view = qobject_cast<QWidget*>(child);
        if (view && !view->isWindow() && view != screenshotImgView && view != splitscreenContainer)
            view->raise();
    }
}

void CameraFullScreenVC::resetVisionSelection(bool flag)
{
    visionControl().resetVisionSelection(flag);
}

void CameraFullScreenVC::resetImageAction()
{
    if (panBtnView->isHidden())
        return;
    updateVisionButtonImages(QStringLiteral("ResetImage"));
    panBtnView->show();
    reloadToolbarItems();
    setToolbarItem(ToolbarItemList::aiFunction, false);
    showVisionScope(false);
}

// A vision control never made has no buttons to update and nothing to turn off: making it (its views and the
// capture tool) only for that held the main thread for a frame as the window closed.
void CameraFullScreenVC::updateVisionButtonImages(const QString& selected)
{
    if (VisionControl* control = madeVisionControl(*this))
        control->updateVisionButtonImages(selected);
}

void CameraFullScreenVC::setVisionEnabled(bool enabled)
{
    if (!enabled && !madeVisionControl(*this))
        return;
    visionControl().setVisionEnabled(enabled);
}

void CameraFullScreenVC::confirmLeavingVisionMode()
{
    visionControl().confirmLeavingVisionMode();
}

void CameraFullScreenVC::showAIErrorAlert()
{
    visionControl().showAIErrorAlert();
}

void CameraFullScreenVC::openSettingPopover(QWidget* sender)
{
    cameraSettingsTool(*this).show(sender);
}

void CameraFullScreenVC::showAnnotationPopover(const QString& tool, QWidget* anchor)
{
    annotationTool(*this).showAnnotationPopover(tool, anchor, this);
}

void CameraFullScreenVC::updateClassRoomTimer()
{
    classTimerTool(*this).updateClassRoomTimer();
}

void CameraFullScreenVC::layoutClassTimerViews()
{
    classTimerTool(*this).layoutClassTimerViews();
}

void CameraFullScreenVC::recorderAction()
{
    recordingControl(*this).recorderAction();
}

void CameraFullScreenVC::toggleRecordPanel()
{
    recordingControl(*this).toolbarRecordAction();
}
