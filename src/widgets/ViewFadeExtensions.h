#pragma once

class QWidget;
class IndicatorStyle;

// Fades the view from opacity 0.8 to 0 over one second (ease-out) and then removes it from its container and
// deletes it. Main thread only. A toast is faded out this way.
void fadeOutAndRemove(QWidget* view);
// The toast's name for the same fade.
void fadeOutToast(QWidget* view);

// Covers view with a grey activity overlay that fades in with the default indicator style.
void showActivityOverlay(QWidget* view);
// Fades out and removes the activity overlay of view; nothing when it shows none.
void hideActivityOverlay(QWidget* view);
// Opacity 0 to 0.8 after the style's delay over its duration, linear; the view then stands opaque.
void fadeInActivity(QWidget* view, const IndicatorStyle& style);
// Opacity 0.8 to 0 over the style's duration, ease-out, then removal.
void fadeOutActivity(QWidget* view, const IndicatorStyle& style);
