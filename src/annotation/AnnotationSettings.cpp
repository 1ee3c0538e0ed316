/*
 * Maps colour indexes to the pen and highlighter colours and holds the run's one settings object,
 * created on the first call of shared().
 */
#include "AnnotationSettings.h"

QColor AnnotationSettings::penColor(int index)
{
    return highlighterColor(index, 1.0);
}

QColor AnnotationSettings::highlighterColor(int index, double alpha)
{
    switch (index) {
    case 1:
        return QColor::fromRgbF(0, 0, 1, float(alpha));
    case 2:
        return QColor::fromRgbF(0, 1, 0, float(alpha));
    case 3:
        return QColor::fromRgbF(1, 1, 0, float(alpha));
    case 5:
        return QColor::fromRgbF(0, 0, 0, float(alpha));
    case 6:
        return QColor::fromRgbF(1, 1, 1, float(alpha));
    // Index 4, the default of both tools, lands here with out-of-range values such as 0 or 7, so
    // both start red.
    default:
        return QColor::fromRgbF(1, 0, 0, float(alpha));
    }
}

AnnotationSettings& AnnotationSettings::shared()
{
    static AnnotationSettings settings;
    return settings;
}
