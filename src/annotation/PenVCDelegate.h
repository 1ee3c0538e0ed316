#pragma once

#include <QColor>

// Told of each change made in the pen panel. Optional.
class PenVCDelegate {
public:
    virtual ~PenVCDelegate() = default;
    virtual void updatePenSize(double) {}
    virtual void updatePenColor(const QColor&) {}
};
