/*
 * Keeps a masked and a plain line edit in step and shows one of them at a time. User typing in
 * either field is cut to the limit, copied to the other field and then announced by edited; toggle
 * only changes which field is visible. Copying hangs on textEdited alone, so text set by code is
 * not mirrored.
 */
#include "PasswordPair.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "AccountValidation.h"
#include "widgets/DialogLook.h"

PasswordPair::PasswordPair(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_secure = new QLineEdit(this);
    m_secure->setEchoMode(QLineEdit::Password);
    m_plain = new QLineEdit(this);
    // Both fields get the same stretch, and since a hidden widget takes no room in the layout, the
    // visible one fills the whole place.
    for (QLineEdit* field : {m_secure, m_plain}) {
        field->setPlaceholderText(placeholder);
        DialogLook::applyField(field);
        layout->addWidget(field, 1);
        // textEdited is emitted for user edits but not for setText, so the cut and the copy below
        // do not run this handler again.
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            // Cut before the copy, so both fields hold what the user sees.
            if (m_maxCharacters > 0 && AccountValidation::characterCount(field->text()) > m_maxCharacters) {
                QString text = field->text();
                text.chop(1);
                field->setText(text);
            }
            // The copy comes before the signal, because a listener that calls text() reads the
            // plain field even when the user typed in the masked one.
            mirror(field);
            emit edited(field);
        });
    }
    m_plain->hide();
    m_eye = new QToolButton(this);
    m_eye->setObjectName(QStringLiteral("passwordShowBtn"));
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIcon(QIcon::fromTheme(QStringLiteral("view-visible")));
    m_label = new QLabel(tr("Show"), this);
    m_label->setObjectName(QStringLiteral("passwordShowHideLabel"));
    m_label->setStyleSheet(QStringLiteral("color: #3c268c;"));
    // The label is part of the toggle, so it works where the theme has no eye icon.
    m_label->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so its mouse releases are caught in eventFilter.
    m_label->installEventFilter(this);
    layout->addWidget(m_eye);
    layout->addWidget(m_label);
    connect(m_eye, &QToolButton::clicked, this, &PasswordPair::toggle);
}

bool PasswordPair::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease) {
        toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PasswordPair::plainShown() const
{
    return !m_plain->isHidden();
}

QString PasswordPair::text() const
{
    return m_plain->text();
}

void PasswordPair::clear()
{
    // Each field is cleared by itself, as clear() does not emit textEdited; for the same reason
    // edited is not emitted.
    m_plain->clear();
    m_secure->clear();
}

void PasswordPair::setEditable(bool editable)
{
    m_plain->setReadOnly(!editable);
    m_secure->setReadOnly(!editable);
}

void PasswordPair::toggle()
{
    AccountValidation::showHidePasswordLabel(m_label);
    // Read before either field changes, as it decides everything below. At first it is true: the
    // masked field hides, the plain one shows, the icon becomes view-hidden and the plain field
    // gets the focus.
    const bool plainWasHidden = m_plain->isHidden();
    m_secure->setHidden(plainWasHidden);
    m_plain->setHidden(!plainWasHidden);
    m_eye->setIcon(QIcon::fromTheme(plainWasHidden ? QStringLiteral("view-hidden") : QStringLiteral("view-visible")));
    (plainWasHidden ? m_plain : m_secure)->setFocus();
}

void PasswordPair::mirror(QLineEdit* from)
{
    QLineEdit* other = from == m_plain ? m_secure : m_plain;
    // Equal text is left alone, since setText would move the cursor to the end and clear the undo
    // history.
    if (other->text() != from->text())
        other->setText(from->text());
}
