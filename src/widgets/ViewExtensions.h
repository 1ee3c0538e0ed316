#pragma once

#include <QImage>

class QWidget;

// Fades the view from opacity 0.8 to 0 over one second and removes it at the end.
void fadeOut(QWidget* view);

// The pixels of the primary screen under the view's area, measured from the application's first window: the
// band as high as the view along the bottom of that window, as wide as the window. An empty image when there is
// no screen, no window or nothing captured.
QImage screenshot(QWidget* view);
