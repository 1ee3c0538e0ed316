#pragma once

#include <QByteArray>
#include <QString>

// The hex text forms of packets: two digits a byte, in wire order.

// The value of one hex digit (either case); -1 for any other character.
int hexDigitValue(QChar c);

// Bytes to lower-case hex text ("%02hhx" per byte).
QString hexString(const QByteArray& data);

// Hex text to bytes, pair by pair from the start; a pair that is not hexadecimal is skipped, and a lone last
// character of odd-length text is ignored.
QByteArray hexToBytes(const QString& text);
