/*
 * Runs the stored action when the left button is released inside the widget, so dragging off
 * before letting go cancels the click. An empty action is skipped.
 */
#include "PillButton.h"

#include <QMouseEvent>

PillButton::PillButton(QWidget* parent, const char* name, const QString& identifier, std::function<void()> action)
    : QWidget(parent)
    , m_action(std::move(action))
{
    setObjectName(QLatin1String(name));
    setProperty("identifier", identifier);
    setAttribute(Qt::WA_StyledBackground, true);
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(40, 40);
}

void PillButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}
