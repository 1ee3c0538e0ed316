#pragma once

#include "camera/wifi/CamConstants.h"

#include <QString>

// The ready-made packets of the access-point session's commands that carry no variable data. "FileOpen" is held
// with every word byte-swapped, so writing each word most significant byte first puts the little-endian packet on
// the wire; the other rows are plain numbers written least significant byte first.
class APCamConstants {
public:
    static APCamConstants& shared();

    // The row, magic first and trailer last, in storage form; empty for a name the table does not hold (exact,
    // case-sensitive match).
    CommandWords fixedCommandWords(const QString& commandName) const;
};
