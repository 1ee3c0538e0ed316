#pragma once

#include <QString>
#include <QtGlobal>

// The pan pad follows the picture as drawn: a pad direction becomes the camera direction for the tile's quarter
// turns (any integer; reduced modulo 4). Directions are "Left", "Right", "Up", "Down"; any other text is returned
// as it is.
namespace PanMapping {
int quarterTurns(qint64 rotate);
QString cameraDirection(const QString& control, qint64 rotate);
}
