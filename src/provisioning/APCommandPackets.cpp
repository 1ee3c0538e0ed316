#include "APCommandPackets.h"

#include "camera/wifi/CamConfigFilePackets.h"
#include "camera/wifi/CamUtils.h"

#include <QCoreApplication>

#include <algorithm>

namespace APCommandPackets {
namespace {
constexpr quint32 kFWrite = 0x80000605;
constexpr quint32 kSwitchMode = 0x8000001C;

QByteArray packet(quint32 command, const QByteArray& data)
{
    return CamUtils::packetFromHexBody(CamUtils::hexWord(command) + CamUtils::hexWord(1)
                                       + CamUtils::hexWord(quint32(data.size())) + QString::fromLatin1(data.toHex()));
}

bool printableAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; });
}
}

QByteArray littleEndianBytes(const CommandWords& words)
{
    return CamUtils::bytesFromWords(words);
}

QByteArray bigEndianBytes(const CommandWords& words)
{
    QByteArray out;
    out.reserve(words.size() * 4);
    for (quint32 word : words) {
        out.append(char(word >> 24));
        out.append(char(word >> 16));
        out.append(char(word >> 8));
        out.append(char(word));
    }
    return out;
}

QByteArray fWriteWpaSupplicant(const QString& handle, const QByteArray& text)
{
    QByteArray data = QByteArray::fromHex(handle.toLatin1());
    data.append(CamUtils::dataFromHexString(CamUtils::hexWord(quint32(text.size()))));
    data.append(text);
    data.append(QByteArray(4 - text.size() % 4, '\0'));
    return packet(kFWrite, data);
}

QByteArray fSwitchMode()
{
    return packet(kSwitchMode, CamUtils::dataFromHexString(CamUtils::hexWord(1)));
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
