#pragma once

#include "AlertDisplay.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

// A system alert panel in the house look: a white dialog with the style's badge, the headline in the brand's dark
// violet, the informative text in grey and a row of pill buttons, the first (the default, filled) on the right.
// It never runs a loop of its own: it is opened window-modal over its parent (application-modal without one) and
// finishes with the answer, 1000 for the first button, 1001 for the second and so on. Escape and the window's close
// button answer with the last button, which is the cancelling one of a panel with several.
class AlertDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 440;

    explicit AlertDialog(const AlertPanel& panel, QWidget* parent = nullptr);

    const AlertPanel& panel() const { return m_panel; }
    QLabel* badge() const { return m_badge; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* informativeLabel() const { return m_informativeLabel; }
    // In the panel's order: the first button is buttons().first().
    QList<QPushButton*> buttons() const { return m_buttons; }
    // The badge the style shows: "note" for the warning and informational styles, "critical" for the critical one.
    static QString badgeName(AlertStyle style);

    void reject() override;

private:
    AlertPanel m_panel;
    QLabel* m_badge;
    QLabel* m_messageLabel;
    QLabel* m_informativeLabel;
    QList<QPushButton*> m_buttons;
};
