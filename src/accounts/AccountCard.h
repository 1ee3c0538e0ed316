#pragma once

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class QString;

// The sign-in screens' look: a white screen with one centred card holding the form.
namespace AccountCard {
// Styles screen (its object name must be set), centres a card in it and gives the card's form layout; the card
// is the layout's parent widget.
QVBoxLayout* makeForm(QWidget* screen, const QString& cardName);
// A title in the card's title look, added to the form.
QLabel* addTitle(QVBoxLayout* form, const QString& text);
// A text field in the card's field look, named and with its placeholder, added to the form.
QLineEdit* addField(QVBoxLayout* form, const QString& objectName, const QString& placeholder);
}
