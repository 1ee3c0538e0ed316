/*
 * Turns command words and hex text into framed packets. build() writes command, flag, size and
 * data as one hex body, fromHexBody() sums that body and wraps it, and dataFromHexString() turns
 * each part into bytes. The body's words are in wire order, so the checksum swaps each to numeric
 * order before adding and swaps the sum back.
 */
#include "CamPacket.h"

#include "HexString.h"

namespace CamPacket {
namespace {
quint32 wordFromHex(const QString& hexWord)
{
    // A word that is not hex counts as 0 in the checksum.
    bool ok = false;
    const quint32 v = hexWord.toUInt(&ok, 16);
    return ok ? v : 0;
}
}

QByteArray bytesFromWords(const CommandWords& words)
{
    QByteArray out;
    out.reserve(words.size() * 4);
    for (quint32 w : words) {
        out.append(char(w & 0xFF));
        out.append(char((w >> 8) & 0xFF));
        out.append(char((w >> 16) & 0xFF));
        out.append(char((w >> 24) & 0xFF));
    }
    return out;
}

QByteArray bigEndianBytes(const CommandWords& words)
{
    QByteArray out;
    out.reserve(words.size() * 4);
    for (quint32 word : words) {
        out.append(char(word >> 24));
        out.append(char(word >> 16));
        out.append(char(word >> 8));
        out.append(char(word));
    }
    return out;
}

QString hexWord(quint32 value)
{
    return hexString(bytesFromWords({value})).toUpper();
}

QString swapWordBytes(const QString& word)
{
    return word.mid(6, 2) + word.mid(4, 2) + word.mid(2, 2) + word.mid(0, 2);
}

QByteArray dataFromHexString(const QString& hexText)
{
    QString text = hexText;
    if (text.size() % 2 != 0)
        text.prepend(QLatin1Char('0'));
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigitValue(text.at(i));
        // A bad first digit still yields a byte, so later bytes keep their offsets.
        if (hi < 0) {
            out.append('\0');
            continue;
        }
        const int lo = hexDigitValue(text.at(i + 1));
        out.append(char(lo < 0 ? hi : (hi << 4) | lo));
    }
    return out;
}

quint32 checksum(const CommandWords& words)
{
    quint32 sum = 0;
    for (quint32 w : words)
        sum += w; // unsigned arithmetic wraps at 2^32
    return sum;
}

QString checksumHex(const QString& body)
{
    quint32 sum = 0;
    for (qsizetype i = 0; i < body.size(); i += 8) {
        // A short last chunk is filled with zeros for the sum only: "0A0B0C" counts as 0x000C0B0A,
        // and the body itself stays unpadded.
        QString chunk = body.mid(i, 8);
        if (chunk.size() < 8)
            chunk.append(QString(8 - chunk.size(), QLatin1Char('0')));
        sum += wordFromHex(swapWordBytes(chunk));
    }
    // Command 0x80000015, flag 1, size 4 and a zero data word sum to 0x8000001A, returned as
    // "1a000080".
    return swapWordBytes(QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')));
}

QByteArray fromHexBody(const QString& body)
{
    // The checksum covers neither header nor trailer.
    return dataFromHexString(hexWord(kPacketHeader)) + dataFromHexString(checksumHex(body)) + dataFromHexString(body)
        + dataFromHexString(hexWord(kPacketTrailer));
}

QByteArray build(quint32 command, const QByteArray& data)
{
    return fromHexBody(hexWord(command) + hexWord(1) + hexWord(quint32(data.size())) + hexString(data));
}

} // namespace CamPacket
