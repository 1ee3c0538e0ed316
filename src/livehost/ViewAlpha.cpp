/*
 * Keeps a view's alpha in one QGraphicsOpacityEffect, which the first set creates and later sets
 * reuse, so the reader needs no record beside the view; a null view reads as opaque.
 */
#include "ViewAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace ViewAlpha {

void set(QWidget* view, double alpha)
{
    if (!view)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

double of(const QWidget* view)
{
    const auto* effect = view ? qobject_cast<const QGraphicsOpacityEffect*>(view->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

} // namespace ViewAlpha
