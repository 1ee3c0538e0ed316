#pragma once

#include <QImage>
#include <QSize>

// The image a live player's scaler writes a converted picture into. swscale's vector code for unscaled conversions
// works in whole vectors of eight pixels: it writes past a row's end and past the last row, and it leaves a row's
// last pixels unconverted when its stride has no room for the whole last vector. The image's rows are therefore
// padded to sixteen pixels, and spare rows follow the last one; the image itself is the picture's size.
class ScalerImage {
public:
    // A null image when the memory cannot be had.
    static QImage withRoomForTheScaler(const QSize& size, QImage::Format format);
};
