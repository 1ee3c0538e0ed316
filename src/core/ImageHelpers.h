#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// A square image as wide and high as the source is wide, with the source stretched over the square and turned by
// degrees about the centre; positive angles turn counter-clockwise on screen.
QImage rotated(const QImage& source, double degrees);

// Redraws image into rect, stretched; used where a capture is drawn again at a new size. Always succeeds.
bool redrawImage(QPainter& painter, const QImage& image, const QRectF& rect);

enum class PngWriteOption {
    overwrite,
    withoutOverwriting, // refuse to replace an existing file
};

// Writes image as a PNG file. False, with the reason logged, when the image cannot be encoded or the file cannot
// be written (including an existing file under withoutOverwriting).
bool pngWrite(const QImage& image, const QString& filePath, PngWriteOption option = PngWriteOption::overwrite);
// The same in the image format Qt names format ("PNG", "JPEG").
bool imageWrite(const QImage& image, const QString& filePath, const char* format,
                PngWriteOption option = PngWriteOption::overwrite);
