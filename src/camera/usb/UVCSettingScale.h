#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// How the settings panel reads and scales a USB camera's controls, by the camera's product family.
namespace UVCSettingScale {

// extensionUnit: ranges, exposure and camera modes through the maker's extension unit. standardGroup1 and
// standardGroup2: standard UVC ranges, exposure in log-seconds (group 1 rounds its exposure minimum). other: no
// ranges are read; exposure in log-seconds; no camera modes and no frequency choice.
enum class Family { extensionUnit, standardGroup1, standardGroup2, other };

Family familyOf(quint16 productId);
// Models that report their current exposure in the status block instead of a GET_CUR of the extension unit.
bool exposureFromStatusBlock(quint16 productId);

// A standard control's reply, little-endian, as the signed 16-bit value UVC gives brightness and contrast; none for
// an empty reply.
std::optional<int> int16FromReplyBytes(const QByteArray& bytes);
// An exposure time reply (units of 0.0001 s), little-endian unsigned, up to four bytes; none for an empty reply.
std::optional<quint32> exposureUnitsFromReplyBytes(const QByteArray& bytes);

// The slider's log-seconds for an exposure time in units of 0.0001 s: log2(units / 10000). A time of 0 has no
// logarithm; it reads as the shortest time the control can hold, one unit.
double logSecondsFromUnits(quint32 units);
// The exposure time for a slider value: 2^v × 10000, rounded half away from zero, at least one unit.
qint64 unitsFromLogSeconds(double logSeconds);

} // namespace UVCSettingScale
