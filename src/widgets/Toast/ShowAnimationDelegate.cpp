/*
 * Lifts a faded-in view to opacity 1.0, since the fade itself ends at 0.8.
 */
#include "ShowAnimationDelegate.h"

#include <QGraphicsOpacityEffect>

void ShowAnimationDelegate::animationDidStop()
{
    if (!m_view)
        return;
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_view->graphicsEffect()))
        effect->setOpacity(1.0);
}
