#include "DisableScrollView.h"

#include <QCoreApplication>
#include <QWheelEvent>

DisableScrollView::DisableScrollView(QWidget* parent) : QScrollArea(parent)
{
}

void DisableScrollView::wheelEvent(QWheelEvent* event)
{
    if (m_isEnabled) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Hand the wheel to the enclosing views, nearest first, until one scrolls. Done here rather than by ignoring
    // the event, because Qt carries only spontaneous wheel events up the parents.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        QWheelEvent forwarded(ancestor->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                              event->phase(), event->inverted(), event->source(), event->pointingDevice());
        forwarded.ignore();
        QCoreApplication::sendEvent(ancestor, &forwarded);
        if (forwarded.isAccepted() || ancestor->isWindow())
            break;
    }
    event->accept();
}
