/*
 * Draws a ring and an arc whose angle a timer advances; the timer runs only between show and hide
 * events, so a hidden indicator causes no repaints.
 */
#include "CircularProgressView.h"

#include "WidgetStyle.h"
#include "core/Timing.h"

#include <QPainter>

#include <algorithm>

CircularProgressView::CircularProgressView(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(Timing::ms(0.016));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // At 6 degrees every 0.016 s a turn takes 60 ticks, about 0.96 s. The modulo keeps the
        // angle within 0 to 359.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void CircularProgressView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void CircularProgressView::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void CircularProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double pen = std::max(3.0, side / 10.0);
    // A stroke is centred on its outline, so the ring is inset by half the pen. At 48 px the pen
    // is 4.8, the inset 2.4 and the ring 43.2 across.
    const QRectF ring((width() - side) / 2 + pen / 2, (height() - side) / 2 + pen / 2, side - pen, side - pen);
    QColor track = WidgetStyle::primaryColor();
    track.setAlphaF(0.15f);
    painter.setPen(QPen(track, pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(WidgetStyle::primaryColor(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles counter-clockwise in sixteenths of a degree; a negative span runs clockwise.
    painter.drawArc(ring, (90 - m_angle) * 16, -100 * 16);
}
