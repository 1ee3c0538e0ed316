#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

// A picture whose corners carry colour marks, so a test can tell where each corner went: red top-left, green
// top-right, blue bottom-left, on grey. Marks are a tenth of the smaller side (at least one pixel).
namespace MarkedImage {
inline const QColor kTopLeft = Qt::red;
inline const QColor kTopRight = Qt::green;
inline const QColor kBottomLeft = Qt::blue;
inline const QColor kGround = QColor(128, 128, 128);

inline QImage make(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kGround);
    const int mark = std::max(1, std::min(width, height) / 10);
    QPainter painter(&image);
    painter.fillRect(0, 0, mark, mark, kTopLeft);
    painter.fillRect(width - mark, 0, mark, mark, kTopRight);
    painter.fillRect(0, height - mark, mark, mark, kBottomLeft);
    painter.end();
    return image.convertToFormat(format);
}

// The colour near a corner of the given rectangle of image, one pixel inside.
enum class Corner { topLeft, topRight, bottomLeft, bottomRight };
inline QColor near(const QImage& image, Corner corner, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    const int x = corner == Corner::topLeft || corner == Corner::bottomLeft ? area.left() + 1 : area.right() - 1;
    const int y = corner == Corner::topLeft || corner == Corner::topRight ? area.top() + 1 : area.bottom() - 1;
    return image.pixelColor(x, y);
}

inline bool close(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}
}
