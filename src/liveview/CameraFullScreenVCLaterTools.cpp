// Entry points of the tools whose code arrives later: capture and snipping, recording, annotation popovers,
// document vision, camera settings and the class timer. Each tells the user the tool is not there yet.
#include "CameraFullScreenVC.h"

#include "ToolbarItemList.h"

#include "core/Singleton.h"

void CameraFullScreenVC::captureWindowScreenshot()
{
    unavailable(tr("Screenshot"));
    // No still is written: the camera button may ask again.
    screenshotSaved(false);
}

void CameraFullScreenVC::screenshotSaved(bool saved)
{
    if (saved)
        isScreenCaptured = true;
    isScreenshotEnabled = false;
}

void CameraFullScreenVC::snippingAction()
{
    unavailable(tr("Snipping"));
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
