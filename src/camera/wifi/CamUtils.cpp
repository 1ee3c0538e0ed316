#include "CamUtils.h"

#include "HexString.h"

#include "core/Singleton.h"

#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {
std::unique_ptr<CamUtils>& instance()
{
    static std::unique_ptr<CamUtils> utils;
    return utils;
}

quint32 wordFromHex(const QString& hexWord)
{
    bool ok = false;
    const quint32 v = hexWord.toUInt(&ok, 16);
    return ok ? v : 0;
}

quint32 littleEndianWord(const QByteArray& bytes)
{
    return quint32(quint8(bytes[0])) | (quint32(quint8(bytes[1])) << 8) | (quint32(quint8(bytes[2])) << 16)
        | (quint32(quint8(bytes[3])) << 24);
}

// Hex texts compare by value, not by spelling.
bool isTrailer(const QString& chunk)
{
    return chunk.compare(QLatin1String("09ef7856"), Qt::CaseInsensitive) == 0;
}

struct BuilderRow {
    const char* name;
    quint32 command;
    bool hasValue;
};

constexpr BuilderRow kBuilderRows[] = {
    {"SetBrightness", 0x80000207, true},   {"SetContrast", 0x8000020A, true},
    {"SetExposureValue", 0x80000216, true}, {"SetExposureMode", 0x80000215, true},
    {"SetResolution", 0x8000021C, true},   {"SetBitRate", 0x80000017, true},
    {"SetCameraMode", 0x80000210, true},   {"SetCamFreq", 0x8000021B, true},
    {"SetFocus", 0x80000211, true},        {"PasswordCommand", 0x8000000C, true},
    {"GetBrightness", 0x80000400, false},  {"GetContrast", 0x80000401, false},
    {"GetExposure", 0x80000409, false},    {"GetResolutionList", 0x80000410, false},
    {"GetResolution", 0x8000040F, false},  {"GetBitRate", 0x8000041B, false},
    {"GetCameraMode", 0x80000405, false},  {"GetProfile1", 0x80000416, false},
    {"GetProfile2", 0x80000417, false},    {"GetProfile3", 0x80000419, false},
    {"GetFocusRange", 0x8000041A, false},  {"GetFocusPosition", 0x80000406, false},
    {"GetCamFreq", 0x8000040D, false},     {"GetBrightnessRange", 0x80000412, false},
    {"GetContrastRange", 0x80000413, false}, {"GetExposureRange", 0x80000415, false},
};

constexpr const char* kCameraModeKeys[] = {"Text",  "Graphic",  "Motion", "Microscope",
                                           "Macro", "Infinite", "Normal", "High Quality"};

std::optional<quint32> decimalValue(const QString& text)
{
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}
}

CamUtils& CamUtils::shared()
{
    auto& u = instance();
    if (!u)
        u = std::make_unique<CamUtils>();
    return *u;
}

void CamUtils::resetShared()
{
    instance().reset();
}

QByteArray CamUtils::dataFromHexString(const QString& hexText)
{
    QString text = hexText;
    if (text.size() % 2 != 0)
        text.prepend(QLatin1Char('0'));
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigitValue(text.at(i));
        if (hi < 0) {
            out.append('\0');
            continue;
        }
        const int lo = hexDigitValue(text.at(i + 1));
        out.append(char(lo < 0 ? hi : (hi << 4) | lo));
    }
    return out;
}

QString CamUtils::swapWordBytes(const QString& word)
{
    return word.mid(6, 2) + word.mid(4, 2) + word.mid(2, 2) + word.mid(0, 2);
}

quint32 CamUtils::calucalteCheckSumFor(const CommandWords& commands)
{
    quint32 sum = 0;
    for (quint32 w : commands)
        sum += w; // unsigned arithmetic wraps at 2^32
    VLOG_INFO(QStringLiteral("My totalDec: %1").arg(sum));
    VLOG_INFO(QStringLiteral("My hexAddH: %1").arg(sum, 0, 16));
    return sum;
}

QString CamUtils::calculateCheckSumFor(const QString& command)
{
    // Only command, flag and size reach the log: the data can carry a passcode or a credential.
    VLOG_INFO(QStringLiteral("Command in checksum:%1 remain:%2").arg(command.left(24)).arg(command.size() % 8));
    quint32 sum = 0;
    for (qsizetype i = 0; i < command.size(); i += 8) {
        QString chunk = command.mid(i, 8);
        if (chunk.size() < 8)
            chunk.append(QString(8 - chunk.size(), QLatin1Char('0')));
        sum += wordFromHex(swapWordBytes(chunk));
    }
    return swapWordBytes(QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')));
}

QVariantMap CamUtils::parseResponse(const QString& hexString)
{
    // Chunks of 8 characters; a shorter remainder belongs to the last whole chunk.
    QStringList chunks;
    for (qsizetype i = 0; i < hexString.size(); i += 8)
        chunks.append(hexString.mid(i, 8));
    if (chunks.size() > 1 && chunks.last().size() < 8) {
        const QString rest = chunks.takeLast();
        chunks.last().append(rest);
    }

    auto wordAt = [&chunks](qsizetype index) -> std::optional<QString> {
        if (index >= chunks.size())
            return std::nullopt;
        const QByteArray bytes = hexToBytes(chunks.at(index));
        if (bytes.size() < 4)
            return std::nullopt;
        return QString::number(littleEndianWord(bytes), 16);
    };

    QVariantMap reply;
    if (auto command = wordAt(2))
        reply.insert(QStringLiteral("Command"), *command);
    if (auto size = wordAt(4)) {
        reply.insert(QStringLiteral("DataSize"), *size);
        // The peer's size is only a claim: read no further than the words present before the trailer.
        qsizetype available = chunks.size() - 5;
        if (available > 0 && isTrailer(chunks.last().left(8)))
            --available;
        const qsizetype announced = qsizetype(size->toUInt(nullptr, 16) / 4);
        const qsizetype n = std::min(announced, std::max<qsizetype>(available, 0));
        for (qsizetype m = 0; m < n; ++m) {
            const auto value = wordAt(5 + m);
            if (!value)
                break;
            reply.insert(QStringLiteral("Value%1").arg(m), *value);
        }
    }
    if (!reply.isEmpty() && reply.value(QStringLiteral("DataSize")).toString() == QLatin1String("0"))
        reply.insert(QStringLiteral("Value0"), QStringLiteral("0"));
    reply.insert(QStringLiteral("responseString"), hexString);
    return reply;
}

qint64 CamUtils::converHexToDecFor(const QString& value)
{
    bool ok = false;
    qint64 result = value.toLongLong(&ok, 16);
    if (!ok) {
        const quint64 unsignedValue = value.toULongLong(&ok, 16);
        result = ok ? qint64(unsignedValue) : 0;
    }
    VLOG_INFO(QString::number(result));
    return result;
}

CommandWords CamUtils::commandWords(const QString& commandType, quint32 value) const
{
    const BuilderRow* row = nullptr;
    for (const BuilderRow& r : kBuilderRows) {
        if (commandType == QLatin1String(r.name)) {
            row = &r;
            break;
        }
    }
    if (!row)
        return {};

    CommandWords data;
    if (row->hasValue) {
        quint32 word = value;
        const QString name = commandType;
        if (name == QLatin1String("SetExposureMode")) {
            if (camExposureMode == QLatin1String("Auto"))
                word = 1;
            else if (camExposureMode == QLatin1String("Manual"))
                word = 0;
        } else if (name == QLatin1String("SetResolution")) {
            const auto index = decimalValue(camResolutionIndex);
            if (!index)
                return {};
            word = *index;
        } else if (name == QLatin1String("SetBitRate")) {
            if (camBitRate == QLatin1String("Low"))
                word = 4;
            else if (camBitRate == QLatin1String("Medium"))
                word = 8;
            else if (camBitRate == QLatin1String("High"))
                word = 12;
        } else if (name == QLatin1String("SetCameraMode")) {
            for (quint32 i = 0; i < std::size(kCameraModeKeys); ++i) {
                if (camModeType == localizedString(kCameraModeKeys[i])) {
                    word = i;
                    break;
                }
            }
        } else if (name == QLatin1String("SetCamFreq")) {
            if (imageFrequency == QLatin1String("Reserve"))
                word = 0;
            else if (imageFrequency == QLatin1String("50 Hz"))
                word = 1;
            else if (imageFrequency == QLatin1String("60 Hz"))
                word = 2;
        } else if (name == QLatin1String("SetFocus")) {
            // Position 0 has no agreed packet form; the slider never sends it.
            if (value == 0)
                return {};
            data.append(3);
        } else if (name == QLatin1String("PasswordCommand")) {
            if (updatedCamPasscode.isEmpty()) {
                word = 0;
            } else {
                const auto passcode = decimalValue(updatedCamPasscode);
                if (!passcode)
                    return {};
                word = *passcode;
            }
        }
        const bool emptyPasscodeForm = name == QLatin1String("PasswordCommand") && updatedCamPasscode.isEmpty();
        if (!emptyPasscodeForm)
            data.append(word);
    }

    const quint32 dataSize = quint32(data.size() * 4);
    CommandWords body{row->command, 1, dataSize};
    body.append(data);
    CommandWords packet{kPacketHeader, calucalteCheckSumFor(body)};
    packet.append(body);
    packet.append(kPacketTrailer);
    return packet;
}

QStringList CamUtils::uniqueStrings(const QStringList& list)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& s : list) {
        if (seen.contains(s))
            continue;
        seen.insert(s);
        out.append(s);
    }
    return out;
}

QByteArray CamUtils::bytesFromWords(const CommandWords& words)
{
    QByteArray out;
    out.reserve(words.size() * 4);
    for (quint32 w : words) {
        out.append(char(w & 0xFF));
        out.append(char((w >> 8) & 0xFF));
        out.append(char((w >> 16) & 0xFF));
        out.append(char((w >> 24) & 0xFF));
    }
    return out;
}

QString CamUtils::hexWord(quint32 value)
{
    return hexString(bytesFromWords({value})).toUpper();
}

QByteArray CamUtils::packetFromHexBody(const QString& body)
{
    return dataFromHexString(hexWord(kPacketHeader)) + dataFromHexString(calculateCheckSumFor(body))
        + dataFromHexString(body) + dataFromHexString(hexWord(kPacketTrailer));
}

QString CamUtils::localizedString(const char* key)
{
    return QCoreApplication::translate("Localizable", key);
}
