// The focus panel: hand-offs to the focus tool.
#include "CameraFullScreenVC.h"

#include "cameracontrol/FocusControl.h"

// Forwards the window's focus actions unchanged to m_focus, which must exist before any of them
// runs, since none of them checks the pointer.
void CameraFullScreenVC::openFocusPanel()
{
    m_focus->openFocusPanel();
}

void CameraFullScreenVC::closeFocusPanel()
{
    m_focus->closeFocusPanel();
}

void CameraFullScreenVC::autoFocusSwitchBtnAction()
{
    m_focus->autoFocusSwitchBtnAction();
}

void CameraFullScreenVC::manualFocusSliderAction()
{
    m_focus->manualFocusSliderAction();
}

void CameraFullScreenVC::autoFocus()
{
    m_focus->autoFocus();
}
