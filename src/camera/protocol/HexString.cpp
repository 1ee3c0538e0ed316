/*
 * Converts packet bytes to hex text and back, the way back reading each pair through
 * hexDigitValue().
 */
#include "HexString.h"

int hexDigitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString hexString(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex());
}

QByteArray hexToBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigitValue(text.at(i));
        const int lo = hexDigitValue(text.at(i + 1));
        // A bad pair leaves no gap: "12zz34" gives the two bytes 0x12 and 0x34.
        if (hi < 0 || lo < 0)
            continue;
        out.append(char((hi << 4) | lo));
    }
    return out;
}
