/*
 * Hands each call from the camera connection, the camera buttons and the tiles straight to the
 * window, with the same arguments, on the calling thread and before returning. It queues and
 * filters nothing and keeps no state but the window reference, which must outlive it.
 */
#include "WindowCameraRelay.h"

#include "CameraFullScreenVC.h"

WindowCameraRelay::WindowCameraRelay(CameraFullScreenVC& window)
    : m_window(window)
{
}

void WindowCameraRelay::updateCameraStatusWithStatus(bool status, const QString& ipAddress)
{
    m_window.updateCameraStatusWithStatus(status, ipAddress);
}

void WindowCameraRelay::updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo)
{
    m_window.updateCameraSettingsWithCommandInfo(commandInfo);
}

void WindowCameraRelay::updateFreezeState(bool isFrozen)
{
    m_window.updateFreezeState(isFrozen);
}

void WindowCameraRelay::takeScreenshot()
{
    m_window.takeScreenshot();
}

void WindowCameraRelay::recorderAction()
{
    m_window.recorderAction();
}

void WindowCameraRelay::selectSplitView(const QString& uniqueID)
{
    m_window.selectSplitView(uniqueID);
}

void WindowCameraRelay::showAIErrorAlert()
{
    m_window.showAIErrorAlert();
}
