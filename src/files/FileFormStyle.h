#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The look the file forms share: white ground, brand-coloured titles, fields with a brand underline and pill
// buttons, all from the style presets.
namespace FileFormStyle {
constexpr int kButtonHeight = 34;

// White ground for a form and Open Sans for everything in it.
void styleForm(QWidget* form);
QLabel* titleLabel(const QString& text, QWidget* parent);
// A name field underlined in the brand colour.
void styleNameField(QLineEdit* field);
QPushButton* primaryButton(const QString& text, QWidget* parent);
QPushButton* outlineButton(const QString& text, QWidget* parent);
// The style sheet of a row button in a menu-like list: icon and text, brand tint on hover.
QString menuRowSheet();
}
