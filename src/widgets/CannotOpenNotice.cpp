/*
 * Covers a sibling widget with a message, taking over the sibling's geometry when shown and again,
 * through an event filter, whenever the sibling moves or resizes.
 */
#include "CannotOpenNotice.h"

#include "WidgetStyle.h"

#include <QEvent>

// covered must not be null. Its parent becomes this label's parent, so both use the same
// coordinates and the geometry can be copied unchanged.
CannotOpenNotice::CannotOpenNotice(QWidget* covered)
    : QLabel(covered->parentWidget())
    , m_covered(covered)
{
    setObjectName(QStringLiteral("cannotOpenNotice"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFont(WidgetStyle::font(15, QFont::DemiBold));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QLabel#cannotOpenNotice { background: #f4f4f6; color: %1; padding: 40px; }")
                      .arg(WidgetStyle::navyColor().name()));
    hide();
    covered->installEventFilter(this);
}

QString CannotOpenNotice::message(const QString& fileName)
{
    return tr("\u201c%1\u201d cannot be opened.").arg(fileName) + u'\n'
        + tr("The file may be damaged, or it is not a kind of file Velmo can show.");
}

void CannotOpenNotice::showFor(const QString& fileName)
{
    showMessage(message(fileName));
}

void CannotOpenNotice::showMessage(const QString& text)
{
    setText(text);
    setGeometry(m_covered->geometry());
    show();
    // Siblings stacked above would otherwise hide the notice.
    raise();
}

bool CannotOpenNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_covered && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setGeometry(m_covered->geometry());
    // The event is passed on, so covered still handles its own move or resize.
    return QLabel::eventFilter(watched, event);
}
