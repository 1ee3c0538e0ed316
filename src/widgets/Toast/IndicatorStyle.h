#pragma once

#include "Style.h"

// The activity overlay's style: the fade timing and the colour are settable.
class IndicatorStyle : public Style {
public:
    IndicatorStyle(double fadeInOutDuration, double fadeInOutDelay, const QColor& backgroundColor)
        : m_fadeInOutDuration(fadeInOutDuration), m_fadeInOutDelay(fadeInOutDelay), m_backgroundColor(backgroundColor)
    {
    }

    double fadeInOutDuration() const override { return m_fadeInOutDuration; }
    double fadeInOutDelay() const override { return m_fadeInOutDelay; }
    QColor backgroundColor() const override { return m_backgroundColor; }
    void setFadeInOutDuration(double seconds) { m_fadeInOutDuration = seconds; }
    void setFadeInOutDelay(double seconds) { m_fadeInOutDelay = seconds; }
    void setBackgroundColor(const QColor& color) { m_backgroundColor = color; }

private:
    double m_fadeInOutDuration;
    double m_fadeInOutDelay;
    QColor m_backgroundColor;
};

// The process-wide style of the activity overlay: 0.3 s fades, no delay, black at alpha 0.8.
IndicatorStyle& defaultIndicatorStyle();
