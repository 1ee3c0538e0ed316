#include "HideAnimationDelegate.h"

void HideAnimationDelegate::animationDidStop()
{
    QPointer<QWidget> view = m_view;
    m_view = nullptr;
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}
