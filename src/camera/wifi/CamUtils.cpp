/*
 * Builds the packets of the camera command channel and turns reply packets into dictionaries.
 * commandWords looks a command name up in a table, takes its data from the object's fields or from
 * the value argument, and wraps it in header, checksum and trailer; bytesFromWords then gives the
 * bytes to send. parseResponse goes the other way and cuts a packet's hex text into words that are
 * read by key. The fields belong to one shared object and are read at the moment of the call, so
 * they must be set before commandWords runs. The basic hex and checksum work is passed on to
 * CamPacket.
 */
#include "CamUtils.h"

#include "camera/protocol/HexString.h"

#include "camera/protocol/CamCommandCode.h"
#include "core/Singleton.h"

#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {
// Holder of the shared object, created empty on first use; shared() fills it and resetShared()
// empties it again.
std::unique_ptr<CamUtils>& instance()
{
    static std::unique_ptr<CamUtils> utils;
    return utils;
}

// Needs at least four bytes and does not check; wordAt does that beforehand. The bytes 15 00 00 80
// give 0x80000015. The cast to quint8 comes first so that a byte of 0x80 or more is not
// sign-extended over the others.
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

// One command the builder knows. Without hasValue the packet has no data words and the value
// argument is ignored.
struct BuilderRow {
    const char* name;
    quint32 command;
    bool hasValue;
};

constexpr BuilderRow kBuilderRows[] = {
    {"SetBrightness", CamCommandCode::kSetBrightness, true},
    {"SetContrast", CamCommandCode::kSetContrast, true},
    {"SetExposureValue", CamCommandCode::kSetExposureValue, true},
    {"SetExposureMode", CamCommandCode::kSetExposureMode, true},
    {"SetResolution", CamCommandCode::kSetResolution, true},
    {"SetBitRate", CamCommandCode::kSetBitRate, true},
    {"SetCameraMode", CamCommandCode::kSetCameraMode, true},
    {"SetCamFreq", CamCommandCode::kSetCamFreq, true},
    {"SetFocus", CamCommandCode::kSetFocus, true},
    {"PasswordCommand", CamCommandCode::kPasscodeCheck, true},
    {"GetBrightness", CamCommandCode::kGetBrightness, false},
    {"GetContrast", CamCommandCode::kGetContrast, false},
    {"GetExposure", CamCommandCode::kGetExposure, false},
    {"GetResolutionList", CamCommandCode::kGetResolutionList, false},
    {"GetResolution", CamCommandCode::kGetResolution, false},
    {"GetBitRate", CamCommandCode::kGetBitRate, false},
    {"GetCameraMode", CamCommandCode::kGetCameraMode, false},
    {"GetProfile1", CamCommandCode::kGetProfile1, false},
    {"GetProfile2", CamCommandCode::kGetProfile2, false},
    {"GetProfile3", CamCommandCode::kGetProfile3, false},
    {"GetFocusRange", CamCommandCode::kGetFocusRange, false},
    {"GetFocusPosition", CamCommandCode::kGetFocusPosition, false},
    {"GetCamFreq", CamCommandCode::kGetCamFreq, false},
    {"GetBrightnessRange", CamCommandCode::kGetBrightnessRange, false},
    {"GetContrastRange", CamCommandCode::kGetContrastRange, false},
    {"GetExposureRange", CamCommandCode::kGetExposureRange, false},
};

// The position in this table is the number sent to the camera, so entries must not be reordered.
constexpr const char* kCameraModeKeys[] = {"Text",  "Graphic",  "Motion", "Microscope",
                                           "Macro", "Infinite", "Normal", "High Quality"};

// Strict decimal reading: empty text, a negative number, or one above 4294967295 gives no value.
// Leading zeros do not switch the base, so "010" is 10.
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

// Destroys the shared object, so a reference taken from shared() earlier must not be used
// afterwards. The next shared() call makes a new one with empty fields.
void CamUtils::resetShared()
{
    instance().reset();
}

QByteArray CamUtils::dataFromHexString(const QString& hexText)
{
    return CamPacket::dataFromHexString(hexText);
}

QString CamUtils::swapWordBytes(const QString& word)
{
    return CamPacket::swapWordBytes(word);
}

// commandWords passes the body only; the header and trailer are not part of the sum.
quint32 CamUtils::calucalteCheckSumFor(const CommandWords& commands)
{
    const quint32 sum = CamPacket::checksum(commands);
    VLOG_INFO(QStringLiteral("My totalDec: %1").arg(sum));
    VLOG_INFO(QStringLiteral("My hexAddH: %1").arg(sum, 0, 16));
    return sum;
}

QString CamUtils::calculateCheckSumFor(const QString& command)
{
    // Only command, flag and size reach the log: the data can carry a passcode or a credential.
    VLOG_INFO(QStringLiteral("Command in checksum:%1 remain:%2").arg(command.left(24)).arg(command.size() % 8));
    return CamPacket::checksumHex(command);
}

// Words are addressed by position: 2 is the command, 4 the data size, and the data starts at 5.
// Each is optional, so a truncated packet gives a dictionary with fewer keys rather than an error.
QVariantMap CamUtils::parseResponse(const QString& hexString)
{
    // Chunks of 8 characters; a shorter remainder belongs to the last whole chunk.
    QStringList chunks;
    for (qsizetype i = 0; i < hexString.size(); i += 8)
        chunks.append(hexString.mid(i, 8));
    // The merged last chunk can be longer than 8 characters; its readers use just the first four
    // bytes or the first 8 characters. A single short chunk has nothing to join and stays as it
    // is.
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
        // Lower-case hex without leading zeros. Callers compare these texts directly, for example
        // with "c" or "2", so the format must not change.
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
        // The size is in bytes and a partial word is dropped. A packet of 8 chunks with a size of
        // 8 has 8 - 5 = 3 chunks left, 2 without the trailer, and 2 are read. If it claimed 1024
        // bytes, still only 2 would be read.
        const qsizetype announced = qsizetype(size->toUInt(nullptr, 16) / 4);
        const qsizetype n = std::min(announced, std::max<qsizetype>(available, 0));
        for (qsizetype m = 0; m < n; ++m) {
            const auto value = wordAt(5 + m);
            if (!value)
                break;
            reply.insert(QStringLiteral("Value%1").arg(m), *value);
        }
    }
    // A reply without data gets a value of "0", so code that tests for Value0 treats it as a
    // reported zero.
    if (!reply.isEmpty() && reply.value(QStringLiteral("DataSize")).toString() == QLatin1String("0"))
        reply.insert(QStringLiteral("Value0"), QStringLiteral("0"));
    reply.insert(QStringLiteral("responseString"), hexString);
    return reply;
}

// Text above the signed 64-bit range is read again as unsigned and wraps: sixteen "f" digits give
// -1. A 32-bit word never gets that far and stays positive.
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

// Assembles header, checksum, command, flag 1, data size, data and trailer. For "SetBitRate" with
// camBitRate "High" the size is 4 and the data a single 12. An empty result means there is nothing
// to send, and callers have to check for it.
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
        // The argument is the starting value. Where a field's text matches none of the known names
        // below, this value is sent unchanged.
        quint32 word = value;
        const QString name = commandType;
        if (name == QLatin1String("SetExposureMode")) {
            if (camExposureMode == QLatin1String("Auto"))
                word = 1;
            else if (camExposureMode == QLatin1String("Manual"))
                word = 0;
        } else if (name == QLatin1String("SetResolution")) {
            // A text that is not a number is refused here instead of falling back to the argument,
            // which could select another resolution.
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
            // Compares translated names, so camModeType must hold the text as displayed in the
            // current language.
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
            // Focus is the one command with two data words: this 3, then the position appended
            // below, which makes the data size 8.
            data.append(3);
        } else if (name == QLatin1String("PasswordCommand")) {
            // No passcode is sent as a packet without data, size 0. The passcode "0" is different:
            // it sends one word of 0 with size 4.
            if (updatedCamPasscode.isEmpty()) {
                word = 0;
            } else {
                // The passcode travels as a number, so leading zeros are lost and "0042" sends the
                // same word as "42".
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

    // Counted in bytes, four per word. It has to be known before the checksum, which covers it.
    const quint32 dataSize = quint32(data.size() * 4);
    CommandWords body{row->command, 1, dataSize};
    body.append(data);
    CommandWords packet{kPacketHeader, calucalteCheckSumFor(body)};
    packet.append(body);
    packet.append(kPacketTrailer);
    return packet;
}

// The set makes each lookup quick while the list keeps the order: "Text, Motion, Text" becomes
// "Text, Motion". Case matters in the comparison.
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
    return CamPacket::bytesFromWords(words);
}

QString CamUtils::hexWord(quint32 value)
{
    return CamPacket::hexWord(value);
}

QByteArray CamUtils::packetFromHexBody(const QString& body)
{
    return CamPacket::fromHexBody(body);
}

// The result depends on the translation installed at the time of the call. Mode names have to pass
// through here both when they are shown and when they are compared, or they would not match.
QString CamUtils::localizedString(const char* key)
{
    return QCoreApplication::translate("Localizable", key);
}
