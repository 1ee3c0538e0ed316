#pragma once

#include <QImage>

class QWidget;

// The display's pixels over the view's area, as the screen shows them (overlays and windows above included);
// a null image when the view has no window or screen, or the desktop refuses the capture.
QImage viewScreenshot(const QWidget* view);
