/*
 * Converts command codes between numbers, the text of parsed replies and the word inside a
 * packet's hex text.
 */
#include "CamCommandCode.h"

namespace CamCommandCode {
namespace {
// Header and checksum words precede the code.
constexpr int kCodeOffsetHexChars = 16;
}

QString replyText(quint32 code)
{
    return QString::number(code, 16);
}

QSet<QString> replyTexts(std::initializer_list<quint32> codes)
{
    QSet<QString> texts;
    for (quint32 code : codes)
        texts.insert(replyText(code));
    return texts;
}

std::optional<quint32> ofPacketHex(const QString& packetHex)
{
    // Sixteen characters are two four-byte words, so the text needs at least 24 to hold the code.
    if (packetHex.size() < kCodeOffsetHexChars + 8)
        return std::nullopt;
    const QString word = packetHex.mid(kCodeOffsetHexChars, 8);
    bool ok = false;
    // Wire order is least significant byte first.
    const quint32 swapped = word.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Reverses the four bytes: "15000080" is read as 0x15000080 and returned as 0x80000015.
    return (swapped >> 24) | ((swapped >> 8) & 0xFF00u) | ((swapped << 8) & 0xFF0000u) | (swapped << 24);
}

} // namespace CamCommandCode
