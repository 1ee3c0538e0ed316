#include "CameraFullScreenVisionWindow.h"

#include "CameraFullScreenVC.h"

#include "capture/SnippingImageView.h"

#include <QLabel>
#include <QPushButton>

QString CameraFullScreenVisionWindow::visionType() const
{
    return m_window.visionType;
}

void CameraFullScreenVisionWindow::setVisionType(const QString& type)
{
    m_window.visionType = type;
}

bool CameraFullScreenVisionWindow::visionEnabled() const
{
    return m_window.visionEnabled;
}

void CameraFullScreenVisionWindow::setVisionEnabled(bool enabled)
{
    m_window.visionEnabled = enabled;
}

bool CameraFullScreenVisionWindow::isResetSnipping() const
{
    return m_window.isResetSnipping;
}

void CameraFullScreenVisionWindow::setResetSnipping(bool reset)
{
    m_window.isResetSnipping = reset;
}

bool CameraFullScreenVisionWindow::settingsSegue() const
{
    return m_window.settingsSegue;
}

void CameraFullScreenVisionWindow::setSettingsSegue(bool segue)
{
    m_window.settingsSegue = segue;
}

QWidget* CameraFullScreenVisionWindow::visionClickView()
{
    return m_window.visionClickView;
}

QWidget* CameraFullScreenVisionWindow::visionScopeView()
{
    return m_window.visionScopeView;
}

QWidget* CameraFullScreenVisionWindow::visionSheetView()
{
    return m_window.visionSheetView;
}

QLabel* CameraFullScreenVisionWindow::visionSheetImgView()
{
    return m_window.visionSheetImgView;
}

QWidget* CameraFullScreenVisionWindow::resolutionInfoView()
{
    return m_window.resolutionInfoView;
}

QWidget* CameraFullScreenVisionWindow::correctionInfoView()
{
    return m_window.correctionInfoView;
}

SnippingImageView* CameraFullScreenVisionWindow::selectionView()
{
    return qobject_cast<SnippingImageView*>(m_window.screenshotImgView);
}

void CameraFullScreenVisionWindow::dispatchAIFunctionItem()
{
    // Any sender but a toolbar cell counts as the AI-function item.
    m_window.toolbarItemAction(nullptr);
}

void CameraFullScreenVisionWindow::showVisionScope(bool show)
{
    m_window.showVisionScope(show);
}

void CameraFullScreenVisionWindow::setVisionSheetHidden(bool hidden)
{
    m_window.setVisionSheetHidden(hidden);
}

void CameraFullScreenVisionWindow::resetSelectRect()
{
    m_window.resetSelectRect();
}

void CameraFullScreenVisionWindow::resetVisionState()
{
    m_window.resetVisionState();
}

void CameraFullScreenVisionWindow::setToolbarItemsCovered(bool covered)
{
    if (covered)
        m_window.loadToolbarItems();
    else
        m_window.reloadToolbarItems();
}

void CameraFullScreenVisionWindow::setPanButtonHidden(bool hidden)
{
    m_window.panBtnView->setHidden(hidden);
}

void CameraFullScreenVisionWindow::setToolbarHidden(bool hidden)
{
    m_window.toolbar->setHidden(hidden);
}

void CameraFullScreenVisionWindow::setSelectionControlsLocked(bool locked)
{
    m_window.profileBtn->setEnabled(!locked);
    m_window.closeBtn->setEnabled(!locked);
    // Their room stays while they are away, so the picture under the selection keeps its size and place.
    for (QWidget* control : {m_window.toolbar, m_window.expandBtnView}) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(locked);
        control->setSizePolicy(policy);
        control->setHidden(locked);
    }
}

void CameraFullScreenVisionWindow::openSettingPopover()
{
    m_window.openSettingPopover(m_window.profileBtn);
}

void CameraFullScreenVisionWindow::clearAllAnnotations()
{
    if (m_window.drawingView)
        m_window.drawingView->clearLines();
}
