/*
 * Picks a camera's control scale from its model family, turns reply bytes into numbers, and
 * converts exposure times to and from the slider's logarithmic scale.
 */
#include "UVCSettingScale.h"

#include "USBModelFamily.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace UVCSettingScale {

Family familyOf(quint16 productId)
{
    switch (USBModel::familyOf(productId)) {
    case USBModelFamily::A:
    case USBModelFamily::B:
        return Family::extensionUnit;
    case USBModelFamily::C:
        return Family::standardGroup1;
    case USBModelFamily::D:
    case USBModelFamily::E:
        return Family::standardGroup2;
    case USBModelFamily::Other:
        break;
    }
    return Family::other;
}

bool exposureFromStatusBlock(quint16 productId)
{
    return USBModel::familyOf(productId) == USBModelFamily::B;
}

std::optional<int> int16FromReplyBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    const quint16 low = quint8(bytes.at(0));
    const quint16 high = bytes.size() > 1 ? quint8(bytes.at(1)) : 0;
    // Bytes F6 FF join to 0xFFF6, which is -10 as signed; a lone F6 gets high byte 0 and gives
    // 246.
    return int(qint16(quint16(low | high << 8)));
}

std::optional<quint32> exposureUnitsFromReplyBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        value |= quint32(quint8(bytes.at(i))) << (8 * i);
    return value;
}

double logSecondsFromUnits(quint32 units)
{
    // 10000 units are one second and give 0; 0 units are raised to 1, which gives about -13.29.
    return std::log2(double(std::max<quint32>(units, 1)) / 10000.0);
}

qint64 unitsFromLogSeconds(double logSeconds)
{
    // A slider value of -1 gives 5000 units; very low values round to 0 and are raised to 1.
    return std::max<qint64>(std::llround(std::exp2(logSeconds) * 10000.0), 1);
}

} // namespace UVCSettingScale
