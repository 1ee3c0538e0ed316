/*
 * Paints a thin bar along the middle of the slider with the style's knob on top, and stops mouse
 * and wheel events before QSlider sees them while interaction is off.
 */
#include "DisableSlider.h"

#include "DisableSliderCell.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {
constexpr double kBarThickness = 4;
}

DisableSlider::DisableSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
}

QRectF DisableSlider::barRect() const
{
    // The bar is centred across the slider: at a height of 20 it starts at (20 - 4) / 2 = 8.
    if (orientation() == Qt::Horizontal)
        return QRectF(0, (height() - kBarThickness) / 2, width(), kBarThickness);
    return QRectF((width() - kBarThickness) / 2, 0, kBarThickness, height());
}

bool DisableSlider::event(QEvent* event)
{
    if (!m_isUserInteractionEnabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            // Dropped: no drag, no value change, no action.
            event->accept();
            // Being accepted, the event does not go on to the parent widget either.
            return true;
        default:
            break;
        }
    }
    return QSlider::event(event);
}

void DisableSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DisableSliderCell::drawBarInside(painter, barRect(), *this);
    // The knob stays the style's own.
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Only the handle is asked for, so the style's groove does not cover the bar just drawn.
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
