#pragma once

#include <QImage>
#include <QPixmap>

#include <optional>

// A screen image as a bitmap for image processing; none when the image has no bitmap.
std::optional<QImage> ciImage(const QPixmap& image);
