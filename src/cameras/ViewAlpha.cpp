/*
 * Keeps a widget's alpha in a dynamic property, which alphaValue() reads back, and draws it
 * through an opacity effect.
 */
#include "ViewAlpha.h"

#include <QGraphicsOpacityEffect>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char kAlphaProperty[] = "velmoAlphaValue";
}

namespace ViewAlpha {

void setAlphaValue(QWidget* view, double alpha)
{
    view->setProperty(kAlphaProperty, alpha);
    if (alpha >= 1.0) {
        // At full opacity the effect is removed, which also deletes it; a later fade then creates
        // a new one.
        view->setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(view);
            view->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
    view->update();
}

double alphaValue(const QWidget* view)
{
    const QVariant alpha = view->property(kAlphaProperty);
    return alpha.isValid() ? alpha.toDouble() : 1.0;
}

} // namespace ViewAlpha
