#pragma once

#include "ValidationError.h"

#include <QString>

class QLabel;

// The rules every account form shares. Lengths count user-perceived characters. Main thread only.
namespace AccountValidation {

inline constexpr int kNameMaxLength = 50;
inline constexpr int kPasswordMinLength = 6;

// Each gives the text back, or throws ValidationError.
QString validateName(const QString& name);
QString validatePassword(const QString& password);
QString validateEmail(const QString& email);

// Any syntactically valid address (a dot-separated local part, a host of two or more labels).
bool isValidEmail(const QString& email);

// The password pattern over the whole text (every character from the allowed set).
bool isValidPassword(const QString& password);

// Number of user-perceived characters.
int characterCount(const QString& text);

// Toggles "Show" / "Hide" and gives the new text.
QString showHidePasswordLabel(QLabel* label);

// Each shows only the messages of its own field, localized; other messages leave the label as it was.
void nameErrorMessage(const QString& message, QLabel* label);
void passwordErrorMessage(const QString& message, QLabel* label);
void emailErrorMessage(const QString& message, QLabel* label);
// Logs the message as an error; "Register Success" empties the label, anything else is shown as it is.
QString loginErrorMessage(const QString& message, QLabel* label);

} // namespace AccountValidation
