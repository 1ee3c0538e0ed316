/*
 * Gives a popover a coloured backdrop through a helper object that is the popover's own child,
 * found again by its object name. The colour can be set before the first opening; the event filter
 * attaches the view on the first Show event and refits it on later resizes. Until then the helper
 * owns the view, afterwards the popover does.
 */
#include "PopoverBackground.h"

#include <QEvent>
#include <QWidget>

namespace {
const char* const kBackgroundKey = "backgroundKey";
constexpr int kInset = 1;
}

PopoverBackground::PopoverBackground(QWidget* popover)
    : QObject(popover), m_popover(popover), m_backgroundView(new QWidget())
{
    setObjectName(QLatin1String(kBackgroundKey));
    m_backgroundView->setObjectName(QLatin1String(kBackgroundKey));
    m_backgroundView->setAttribute(Qt::WA_StyledBackground);
    popover->installEventFilter(this);
}

PopoverBackground::~PopoverBackground()
{
    // Once attached, the view is deleted by the popover as its child.
    if (m_backgroundView && !m_backgroundView->parentWidget())
        delete m_backgroundView;
}

PopoverBackground* PopoverBackground::of(QWidget* popover)
{
    if (!popover)
        return nullptr;
    if (auto* existing = popover->findChild<PopoverBackground*>(QLatin1String(kBackgroundKey), Qt::FindDirectChildrenOnly))
        return existing;
    return new PopoverBackground(popover);
}

void PopoverBackground::setBackgroundColor(QWidget* popover, std::optional<QColor> color)
{
    PopoverBackground* background = of(popover);
    if (!background)
        return;
    // HexArgb keeps the alpha: red at alpha 128 becomes #80ff0000.
    background->m_backgroundView->setStyleSheet(
        color ? QStringLiteral("background: %1;").arg(color->name(QColor::HexArgb)) : QString());
}

bool PopoverBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popover) {
        if (event->type() == QEvent::Show)
            popoverWillOpen();
        else if (event->type() == QEvent::Resize && m_backgroundView->parentWidget() == m_popover)
            m_backgroundView->setGeometry(m_popover->rect().adjusted(kInset, kInset, -kInset, -kInset));
    }
    return QObject::eventFilter(watched, event);
}

void PopoverBackground::popoverWillOpen()
{
    if (!m_popover || m_backgroundView->parentWidget())
        return;
    m_backgroundView->setParent(m_popover);
    // A 200 by 100 popover gives the view 198 by 98 at (1, 1).
    m_backgroundView->setGeometry(m_popover->rect().adjusted(kInset, kInset, -kInset, -kInset));
    // A new child is stacked on top, so without this the view would cover the popover's content.
    m_backgroundView->lower();
    m_backgroundView->show();
}
