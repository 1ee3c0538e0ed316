#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// One password typed in two fields at one place: the masked field (shown at first) and the plain one. The field
// the user types in copies its text into the hidden one, so both hold the same text; the eye button and the
// "Show"/"Hide" label beside it swap them.
class PasswordPair : public QWidget {
    Q_OBJECT
public:
    explicit PasswordPair(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* plainField() const { return m_plain; }
    QLineEdit* secureField() const { return m_secure; }
    QLabel* showHideLabel() const { return m_label; }
    QToolButton* eyeButton() const { return m_eye; }
    bool plainShown() const;
    // The text the screens act on: the plain field's.
    QString text() const;
    void clear();
    // Makes both fields editable or read only.
    void setEditable(bool editable);
    // Swaps the two fields and toggles the label.
    void toggle();
    // A typed character beyond maxCharacters is removed again (0: no limit).
    void setMaxCharacters(int maxCharacters) { m_maxCharacters = maxCharacters; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user changed the text of one of the fields (after the copy into the other).
    void edited(QLineEdit* field);

private:
    void mirror(QLineEdit* from);

    QLineEdit* m_plain = nullptr;
    QLineEdit* m_secure = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_eye = nullptr;
    int m_maxCharacters = 0;
};
