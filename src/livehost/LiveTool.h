#pragma once

#include <QList>

class LiveToolHost;
class QWidget;

// One tool the live window hosts. It is attached to the window's host interface when it is made and reaches the
// window only through it; it answers to a toolbar item (its tag), may show a panel over that item, says which
// other tools choosing its item puts away, and reacts to being put away and to the window closing. The window keeps
// its tools in one list and runs through it, knowing none of them by its kind. Main thread only.
class LiveTool {
public:
    explicit LiveTool(LiveToolHost& host) : m_host(host) {}
    virtual ~LiveTool();
    LiveTool(const LiveTool&) = delete;
    LiveTool& operator=(const LiveTool&) = delete;

    // The toolbar item the tool answers to (a ToolbarTag); kNoToolbarItem for a tool without one, which every
    // toolbar item puts away.
    virtual int toolbarTag() const = 0;
    // The panel the tool shows over its toolbar item; null when it has none.
    virtual QWidget* panel() const { return nullptr; }
    // The tags of the tools that choosing this tool's item puts away.
    virtual QList<int> putsAway() const { return {}; }
    // Another item was chosen and puts this tool away: its panel closes, what must stay (a running clock) stays.
    virtual void putAway() {}
    // The window is closing: the tool stops its work.
    virtual void windowClosing() {}

protected:
    LiveToolHost& host() const { return m_host; }

private:
    LiveToolHost& m_host;
};
