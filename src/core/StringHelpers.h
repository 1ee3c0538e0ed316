#pragma once

#include <QString>
#include <QStringList>

// The text as the characters a user perceives (grapheme clusters), so an accented letter or an emoji counts once.
QStringList userCharacters(const QString& text);
qsizetype userCharacterCount(const QString& text);

// False for empty text; otherwise true when a search for pattern anywhere in the text finds nothing.
bool hasNoMatch(const QString& text, const QString& pattern);
// Non-empty and only the ASCII digits.
bool isDigitsOnly(const QString& text);
// Non-empty and only ASCII letters, digits and white space.
bool isAlphanumericOnly(const QString& text);

// Pieces of `length` characters from the start; a shorter remainder joins the last whole piece ("abcdefg" by 3
// gives "abc", "defg"). Empty text, or a length below 1, gives no pieces.
QStringList chunked(const QString& text, qsizetype length);

// Each pair of hexadecimal digits as eight base-2 digits, joined ("0AFF" gives "0000101011111111"). A pair that is
// not two hex digits is skipped, and so is a lone digit at the end of odd-length text.
QString hexToBinaryGroups(const QString& text);

// The application's name, or "" when none is set.
QString bundleName();
