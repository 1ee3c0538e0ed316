/*
 * Supplies default measures and a text colour, while subclasses must give the background colour
 * and the fade times.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSizeF>

// The values a toast and the activity overlay are drawn with.
class Style {
public:
    virtual ~Style() = default;
    virtual QPointF textOrigin() const { return {10, 5}; }
    // Counted on both sides: with the toast's extra 10, a text 100 wide gets a bubble 130 wide.
    virtual double horizontalInset() const { return 10; }
    virtual double verticalInset() const { return 5; }
    // An upper limit: the toast uses at most half its bubble's shorter side.
    virtual double cornerRadius() const { return 22; }
    virtual double messageFontSize() const { return 20; }
    virtual QFont messageFont() const;
    virtual QColor backgroundColor() const = 0;
    virtual QColor textColor() const { return Qt::white; }
    virtual QSizeF activitySize() const { return {100, 100}; }
    virtual double fadeInOutDuration() const = 0;
    virtual double fadeInOutDelay() const = 0;
};
