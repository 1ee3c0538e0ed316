/*
 * Keeps the overlay as large as its parent through an event filter on that parent, which moves to
 * the new one whenever the parent changes.
 */
#include "CoverOverlay.h"

#include <QEvent>

CoverOverlay::CoverOverlay(QWidget* parent) : QWidget(parent)
{
    // A ParentChange sent during the base constructor cannot reach this class's event(), so the
    // first parent is hooked up here, without a call to movedToParent().
    followParent();
}

void CoverOverlay::presentOver(QWidget* host)
{
    setParent(host);
    if (host)
        setGeometry(host->rect());
    raise();
    show();
}

void CoverOverlay::removeAndDelete()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

bool CoverOverlay::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        followParent();
        if (parentWidget())
            movedToParent();
    }
    return QWidget::event(event);
}

bool CoverOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        setGeometry(m_watched->rect());
    return QWidget::eventFilter(watched, event);
}

void CoverOverlay::followParent()
{
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = parentWidget();
    if (m_watched) {
        m_watched->installEventFilter(this);
        setGeometry(m_watched->rect());
    }
}
