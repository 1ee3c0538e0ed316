#pragma once

#include "livehost/LiveTool.h"

#include <functional>

// A tool whose views the live window still carries (the vision sheet, the annotation panel, the snipping selection,
// the split-screen panel, the pan pads), or a toolbar action without a panel (freeze, still, rotate): its tag, the
// tools choosing it puts away, and how it is put away.
class WindowTool : public LiveTool {
public:
    WindowTool(LiveToolHost& host, int tag, QList<int> putsAway, std::function<void()> putAway = {});

    int toolbarTag() const override { return m_tag; }
    QList<int> putsAway() const override { return m_putsAway; }
    void putAway() override;

private:
    int m_tag;
    QList<int> m_putsAway;
    std::function<void()> m_putAway;
};
