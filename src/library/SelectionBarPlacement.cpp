/*
 * Moves one shared bar between windows and keeps it at the bottom of its screen. place() reparents
 * the bar to the screen's window, watches that window and sets the geometry; each resize of the
 * window runs place() again until remove() stops the watching and detaches the bar.
 */
#include "SelectionBarPlacement.h"

#include "core/MainThread.h"
#include "store/GlobalObjects.h"
#include "widgets/BottomBarView.h"

#include <QEvent>

SelectionBarPlacement::SelectionBarPlacement(QWidget* screen)
    : QObject(screen)
    , m_screen(screen)
{
}

SelectionBarPlacement::~SelectionBarPlacement()
{
    watch(nullptr);
}

QWidget* SelectionBarPlacement::sharedBar(GlobalObjects& shared)
{
    if (!shared.bottombarSharedView) {
        auto* bar = new BottomBarView;
        bar->setAttribute(Qt::WA_StyledBackground, true);
        bar->setStyleSheet(QStringLiteral("BottomBarView { background: #e0e0e0; }"));
        bar->hide();
        shared.bottombarSharedView = bar;
    }
    return qobject_cast<QWidget*>(shared.bottombarSharedView.data());
}

void SelectionBarPlacement::watch(QWidget* window)
{
    // The filter sits on one window at a time, so it is taken off the old window before the new
    // one gets it.
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void SelectionBarPlacement::place(QWidget* bar)
{
    QWidget* content = m_screen ? m_screen->window() : nullptr;
    if (!bar || !content || content == bar)
        return;
    m_bar = bar;
    if (bar->parentWidget() != content)
        bar->setParent(content);
    watch(content);
    // The screen may not fill its window, so its bottom edge is mapped to window coordinates. A
    // screen 600 high that starts at y 40 ends at 640, which puts the 65-high bar at y 575.
    const int bottom = m_screen->mapTo(content, QPoint(0, m_screen->height())).y();
    bar->setGeometry(0, bottom - kHeight, content->width(), kHeight);
    bar->raise();
    bar->show();
}

void SelectionBarPlacement::remove(QWidget* bar)
{
    watch(nullptr);
    m_bar = nullptr;
    if (bar && bar->parentWidget()) {
        bar->hide();
        // Without a parent, the shared bar is not destroyed along with the window it was last
        // shown in.
        bar->setParent(nullptr);
    }
}

bool SelectionBarPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize && m_bar && m_bar->isVisible())
        onMain(this, [this] { place(m_bar); });
    return QObject::eventFilter(watched, event);
}
