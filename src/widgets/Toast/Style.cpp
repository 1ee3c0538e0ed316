/*
 * Derives the message font from messageFontSize(), cut to a whole number, so overriding the size
 * changes the font.
 */
#include "Style.h"

#include "widgets/WidgetStyle.h"

QFont Style::messageFont() const
{
    return WidgetStyle::font(int(messageFontSize()));
}
