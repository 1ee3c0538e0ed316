#pragma once

#include "AlertMessageViewControllerDelegate.h"

#include <QPoint>
#include <QWidget>

class AlertMessageViewController;
class AlertMessageWindowControllerDelegate;

// A free-standing window for the custom alert: above normal windows, transparent round the box, dragged by its
// background. It relays the alert's answer to its own delegate and then closes.
class AlertMessageWindowController : public QWidget, public AlertMessageViewControllerDelegate {
    Q_OBJECT
public:
    explicit AlertMessageWindowController(QWidget* parent = nullptr);

    AlertMessageWindowControllerDelegate* delegate = nullptr;
    AlertMessageViewController* contentViewController() const { return m_content; }

    void acceptBtnTapped() override;
    void cancelBtnTapped() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    AlertMessageViewController* m_content;
    QPoint m_dragOffset;
};
