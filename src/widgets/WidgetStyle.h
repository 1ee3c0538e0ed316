#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

// The look shared by the widgets: the brand colours, the font the screens name and the style sheet pieces of the
// buttons and boxes, kept in one place.
namespace WidgetStyle {
// Primary colour (60, 38, 140).
QColor primaryColor();
// Deep navy of the toasts and the popup borders (12, 0, 51).
QColor navyColor();
// Soft blue-grey of outlines (173, 189, 204).
QColor outlineColor();
// Open Sans at a pixel size; weight as QFont::Weight.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);

// A filled pill button in the primary colour.
QString primaryPillButtonSheet(int height);
// A white pill button with an outline.
QString outlinePillButtonSheet(int height);
// A flat icon-only button.
QString flatIconButtonSheet();

// Gives a word-wrapped label the height its text needs at width. A label inside a box of fixed width does not get
// it from a nested layout by itself, and its last line would be cut.
void fitWrappedLabel(QLabel* label, int width);

// A name from a user or a peer (a file, a Drive folder, a network) as a tool tip: shown as it is, never read as
// markup. A text that does not look like markup is returned unchanged; an empty one stays empty (no tool tip).
QString plainToolTip(const QString& text);
}
