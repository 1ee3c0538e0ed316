/*
 * Builds and finds the frames of the command protocol: header, checksum, command, flag, data size,
 * data and trailer, with low byte first in the words. A frame is 24 bytes plus its data, which
 * build() pads to whole words.
 */
#include "SimPacket.h"

namespace SimPacket {

namespace {
const QByteArray kHeader = QByteArray::fromHex("3412cdab");
const QByteArray kTrailer = QByteArray::fromHex("09ef7856");
}

QByteArray word(quint32 value)
{
    QByteArray out(4, '\0');
    for (int k = 0; k < 4; ++k)
        out[k] = char((value >> (8 * k)) & 0xFF);
    return out;
}

// Bytes past the end count as 0, so short data needs no check by the caller.
quint32 readWord(const QByteArray& bytes, qsizetype offset)
{
    quint32 v = 0;
    for (int k = 0; k < 4; ++k) {
        if (offset + k < bytes.size())
            v |= quint32(quint8(bytes[offset + k])) << (8 * k);
    }
    return v;
}

QByteArray build(quint32 command, const QByteArray& data)
{
    QByteArray padded = data;
    while (padded.size() % 4)
        padded.append('\0');
    const quint32 flag = 1;
    const quint32 size = quint32(padded.size());
    // Wraps at 32 bits. Command 0x80000002 with the one word 102 gives 0x80000002 + 1 + 4 + 0x66 =
    // 0x8000006D.
    quint32 sum = command + flag + size;
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += readWord(padded, i);
    return kHeader + word(sum) + word(command) + word(flag) + word(size) + padded + kTrailer;
}

QByteArray buildWords(quint32 command, const QList<quint32>& words)
{
    QByteArray data;
    for (quint32 w : words)
        data += word(w);
    return build(command, data);
}

std::optional<Frame> take(QByteArray& buffer, quint32 maxDataSize)
{
    for (;;) {
        const qsizetype start = buffer.indexOf(kHeader);
        if (start < 0) {
            // Keep a possible partial header at the end.
            buffer = buffer.right(3);
            return std::nullopt;
        }
        buffer.remove(0, start);
        // The size word ends at byte 20.
        if (buffer.size() < 20)
            return std::nullopt;
        const quint32 size = readWord(buffer, 16);
        if (size > maxDataSize) {
            // An oversized length marks a false header; dropping one byte lets the search find the
            // next one.
            buffer.remove(0, 1);
            continue;
        }
        const qsizetype total = 24 + qsizetype(size);
        if (buffer.size() < total)
            return std::nullopt;
        // Checked only once the full length has arrived.
        if (buffer.mid(total - 4, 4) != kTrailer) {
            buffer.remove(0, 1);
            continue;
        }
        Frame frame;
        frame.raw = buffer.left(total);
        frame.command = readWord(buffer, 8);
        frame.flag = readWord(buffer, 12);
        frame.data = buffer.mid(20, size);
        buffer.remove(0, total);
        return frame;
    }
}

}
