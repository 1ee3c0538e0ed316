// Entry points of the tools hosted by the window: capture and snipping hand off to the capture tool; recording,
// annotation popovers, document vision, camera settings and the class timer tell the user they are not there yet.
#include "CameraFullScreenVC.h"

#include "ToolbarItemList.h"

#include "capture/CaptureTool.h"
#include "capture/SnippingImageView.h"
#include "core/Singleton.h"

namespace {
// The capture tool, a child of the window made on first use; its selection view and bar take the places the
// window's layout keeps for them.
CaptureTool& captureTool(CameraFullScreenVC& window)
{
    if (auto* tool = window.findChild<CaptureTool*>(QString(), Qt::FindDirectChildrenOnly))
        return *tool;
    auto* tool = new CaptureTool(window, {}, &window);
    SnippingImageView* selection = tool->snipping().selectionView();
    if (window.screenshotImgView) {
        selection->setGeometry(window.screenshotImgView->geometry());
        const QVariant rect = window.screenshotImgView->property("selectedRect");
        if (rect.isValid())
            selection->setSelectedRect(rect.toRectF());
        delete window.screenshotImgView;
    }
    window.screenshotImgView = selection;
    delete window.snippingClickView;
    window.snippingClickView = tool->snipping().snippingBar();
    QObject::connect(&tool->stills(), &StillCaptureTool::stillSaved, &window,
                     [&window](bool saved, const QString&) { window.screenshotSaved(saved); });
    QObject::connect(&tool->snipping(), &SnippingTool::snipSaved, &window,
                     [&window](bool saved, const QString&) { window.screenshotSaved(saved); });
    return *tool;
}
}

void CameraFullScreenVC::captureWindowScreenshot()
{
    captureTool(*this).stills().takeScreenshot();
}

void CameraFullScreenVC::screenshotSaved(bool saved)
{
    if (saved)
        isScreenCaptured = true;
    isScreenshotEnabled = false;
}

void CameraFullScreenVC::snippingAction()
{
    visionEnabled = false;
    captureTool(*this).snipping().snippingAction();
}

void CameraFullScreenVC::resetVisionSelection(bool)
{
    unavailable(tr("AI function"));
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

void CameraFullScreenVC::updateVisionButtonImages(const QString&)
{
}

void CameraFullScreenVC::setVisionEnabled(bool enabled)
{
    if (enabled)
        unavailable(tr("AI function"));
    visionEnabled = false;
}

void CameraFullScreenVC::confirmLeavingVisionMode()
{
    settingsSegue = false;
    unavailable(tr("AI function"));
}

void CameraFullScreenVC::showCameraSettings(QWidget*)
{
    unavailable(tr("Camera settings"));
}

void CameraFullScreenVC::showAnnotationPopover(const QString& tool, QWidget*)
{
    unavailable(tool == QLatin1String("pen") ? tr("The pen") : tr("The highlighter"));
}

void CameraFullScreenVC::updateClassRoomTimer()
{
}

void CameraFullScreenVC::layoutClassTimerViews()
{
}

void CameraFullScreenVC::recorderAction()
{
    unavailable(tr("Recording"));
}
