/*
 * Backs a picture-sized image with a larger allocation that lives as long as its pixels are used.
 */
#include "ScalerImage.h"

QImage ScalerImage::withRoomForTheScaler(const QSize& size, QImage::Format format)
{
    constexpr int kSpareRows = 2;
    // The width rounds up to a multiple of sixteen: 641 becomes 656.
    auto* storage = new QImage((size.width() + 15) & ~15, size.height() + kSpareRows, format);
    if (storage->isNull()) {
        delete storage;
        return {};
    }
    return QImage(
        storage->bits(), size.width(), size.height(), storage->bytesPerLine(), format,
        [](void* storage) { delete static_cast<QImage*>(storage); }, storage);
}
