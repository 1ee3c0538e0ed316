/*
 * Turns text into printable 6-bit characters and back, using tables built anew for each call.
 * Encoding splits each UTF-16 unit into low and high byte and cuts three bytes into four values;
 * decoding reverses both steps. A shorter last group is written without padding, so its length
 * alone tells the decoder how many bytes remain.
 */
#include "UUEncodeLogic.h"

#include "core/Singleton.h"

#include <QByteArray>

#include <array>

namespace {
// Values 0 to 63 start out as the characters 0x20 to 0x5F. That range has no lower-case letters,
// so the substitutes cannot collide with it. ASCII characters outside the alphabet keep the value
// 0 and decode like 'g'.
struct CodecTables {
    std::array<char, 64> toChar{};
    std::array<quint8, 256> toValue{};

    CodecTables()
    {
        for (int v = 0; v < 64; ++v) {
            toChar[v] = char(0x20 + v);
            toValue[0x20 + v] = quint8(v);
        }
        // The field separator, the space and XML's markup characters are swapped for lower-case letters.
        substitute(':', 'a');
        substitute('\'', 'b');
        substitute('"', 'c');
        substitute('&', 'd');
        substitute('<', 'e');
        substitute('>', 'f');
        substitute(' ', 'g');
    }

    void substitute(char base, char letter)
    {
        // The value stays and only its character changes: ':' is 0x3A, value 26, so 26 is written
        // as 'a' and 'a' reads back as 26.
        const quint8 value = quint8(base - 0x20);
        toChar[value] = letter;
        toValue[quint8(base)] = 0;
        toValue[quint8(letter)] = value;
    }
};
}

QString UUEncodeLogic::encodeString(const QString& text) const
{
    const CodecTables tables;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        // Low byte first: "A" becomes 41 00, whose values 16, 16 and 0 are written as "00g".
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }

    QByteArray out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto at = [&bytes](qsizetype i) { return quint8(bytes[i]); };
    qsizetype i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        out.append(tables.toChar[at(i) >> 2]);
        out.append(tables.toChar[((at(i) & 0x03) << 4) | (at(i + 1) >> 4)]);
        out.append(tables.toChar[((at(i + 1) & 0x0F) << 2) | (at(i + 2) >> 6)]);
        out.append(tables.toChar[at(i + 2) & 0x3F]);
    }
    const qsizetype rest = bytes.size() - i;
    // One byte left needs two characters and two bytes need three; the unused low bits of the last
    // value are zero.
    if (rest == 1) {
        out.append(tables.toChar[at(i) >> 2]);
        out.append(tables.toChar[(at(i) & 0x03) << 4]);
    } else if (rest == 2) {
        out.append(tables.toChar[at(i) >> 2]);
        out.append(tables.toChar[((at(i) & 0x03) << 4) | (at(i + 1) >> 4)]);
        out.append(tables.toChar[(at(i + 1) & 0x0F) << 2]);
    }
    const QString encoded = QString::fromLatin1(out);
    VLOG_INFO(QStringLiteral("~~~~~~~~~~~~~myStringsubbuff%1    Encoded %1").arg(encoded));
    return encoded;
}

QString UUEncodeLogic::decodeString(const QString& encoded) const
{
    // A single leftover character holds six bits, less than a byte, so the encoder never produces
    // such a length.
    if (encoded.isEmpty() || encoded.size() % 4 == 1)
        return {};
    const CodecTables tables;
    QByteArray values;
    values.reserve(encoded.size());
    for (QChar c : encoded) {
        if (c.unicode() > 0x7F)
            return {};
        values.append(char(tables.toValue[c.unicode()]));
    }

    QByteArray bytes;
    bytes.reserve(encoded.size() / 4 * 3 + 2);
    const auto v = [&values](qsizetype i) { return quint8(values[i]); };
    qsizetype i = 0;
    for (; i + 3 < values.size(); i += 4) {
        bytes.append(char((v(i) << 2) | (v(i + 1) >> 4)));
        bytes.append(char(((v(i + 1) << 4) | (v(i + 2) >> 2)) & 0xFF));
        bytes.append(char(((v(i + 2) << 6) | v(i + 3)) & 0xFF));
    }
    const qsizetype rest = values.size() - i;
    // Two leftover characters give one byte and three give two: "00g" yields 41 00, which is "A"
    // again.
    if (rest >= 2)
        bytes.append(char((v(i) << 2) | (v(i + 1) >> 4)));
    if (rest == 3)
        bytes.append(char(((v(i + 1) << 4) | (v(i + 2) >> 2)) & 0xFF));

    QString text;
    text.reserve((bytes.size() + 1) / 2);
    for (qsizetype k = 0; k < bytes.size(); k += 2) {
        const quint8 low = quint8(bytes[k]);
        // An odd number of bytes leaves the last unit without a high byte, which is then taken as
        // zero.
        const quint8 high = k + 1 < bytes.size() ? quint8(bytes[k + 1]) : 0;
        text.append(QChar(char16_t(low | (high << 8))));
    }
    return text;
}
