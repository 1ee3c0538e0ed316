/*
 * Collects name and handler pairs through on(), then registers or removes the whole set for one
 * screen.
 */
#include "ScreenObservers.h"

ScreenObservers::ScreenObservers(const QObject* screen)
    : m_screen(screen)
{
}

ScreenObservers& ScreenObservers::on(const QString& name, NotificationCenter::Handler handler)
{
    m_handlers.append({name, std::move(handler)});
    return *this;
}

void ScreenObservers::observe()
{
    // A second observe() without a forget() between would register every handler twice.
    if (m_observing)
        return;
    m_observing = true;
    for (const auto& [name, handler] : m_handlers)
        NotificationCenter::shared().addObserver(name, m_screen, handler);
}

void ScreenObservers::forget()
{
    m_observing = false;
    for (const auto& entry : m_handlers)
        NotificationCenter::shared().removeObserver(m_screen, entry.first);
}
