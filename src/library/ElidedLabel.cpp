/*
 * Paints the text on one line, vertically centred, cutting out its middle when it is too wide.
 */
#include "ElidedLabel.h"

#include <QPainter>

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = contentsRect();
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}
