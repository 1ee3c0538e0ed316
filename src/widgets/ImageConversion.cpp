/*
 * Hands back the pixels as ARGB32 whatever the pixmap's depth, so callers meet one layout.
 */
#include "ImageConversion.h"

std::optional<QImage> ciImage(const QPixmap& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage bitmap = image.toImage();
    if (bitmap.isNull())
        return std::nullopt;
    return bitmap.convertToFormat(QImage::Format_ARGB32);
}
