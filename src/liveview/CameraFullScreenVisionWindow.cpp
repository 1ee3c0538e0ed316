/*
 * Lets the vision control work on the live window through the VisionWindow interface, keeping no
 * state of its own. The state getters and setters go straight to the shared VisionState, so a
 * value written here is at once what other holders of that object read. The view getters hand out
 * the pointers given at construction. The remaining calls either act on those widgets directly or
 * pass on to CameraFullScreenVC.
 */
#include "CameraFullScreenVisionWindow.h"

#include "CameraFullScreenVC.h"

#include "livehost/SnippingImageView.h"

#include <QLabel>
#include <QPushButton>

QString CameraFullScreenVisionWindow::visionType() const
{
    return m_state.visionType;
}

void CameraFullScreenVisionWindow::setVisionType(const QString& type)
{
    m_state.visionType = type;
}

bool CameraFullScreenVisionWindow::visionEnabled() const
{
    return m_state.visionEnabled;
}

void CameraFullScreenVisionWindow::setVisionEnabled(bool enabled)
{
    m_state.visionEnabled = enabled;
}

bool CameraFullScreenVisionWindow::isResetSnipping() const
{
    return m_state.isResetSnipping;
}

void CameraFullScreenVisionWindow::setResetSnipping(bool reset)
{
    m_state.isResetSnipping = reset;
}

bool CameraFullScreenVisionWindow::settingsSegue() const
{
    return m_state.settingsSegue;
}

void CameraFullScreenVisionWindow::setSettingsSegue(bool segue)
{
    m_state.settingsSegue = segue;
}

QWidget* CameraFullScreenVisionWindow::visionClickView()
{
    return m_views.visionClickView;
}

QWidget* CameraFullScreenVisionWindow::visionScopeView()
{
    return m_views.visionScopeView;
}

QWidget* CameraFullScreenVisionWindow::visionSheetView()
{
    return m_views.visionSheetView;
}

QLabel* CameraFullScreenVisionWindow::visionSheetImgView()
{
    return m_views.visionSheetImgView;
}

QWidget* CameraFullScreenVisionWindow::resolutionInfoView()
{
    return m_views.resolutionInfoView;
}

QWidget* CameraFullScreenVisionWindow::correctionInfoView()
{
    return m_views.correctionInfoView;
}

SnippingImageView* CameraFullScreenVisionWindow::selectionView()
{
    return m_views.selectionView;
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
    m_views.panBtnView->setHidden(hidden);
}

// Uses the same visibility flag as setSelectionControlsLocked(), so whichever is called last
// decides. After an unlock the layout takes back the room of a hidden toolbar.
void CameraFullScreenVisionWindow::setToolbarHidden(bool hidden)
{
    m_views.toolbar->setHidden(hidden);
}

// Locking disables the profile and close buttons but leaves them in view, while the toolbar and
// the expand button's view disappear. Unlocking shows both again, whatever their visibility was
// before the lock.
void CameraFullScreenVisionWindow::setSelectionControlsLocked(bool locked)
{
    m_views.profileBtn->setEnabled(!locked);
    m_views.closeBtn->setEnabled(!locked);
    // Their room stays while they are away, so the picture under the selection keeps its size and place.
    for (QWidget* control : {m_views.toolbar, m_views.expandBtnView}) {
        QSizePolicy policy = control->sizePolicy();
        // Retention is switched before the visibility changes, so on a lock the layout does not
        // meet a hidden control without reserved room. sizePolicy() returns a copy, so the change
        // counts once it is set back.
        policy.setRetainSizeWhenHidden(locked);
        control->setSizePolicy(policy);
        control->setHidden(locked);
    }
}

void CameraFullScreenVisionWindow::openSettingPopover()
{
    m_window.openSettingPopover(m_views.profileBtn);
}

void CameraFullScreenVisionWindow::clearAllAnnotations()
{
    m_window.popoverAnnotateClear(true);
}
