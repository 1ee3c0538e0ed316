#pragma once

class QWidget;

// A view's opacity ("alpha"): 1 draws it as it is, lower values fade it and its children.
namespace ViewAlpha {
void setAlphaValue(QWidget* view, double alpha);
double alphaValue(const QWidget* view);
}
