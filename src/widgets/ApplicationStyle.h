#pragma once

#include <QColor>
#include <QString>

class QApplication;

// The house look of the common controls, for the whole application at once: drop-down lists (and the lists they
// open), sliders, scroll bars and check boxes, in the style presets' colours. Installed on the application at
// start-up; a screen styles only what is its own.
namespace ApplicationStyle {

QString styleSheet();
// The empty and the filled part of a slider's bar, for the sliders that draw their own.
QColor sliderTrackColour();
QColor sliderFillColour();
// Adds the house look to the application's style sheet (once).
void install(QApplication& application);

} // namespace ApplicationStyle
