/*
 * Passes enter and leave events to one stored callback, after the base class has handled them.
 * Until installHoverArea supplies a callback, or when it supplies an empty one, nothing is
 * reported.
 */
#include "MouseoverHover.h"

MouseoverHover::MouseoverHover(QWidget* parent) : QWidget(parent)
{
}

void MouseoverHover::installHoverArea(std::function<void(bool)> mouseover)
{
    m_mouseover = std::move(mouseover);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void MouseoverHover::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (m_mouseover)
        m_mouseover(true);
}

void MouseoverHover::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (m_mouseover)
        m_mouseover(false);
}
