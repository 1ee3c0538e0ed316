#pragma once

#include <QString>

// The cameras' 6-bit text form for names: UTF-16LE bytes grouped three to four characters over a printable
// alphabet that leaves out the colon, the space and the XML markup characters.
class UUEncodeLogic {
public:
    QString encodeString(const QString& text) const;
    // Empty text for an empty argument, a length with remainder 1 modulo 4, or a character outside ASCII.
    QString decodeString(const QString& encoded) const;
};
