#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

// One annotation stroke: its width and colour are fixed when it begins; its points are the pointer positions in
// the order recorded, in the drawing view's coordinates.
struct Line {
    float strokeWidth = 1.0f;
    QColor color;
    QList<QPointF> points;
};
