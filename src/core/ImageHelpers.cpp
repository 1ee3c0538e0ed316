#include "ImageHelpers.h"

#include "Singleton.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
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
    return imageWrite(image, filePath, "PNG", option);
}

bool imageWrite(const QImage& image, const QString& filePath, const char* format, PngWriteOption option)
{
    QByteArray encodedBytes;
    QBuffer buffer(&encodedBytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = qstricmp(format, "JPEG") == 0;
    // JPEG has no alpha: a picture with transparency is laid on white rather than on black.
    QImage encoded = image;
    if (jpeg && image.hasAlphaChannel()) {
        encoded = QImage(image.size(), QImage::Format_RGB32);
        encoded.fill(Qt::white);
        QPainter(&encoded).drawImage(0, 0, image);
    }
    if (image.isNull() || !encoded.save(&buffer, format, jpeg ? 92 : -1) || encodedBytes.isEmpty()) {
        VLOG_ERROR(QStringLiteral("Could not encode the image as %1 for %2").arg(QLatin1String(format), filePath));
        return false;
    }
    // The file appears under its name only once complete: readers (the library, uploads) never see a part of it.
    if (option == PngWriteOption::overwrite) {
        QSaveFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(encodedBytes) != encodedBytes.size() || !file.commit()) {
            VLOG_ERROR(QStringLiteral("Could not write %1: %2").arg(filePath, file.errorString()));
            return false;
        }
        return true;
    }
    const QFileInfo target(filePath);
    QTemporaryFile part(target.dir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!part.open() || part.write(encodedBytes) != encodedBytes.size() || !part.flush()) {
        VLOG_ERROR(QStringLiteral("Could not write %1: %2").arg(filePath, part.errorString()));
        return false;
    }
    // Renaming never replaces an existing file.
    if (!part.rename(filePath)) {
        VLOG_ERROR(QStringLiteral("Could not write %1: %2").arg(filePath, part.errorString()));
        return false;
    }
    part.setAutoRemove(false);
    return true;
}
