#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The images the camera grid, its cards and its filter popover use by name. Theme icons where the freedesktop
// set has one; the stars and radio marks are drawn here so that their state reads the same in every theme.
namespace GridIcons {
QIcon icon(const QString& imageName);
// A drawn five-pointed star, filled or outlined, in colour.
QIcon star(bool filled, const QColor& colour);
}
