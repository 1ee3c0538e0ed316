#pragma once

#include "CoverOverlay.h"

class AlertMessageViewControllerDelegate;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QToolButton;

// The custom alert: a light dimming cover over a window with a white rounded box holding a headline, a message,
// an accept button and, for two-button alerts, a cancel button. It dismisses itself after a button press.
class AlertMessageViewController : public CoverOverlay {
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 440;

    explicit AlertMessageViewController(QWidget* parent = nullptr);

    // Set before present(); present() applies them as the view loads.
    QString messageText;
    QString informative;
    QString acceptTitle;
    QString cancelTitle;
    AlertMessageViewControllerDelegate* delegate = nullptr;

    // Shows the alert over host: fades in over durationSeconds while its box slides down into place.
    void present(QWidget* host, double durationSeconds);

    QWidget* backgroundView() const { return m_backgroundView; }
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* informativeLabel() const { return m_informativeLabel; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void doneBtnIBAction();
    void cancelBtnIBAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void viewDidLoad();
    void dismiss();

    QWidget* m_backgroundView;
    QToolButton* m_closeButton;
    QLabel* m_messageLabel;
    QLabel* m_informativeLabel;
    QPushButton* m_acceptButton;
    QPushButton* m_cancelButton;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    bool m_dismissed = false;
};
