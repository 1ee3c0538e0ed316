/*
 * Creates one modifiable style on first use, so a changed setting reaches fades started later.
 */
#include "IndicatorStyle.h"

IndicatorStyle& defaultIndicatorStyle()
{
    static IndicatorStyle style(0.3, 0, QColor::fromRgbF(0, 0, 0, 0.8f));
    return style;
}
