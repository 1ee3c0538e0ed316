/*
 * Assembles the data of two access-point packets, which CamPacket::build() then wraps, and checks
 * a camera name and passcode before use.
 */
#include "APCommandPackets.h"

#include "camera/protocol/CamCommandCode.h"
#include "camera/protocol/CamConfigFilePackets.h"
#include "camera/protocol/CamPacket.h"

#include <QCoreApplication>

#include <algorithm>

namespace APCommandPackets {
namespace {
// The range 0x20 to 0x7E leaves out the zero character, which would end a zero-terminated field
// early; empty text passes.
bool printableAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}
}

QByteArray fWriteWpaSupplicant(const QString& handle, const QByteArray& text)
{
    QByteArray data = QByteArray::fromHex(handle.toLatin1());
    // The length counts the text alone, without the padding below.
    data.append(CamPacket::bytesFromWords({quint32(text.size())}));
    data.append(text);
    // Five bytes of text get 3 zeros and eight get 4, so a zero byte follows the text at every
    // length.
    data.append(QByteArray(4 - text.size() % 4, '\0'));
    return CamPacket::build(CamCommandCode::kFileWrite, data);
}

QByteArray fSwitchMode()
{
    return CamPacket::build(CamCommandCode::kSwitchMode, CamPacket::bytesFromWords({1}));
}

QString nameAndPasscodeError(const QString& encodedName, const QString& passcode)
{
    if (!printableAscii(encodedName) || !printableAscii(passcode))
        return QCoreApplication::translate("APCommandPackets", "The camera name and passcode must be printable text.");
    if (!CamConfigFilePackets::fitsRecord(encodedName, passcode))
        return QCoreApplication::translate("APCommandPackets", "The camera name or passcode is too long.");
    return {};
}

}
