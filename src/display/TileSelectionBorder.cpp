/*
 * Strokes a rounded outline just inside the widget's edge while the selected flag is set, and
 * paints nothing otherwise. Changing the flag schedules the repaint.
 */
#include "TileSelectionBorder.h"

#include <QPainter>
#include <QPainterPath>

TileSelectionBorder::TileSelectionBorder(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QColor TileSelectionBorder::borderColor()
{
    return QColor::fromRgbF(0.0f, 0.83f, 0.65f, 1.0f);
}

void TileSelectionBorder::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TileSelectionBorder::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path moves in by half the width, 2.5, or the outer
    // half would be clipped.
    const qreal inset = kBorderWidth / 2.0;
    QPen pen(borderColor(), kBorderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
}
