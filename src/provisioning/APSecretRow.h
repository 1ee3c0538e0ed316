#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

// A caption and a secret typed twice over: a masked field and a plain one holding the same text, only one of them
// visible, and an eye that swaps them. Every edit of the visible field is copied into the hidden one.
class APSecretRow : public QFrame {
    Q_OBJECT
public:
    APSecretRow(const QString& caption, const QString& objectName, QWidget* parent = nullptr);

    QLineEdit* secureField() const { return m_secure; }
    QLineEdit* plainField() const { return m_plain; }
    QToolButton* showHideButton() const { return m_toggle; }

    QString text() const;
    void clear();
    void setPlaceholderText(const QString& text);
    void setEditable(bool editable);
    void setMaxLength(int length);
    bool isPlainShown() const;

    void showHidePasscodeAction();

private:
    void controlTextDidChange(QLineEdit* edited);

    QLineEdit* m_secure = nullptr;
    QLineEdit* m_plain = nullptr;
    QToolButton* m_toggle = nullptr;
};
