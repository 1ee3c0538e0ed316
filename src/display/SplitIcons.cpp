/*
 * Gives the theme's icon for a name when there is one, and otherwise paints a round mark in a
 * square pixmap, with a filled centre for three known "on" names and an empty ring for any other
 * name.
 */
#include "SplitIcons.h"

#include "widgets/IconTable.h"

#include <QPainter>

namespace SplitIcons {

QPixmap pixmap(const QString& imageName, int size)
{
    const QIcon icon = IconTable::icon(imageName);
    if (!icon.isNull())
        return icon.pixmap(size, size);
    const bool on = imageName == QLatin1String("Radio - On") || imageName == QLatin1String("splitIcon")
        || imageName == QLatin1String("camera_select");
    QPixmap result(size, size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = on ? QColor(78, 56, 155) : QColor(175, 191, 205);
    painter.setPen(QPen(accent, 2));
    painter.setBrush(Qt::white);
    // The inset leaves room for the 2-pixel pen: at size 18 the ring spans 1.5 to 16.5.
    const QRectF ring(1.5, 1.5, size - 3.0, size - 3.0);
    painter.drawEllipse(ring);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        // At size 18 each side moves in 3.96, leaving a dot about 7 wide.
        painter.drawEllipse(ring.adjusted(size * 0.22, size * 0.22, -size * 0.22, -size * 0.22));
    }
    return result;
}

} // namespace SplitIcons
