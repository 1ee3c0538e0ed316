#pragma once

#include <QImage>
#include <QString>

// Pictures made on the spot for tests and screenshot programs, so that nothing is read from outside the checkout:
// a sky-to-ground gradient with a few coloured shapes and a caption, different for each seed.
namespace TestPictures {
QImage scene(const QSize& size, int seed, const QString& caption = {});
// Writes scene(size, seed, caption) to path (format from the suffix); false when it cannot be written.
bool write(const QString& path, const QSize& size, int seed, const QString& caption = {});
}
