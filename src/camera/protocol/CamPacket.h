#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

using CommandWords = QList<quint32>;

inline constexpr quint32 kPacketHeader = 0xABCD1234;
inline constexpr quint32 kPacketTrailer = 0x5678EF09;

// Building the framed packets of the camera protocol (header 34 12 CD AB, checksum, command, flag, data size,
// data, trailer 09 EF 78 56; every word least significant byte first), for the command connection and the
// access-point session alike.
namespace CamPacket {

// A word array as the bytes on the wire, each word least significant byte first.
QByteArray bytesFromWords(const CommandWords& words);
// The same words most significant byte first: the form of a row stored with every word byte-swapped.
QByteArray bigEndianBytes(const CommandWords& words);
// A 32-bit value as its wire-order hex word ("15000080" for 0x80000015).
QString hexWord(quint32 value);
// An 8-character hex word with its four bytes reversed (wire order <-> numeric order).
QString swapWordBytes(const QString& word);
// Hex text to bytes for packet building: odd text gets a leading "0"; a pair not starting with a hex digit
// gives 0, otherwise the pair is read as far as its characters are hex digits.
QByteArray dataFromHexString(const QString& hexText);
// Sum modulo 2^32 of the given words (command, flag, data size, data words).
quint32 checksum(const CommandWords& words);
// Checksum of the hex text from the command word through the data, as a lower-case wire-order word.
QString checksumHex(const QString& body);
// A packet in hex-text form: header, the checksum of body, body, trailer, as bytes.
QByteArray fromHexBody(const QString& body);
// The whole packet of a command with flag 1 and data.
QByteArray build(quint32 command, const QByteArray& data);

} // namespace CamPacket
