#pragma once

#include <QImage>

// The pixel formats tiles draw without converting. Measured with the raster painter on 1080p pictures scaled into
// a tile: RGB888 costs about three times as much per draw because every paint converts it first; RGB32 and
// premultiplied ARGB32 are drawn directly. Opaque pictures (camera streams, movies, most photos) use RGB32;
// pictures with transparency keep it premultiplied.
inline constexpr QImage::Format kTilePictureFormat = QImage::Format_RGB32;

inline bool isTilePictureFormat(QImage::Format format)
{
    return format == kTilePictureFormat || format == QImage::Format_ARGB32_Premultiplied;
}

// The picture in a format tiles draw as it is: the same image when it already is, one conversion otherwise.
inline QImage toTilePictureFormat(const QImage& image)
{
    if (image.isNull() || isTilePictureFormat(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : kTilePictureFormat);
}
