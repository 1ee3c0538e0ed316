#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// The camera's side of the packet layout, written independently of the application's builder so that each
// checks the other: header 34 12 CD AB, checksum, command, flag, size, data, trailer 09 EF 78 56.
namespace SimPacket {

struct Frame {
    quint32 command = 0;
    quint32 flag = 0;
    QByteArray data;
    QByteArray raw;
};

// A packet with the given data, zero-padded to whole words; flag 1 as the cameras send it.
QByteArray build(quint32 command, const QByteArray& data = {});
QByteArray buildWords(quint32 command, const QList<quint32>& words);
QByteArray word(quint32 value);
quint32 readWord(const QByteArray& bytes, qsizetype offset);

// Takes the next whole packet from the front of buffer, skipping bytes before a header. None while the packet
// is incomplete. A frame whose size passes maxDataSize, or whose trailer is wrong, is dropped byte by byte.
std::optional<Frame> take(QByteArray& buffer, quint32 maxDataSize = 1u << 20);

}
