/*
 * Splits, checks and converts text with free functions that keep no state of their own. Counting
 * and chunking both build on userCharacters(), so neither cuts a perceived character in two, while
 * the pattern checks and the hex conversion work on UTF-16 units.
 */
#include "StringHelpers.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

namespace {
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}
} // namespace

QStringList userCharacters(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes the piece begun at the one before: "e" with a combining accent, then
    // "x", has boundaries at 2 and 3 and gives two entries.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            characters.append(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

qsizetype userCharacterCount(const QString& text)
{
    return userCharacters(text).size();
}

bool hasNoMatch(const QString& text, const QString& pattern)
{
    if (text.isEmpty())
        return false;
    return !QRegularExpression(pattern).match(text).hasMatch();
}

// Searches for a character outside the allowed set, so finding none means that all are allowed.
bool isDigitsOnly(const QString& text)
{
    return hasNoMatch(text, QStringLiteral("[^0-9]"));
}

bool isAlphanumericOnly(const QString& text)
{
    return hasNoMatch(text, QStringLiteral("[^a-zA-Z0-9\\s]"));
}

QStringList chunked(const QString& text, qsizetype length)
{
    QStringList pieces;
    if (length < 1)
        return pieces;
    const QStringList characters = userCharacters(text);
    const qsizetype count = characters.size();
    for (qsizetype offset = 0; offset < count;) {
        // Written as a minimum of what is left, so a huge length can't overflow the sum.
        const qsizetype end = offset + std::min(length, count - offset);
        QString piece;
        for (qsizetype i = offset; i < end; ++i)
            piece += characters.at(i);
        if (!pieces.isEmpty() && end - offset < length)
            pieces.last() += piece;
        else
            pieces.append(piece);
        // Stop at the end instead of stepping past the largest offset.
        if (length > std::numeric_limits<qsizetype>::max() - offset)
            break;
        offset += length;
    }
    return pieces;
}

QString hexToBinaryGroups(const QString& text)
{
    QString bits;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        // Pairs stay at even offsets even after a skip: "0G1F" gives "00011111". The check is
        // needed because toUInt() would accept a pair such as "+5".
        if (!isHexDigit(text.at(i)) || !isHexDigit(text.at(i + 1)))
            continue;
        const uint byte = text.mid(i, 2).toUInt(nullptr, 16);
        // Padded to eight digits, so each byte keeps its leading zeros.
        bits += QStringLiteral("%1").arg(byte, 8, 2, QLatin1Char('0'));
    }
    return bits;
}

QString bundleName()
{
    return QCoreApplication::applicationName();
}
