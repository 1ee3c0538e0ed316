/*
 * Keeps the row's two line edits equal, so that whichever one shows, the masked field holds the
 * whole secret and text() need only read that one. Typing is copied across by
 * controlTextDidChange, while clearing, length, placeholder and read-only state are set on both
 * fields at once. The eye therefore only swaps visibility and never moves text.
 */
#include "APSecretRow.h"

#include "widgets/DialogLook.h"
#include "widgets/IconTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

APSecretRow::APSecretRow(const QString& caption, const QString& objectName, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* label = new QLabel(caption, this);
    DialogLook::applyCaption(label);
    layout->addWidget(label);
    m_secure = new QLineEdit(this);
    m_secure->setObjectName(objectName + QStringLiteral("Secure"));
    m_secure->setEchoMode(QLineEdit::Password);
    m_plain = new QLineEdit(this);
    m_plain->setObjectName(objectName + QStringLiteral("Plain"));
    m_plain->hide();
    for (QLineEdit* field : {m_secure, m_plain}) {
        DialogLook::applyField(field);
        layout->addWidget(field, 1);
        // textEdited fires for typing but not for setText, so the copy made into the other field
        // does not bounce back. For the same reason, a setText from outside on one field would not
        // reach the other.
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    }
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(objectName + QStringLiteral("ShowHide"));
    m_toggle->setIcon(IconTable::icon(QStringLiteral("HidePassword")));
    m_toggle->setAutoRaise(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setFixedSize(DialogLook::kFieldHeight, DialogLook::kFieldHeight);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    layout->addWidget(m_toggle);
    connect(m_toggle, &QToolButton::clicked, this, &APSecretRow::showHidePasscodeAction);
}

QString APSecretRow::text() const
{
    return m_secure->text();
}

void APSecretRow::clear()
{
    m_secure->clear();
    m_plain->clear();
}

void APSecretRow::setPlaceholderText(const QString& text)
{
    m_secure->setPlaceholderText(text);
    m_plain->setPlaceholderText(text);
}

void APSecretRow::setEditable(bool editable)
{
    m_secure->setReadOnly(!editable);
    m_plain->setReadOnly(!editable);
    m_toggle->setEnabled(editable);
}

void APSecretRow::setMaxLength(int length)
{
    // Both limits must match: with a shorter one on the masked field, the copy would be cut and
    // text() would return less than was typed.
    m_secure->setMaxLength(length);
    m_plain->setMaxLength(length);
}

bool APSecretRow::isPlainShown() const
{
    // isHidden looks at the field's own state, so the answer holds even while the panel around the
    // row is hidden.
    return !m_plain->isHidden();
}

void APSecretRow::showHidePasscodeAction()
{
    const bool showPlain = m_plain->isHidden();
    m_plain->setVisible(showPlain);
    m_secure->setVisible(!showPlain);
    m_toggle->setIcon(IconTable::icon(showPlain ? QStringLiteral("ShowPassword") : QStringLiteral("HidePassword")));
    (showPlain ? m_plain : m_secure)->setFocus();
}

void APSecretRow::controlTextDidChange(QLineEdit* edited)
{
    QLineEdit* other = edited == m_secure ? m_plain : m_secure;
    other->setText(edited->text());
}
