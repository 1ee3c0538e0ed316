#pragma once

#include <QColor>

// Told of each change made in the highlighter panel; the colour carries the highlighter's opacity. Optional.
class HighlighterVCDelegate {
public:
    virtual ~HighlighterVCDelegate() = default;
    virtual void updateHighlighterSize(double) {}
    virtual void updateHighlighterColor(const QColor&) {}
};
