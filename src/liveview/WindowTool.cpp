/*
 * Puts a tool away by running the callback it was built with; without one, putting away does
 * nothing.
 */
#include "WindowTool.h"

#include <utility>

WindowTool::WindowTool(LiveToolHost& host, int tag, QList<int> putsAway, std::function<void()> putAway)
    : LiveTool(host)
    , m_tag(tag)
    , m_putsAway(std::move(putsAway))
    , m_putAway(std::move(putAway))
{
}

void WindowTool::putAway()
{
    if (m_putAway)
        m_putAway();
}
