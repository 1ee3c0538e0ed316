#pragma once

#include <QString>

class QWidget;

// Where the account screens lead: the home window ("HomeView"), the home window with the first-run tour over it
// ("DidEviTour") or the sign-in screen ("LogIn"), put in place as the content of from's main window.
namespace AccountSegue {
void perform(QWidget* from, const QString& identifier);
// Puts screen in place of from as its main window's content (or as a window of its own when from has none).
void replaceContent(QWidget* from, QWidget* screen);
} // namespace AccountSegue
