#pragma once

class QVBoxLayout;
class QWidget;
class QString;

// The sign-in screens' look: a white screen with one centred card holding the form.
namespace AccountCard {
// Styles screen (its object name must be set), centres a card in it and gives the card's form layout; the card
// is the layout's parent widget.
QVBoxLayout* makeForm(QWidget* screen, const QString& cardName);
}
