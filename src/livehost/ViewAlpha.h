#pragma once

class QWidget;

// The alpha of a view inside the window. A child widget ignores its window opacity, so the alpha is an opacity
// effect on the view; 1.0 when it has none.
namespace ViewAlpha {
void set(QWidget* view, double alpha);
double of(const QWidget* view);
}
