#pragma once

#include <QString>
#include <QtGlobal>

// The maker's cameras fall into families by product id; each family lays out its units and vendor commands
// its own way.
enum class USBModelFamily { A, B, C, D, E, Other };

namespace USBModel {
USBModelFamily familyOf(quint16 productId);
// Families D and E come in two descriptor layouts; release number 4 moves the processing unit to entity 2
// and the vendor unit to entity 6.
bool isRevision4(const QString& bcdDevice);
// The one family B camera whose vendor unit sits on interface 2.
constexpr quint16 kInterface2Camera = 0x081C;
}
