#include "ImageHelpers.h"

#include "Singleton.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTransform>

QImage rotated(const QImage& source, double degrees)
{
    const int side = source.width();
    if (side <= 0)
        return {};
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect(0, 0, side, side);
    // The y axis points down here, so the angle is negated to keep counter-clockwise turns for positive angles.
    QTransform transform;
    transform.translate(rect.width() * 0.5, rect.height() * 0.5);
    transform.rotate(-degrees);
    transform.translate(-rect.width() * 0.5, -rect.height() * 0.5);
    painter.setTransform(transform);
    redrawImage(painter, source, rect);
    return result;
}

bool redrawImage(QPainter& painter, const QImage& image, const QRectF& rect)
{
    painter.drawImage(rect, image);
    return true;
}

bool pngWrite(const QImage& image, const QString& filePath, PngWriteOption option)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG") || png.isEmpty()) {
        VLOG_ERROR(QStringLiteral("Could not encode the image as PNG for %1").arg(filePath));
        return false;
    }
    QFile file(filePath);
    const QIODevice::OpenMode mode = option == PngWriteOption::withoutOverwriting
        ? QIODevice::WriteOnly | QIODevice::NewOnly
        : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file.open(mode) || file.write(png) != png.size() || !file.flush()) {
        VLOG_ERROR(QStringLiteral("Could not write %1: %2").arg(filePath, file.errorString()));
        if (file.isOpen()) {
            file.close();
            file.remove();
        }
        return false;
    }
    return true;
}
