/*
 * Builds the requests that check the administrator, access the configuration file and set the
 * passcode. Each request's data is laid out as hex text; one helper puts the command, flag and
 * size words before it and leaves framing and checksum to CamPacket. Opening comes before reading,
 * writing and closing, which need the handle from the open reply.
 */
#include "CamConfigFilePackets.h"

#include "CamCommandCode.h"
#include "CamPacket.h"

namespace CamConfigFilePackets {
namespace {
using namespace CamCommandCode;

constexpr int kPathFieldSize = 256;

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray packet(quint32 command, const QString& dataHex)
{
    // Two hex digits make one byte, so the size word is half the text length and dataHex must hold
    // whole bytes.
    const QString body = CamPacket::hexWord(command) + CamPacket::hexWord(1)
        + CamPacket::hexWord(quint32(dataHex.size() / 2)) + dataHex;
    return CamPacket::fromHexBody(body);
}
}

QByteArray changeUserMode()
{
    return packet(kUserChange, CamPacket::hexWord(0));
}

QByteArray adminPasswordCheck(const QByteArray& credential)
{
    return packet(kPasscodeCheck, CamPacket::hexWord(1) + CamPacket::hexWord(1) + hexBytes(credential));
}

QByteArray fOpen(const QString& path, bool isReadOnly)
{
    // Cutting at 255 bytes leaves room for a terminating zero; with the four mode bytes the data
    // is 260 bytes.
    QByteArray field = path.toLatin1().left(kPathFieldSize - 1);
    field.append(QByteArray(kPathFieldSize - field.size(), '\0'));
    field.append(isReadOnly ? 'r' : 'w');
    field.append(QByteArray(3, '\0'));
    return packet(kFileOpen, hexBytes(field));
}

QByteArray fRead(const QString& handle)
{
    return packet(kFileRead, handle + CamPacket::hexWord(0x0000FFFF));
}

QByteArray fWrite(const QString& handle, const QByteArray& record)
{
    return packet(kFileWrite, handle + CamPacket::hexWord(quint32(record.size())) + hexBytes(record));
}

QByteArray fClose(const QString& handle)
{
    return packet(kFileClose, handle);
}

std::optional<QByteArray> setAdminPassCode(const QString& passcode)
{
    const QByteArray bytes = passcode.toUtf8();
    if (bytes.size() > kMaxRecordFieldBytes)
        return std::nullopt;
    // At least one zero byte follows the passcode, the field a whole number of 8-byte blocks.
    const qsizetype padded = (bytes.size() / 8 + 1) * 8;
    QByteArray field = bytes;
    field.append(QByteArray(padded - bytes.size(), '\0'));
    // The size word counts the passcode and one zero, not the padding: eight bytes are announced
    // as 9 but fill 16.
    return packet(kSetPasscode, CamPacket::hexWord(0) + CamPacket::hexWord(quint32(bytes.size() + 1)) + hexBytes(field));
}

QByteArray updateUPnPDiscovery()
{
    return packet(kUpnpUpdate, QString());
}

std::optional<QByteArray> nameAndPasscodeRecord(const QString& name, const QString& passcode)
{
    // The size fields count bytes, so a passcode outside ASCII is measured in its UTF-8 bytes too.
    const QByteArray nameBytes = name.toUtf8() + '\0';
    const QByteArray passcodeBytes = passcode.toUtf8() + '\0';
    // 254 bytes plus the zero make 255, the most a one-byte size can hold.
    if (nameBytes.size() > kMaxRecordFieldBytes + 1 || passcodeBytes.size() > kMaxRecordFieldBytes + 1)
        return std::nullopt;
    QByteArray record;
    record.append(char(1));
    record.append(char(0));
    record.append(char(nameBytes.size()));
    record.append(nameBytes);
    record.append(char(passcodeBytes.size()));
    record.append(passcodeBytes);
    // Name "cam" and passcode "1234" give 2 + 5 + 6 = 13 bytes, so three zeros bring the record to
    // 16.
    if (const qsizetype rest = record.size() % 4)
        record.append(QByteArray(4 - rest, '\0'));
    return record;
}

bool fitsRecord(const QString& name, const QString& passcode)
{
    return nameAndPasscodeRecord(name, passcode).has_value();
}

bool isValidHandle(const QString& handle)
{
    // Exactly one word, so a handle that passes keeps the words after it aligned in the packet
    // text.
    if (handle.size() != 8)
        return false;
    for (QChar c : handle) {
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            return false;
    }
    return true;
}

QString loggable(const QByteArray& packet)
{
    // The command word travels least significant byte first, at offset 8.
    quint32 command = 0;
    // Going from byte 11 down to 8 takes the most significant byte first; a packet under 12 bytes
    // is reported as command 0.
    for (int i = 3; i >= 0 && packet.size() >= 12; --i)
        command = (command << 8) | quint8(packet.at(8 + i));
    return QStringLiteral("command %1, %2 bytes").arg(command, 8, 16, QLatin1Char('0')).arg(packet.size());
}

}
