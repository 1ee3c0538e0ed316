#pragma once

#include <QRectF>

class QPainter;
class QSlider;

// The bar of a disable slider: a grey rounded track with the filled part in blue up to the value.
class DisableSliderCell {
public:
    // The width of the filled part: (control width − 5) × the value's fraction of the range; 0 for an empty range.
    static double filledWidth(const QSlider& slider);
    static void drawBarInside(QPainter& painter, const QRectF& barRect, const QSlider& slider);
};
