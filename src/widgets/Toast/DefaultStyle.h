#pragma once

#include "Style.h"

// The toast's style: every value a constant.
class DefaultStyle : public Style {
public:
    QColor backgroundColor() const override { return QColor(12, 0, 51); }
    double fadeInOutDuration() const override { return 1; }
    double fadeInOutDelay() const override { return 1; }
};
