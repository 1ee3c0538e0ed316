#pragma once

#include "widgets/AlertDisplay.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <optional>

// Stands in for the system alert panels: records each panel and answers it. With scripted answers queued the
// panel is answered at once (by button index); otherwise it waits for answer(). Install with
// AlertDisplay::setShared(&fake) and uninstall in the test's tear-down.
class FakeAlertDisplay : public AlertDisplay {
public:
    struct Shown {
        AlertPanel panel;
        QPointer<QWidget> sheetWindow;
        bool asSheet = false;
    };

    QList<Shown> shown;

    // Button indexes (0 = first button) for the next panels, in order.
    void script(std::initializer_list<int> buttonIndexes) { m_script.insert(m_script.end(), buttonIndexes); }

    // Answers the oldest waiting panel with a button index.
    bool answer(int buttonIndex)
    {
        if (m_pending.empty())
            return false;
        auto done = std::move(m_pending.front());
        m_pending.pop_front();
        if (done)
            done(kFirstButtonReturn + buttonIndex);
        return true;
    }
    int pendingCount() const { return int(m_pending.size()); }

    void runModal(const AlertPanel& panel, std::function<void(int)> done) override
    {
        shown.append({panel, nullptr, false});
        respond(std::move(done));
    }
    void beginSheet(const AlertPanel& panel, QWidget* window, std::function<void(int)> done) override
    {
        shown.append({panel, window, true});
        respond(std::move(done));
    }

private:
    void respond(std::function<void(int)> done)
    {
        if (m_script.empty()) {
            m_pending.push_back(std::move(done));
            return;
        }
        const int index = m_script.front();
        m_script.pop_front();
        if (done)
            done(kFirstButtonReturn + index);
    }

    std::deque<int> m_script;
    std::deque<std::function<void(int)>> m_pending;
};
