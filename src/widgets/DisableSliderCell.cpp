#include "DisableSliderCell.h"

#include "ApplicationStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QSlider>

#include <algorithm>

double DisableSliderCell::filledWidth(const QSlider& slider)
{
    const int range = slider.maximum() - slider.minimum();
    // An empty range has no fraction; it draws as empty rather than dividing by zero.
    if (range <= 0)
        return 0;
    const double fraction = double(slider.value() - slider.minimum()) / range;
    return std::max(0.0, (slider.width() - 5) * fraction);
}

void DisableSliderCell::drawBarInside(QPainter& painter, const QRectF& barRect, const QSlider& slider)
{
    const double radius = barRect.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(barRect, radius, radius);
    // The platform's grey track and accent fill are the house's.
    painter.fillPath(track, ApplicationStyle::sliderTrackColour());
    const double filled = filledWidth(slider);
    if (filled > 0) {
        QPainterPath progress;
        progress.addRoundedRect(QRectF(barRect.x(), barRect.y(), filled, barRect.height()), radius, radius);
        painter.fillPath(progress, slider.isEnabled() ? ApplicationStyle::sliderFillColour()
                                                      : QColor(0xc9, 0xc5, 0xd8));
    }
    painter.restore();
}
