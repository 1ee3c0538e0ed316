#include "HideAnimationDelegate.h"

#include "core/MainThread.h"

void HideAnimationDelegate::animationDidStop()
{
    QPointer<QWidget> view = m_view;
    m_view = nullptr;
    if (!view)
        return;
    // The animation also stops while its view is being destroyed (its opacity effect goes first); the removal
    // therefore waits for the event loop, by which time such a view is gone and nothing is left to do.
    onMain([view] {
        if (!view)
            return;
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    });
}
