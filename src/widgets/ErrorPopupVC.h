#pragma once

#include "CoverOverlay.h"

#include <QPointer>

class ErrorPopupVCDelegate;
class InterfaceFlags;
class QLabel;
class QPushButton;
class QToolButton;

// The popup shown when the user opens a USB camera that is no longer attached: a dimmed window with an error
// box, a try button (wired by the presenter) and a close button that hands control back through the delegate.
class ErrorPopupVC : public CoverOverlay {
    Q_OBJECT
public:
    // flags: its popup flag is cleared when the popup closes.
    explicit ErrorPopupVC(InterfaceFlags& flags, QWidget* parent = nullptr);

    ErrorPopupVCDelegate* delegate = nullptr;

    void closeBtnAction();

    QPushButton* tryBtn() const { return m_tryBtn; }
    QWidget* errorView() const { return m_errorView; }
    QToolButton* closeBtn() const { return m_closeBtn; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    InterfaceFlags& m_flags;
    QWidget* m_errorView;
    QToolButton* m_closeBtn;
    QLabel* m_iconLabel;
    QLabel* m_titleLabel;
    QLabel* m_messageLabel;
    QPushButton* m_tryBtn;
    bool m_closed = false;
};
