// The annotation panel's buttons, handed to the annotation tool.
#include "CameraFullScreenVC.h"

#include "annotation/AnnotationPanel.h"

void CameraFullScreenVC::annotateBtnsAction(const QString& identifier, QWidget* sender)
{
    m_annotation->annotateBtnsAction(identifier, sender);
}

void CameraFullScreenVC::popoverAnnotateClear(bool confirmed)
{
    m_annotation->popoverAnnotateClear(confirmed);
}
