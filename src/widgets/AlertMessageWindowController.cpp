/*
 * Relays the alert's answer outwards: it is the content view's delegate, passes each answer to its
 * own delegate if one is set, and then closes. Closing deletes the window, but only later from the
 * event loop, so the content view's handler can still finish.
 */
#include "AlertMessageWindowController.h"

#include "AlertMessageViewController.h"
#include "AlertMessageWindowControllerDelegate.h"

#include <QMouseEvent>

AlertMessageWindowController::AlertMessageWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_content(nullptr)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(AlertMessageViewController::kBoxWidth + 80, 320);
    m_content = new AlertMessageViewController(this);
    m_content->delegate = this;
}

void AlertMessageWindowController::acceptBtnTapped()
{
    if (delegate)
        delegate->acceptBtnTapped();
    close();
}

void AlertMessageWindowController::cancelBtnTapped()
{
    if (delegate)
        delegate->cancelBtnTapped();
    close();
}

void AlertMessageWindowController::mousePressEvent(QMouseEvent* event)
{
    // A press at (300, 200) on a window at (250, 150) stores (50, 50); moving to (310, 205) then
    // puts the window at (260, 155).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void AlertMessageWindowController::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}
