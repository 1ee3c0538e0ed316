/*
 * Decodes the hex text of camera replies into bytes, and those bytes into the ranges, status
 * fields, mode names and texts a settings panel shows. The readers that take a reply map share one
 * path: dataBytes() cuts the payload out of the packet text, and the reader then checks the length
 * before it picks bytes. The others work on a data word or a value string handed in by the caller.
 * Nothing is kept between calls.
 */
#include "CameraSettingsReplies.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// The order is the numbering: cameraModeName() indexes it with the camera's digit and
// profileModes() with fixed numbers, so moving or inserting a name changes both.
const char* const kModeNames[] = {"Text", "Graphic", "Motion", "Microscope", "Macro", "Infinite", "Normal",
                                  "High Quality"};
constexpr qsizetype kHeaderChars = 40;
const QLatin1String kTrailerHex("09ef7856");

QString modeName(int index)
{
    return QCoreApplication::translate("Localizable", kModeNames[index]);
}

// Base-16 text to a number; 0 for empty or non-hex text.
qint64 hexNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 16);
    if (ok)
        return value;
    // Numbers with the top bit set fail the signed parse and wrap instead: sixteen f digits give
    // -1, which dataBytes() clamps to no data.
    const quint64 unsignedValue = text.toULongLong(&ok, 16);
    return ok ? qint64(unsignedValue) : 0;
}

int byteOf(const QByteArray& bytes, int index)
{
    return index < bytes.size() ? quint8(bytes.at(index)) : 0;
}

// The first data word as a number, when the reply carries a whole one.
std::optional<quint32> firstWord(const QVariantMap& reply)
{
    const QByteArray data = CameraSettingsReplies::dataBytes(reply);
    if (data.size() < 4)
        return std::nullopt;
    // Least significant byte first: 00 00 05 64 gives 0x64050000, which range() splits into 5 and
    // 100.
    return quint32(quint8(data[0])) | quint32(quint8(data[1])) << 8 | quint32(quint8(data[2])) << 16
           | quint32(quint8(data[3])) << 24;
}
}

namespace CameraSettingsReplies {

QByteArray dataBytes(const QVariantMap& reply)
{
    QString hex = reply.value(QStringLiteral("responseString")).toString();
    if (hex.size() <= kHeaderChars)
        return {};
    if (hex.endsWith(kTrailerHex, Qt::CaseInsensitive))
        hex.chop(kTrailerHex.size());
    const qint64 announced = hexNumber(reply.value(QStringLiteral("DataSize")).toString());
    const qsizetype arrived = (hex.size() - kHeaderChars) / 2;
    // With 40 header, 8 data and 8 trailer characters, 4 bytes arrived; a DataSize of "10" means
    // 16 and is cut to those 4.
    const qsizetype count = qsizetype(std::clamp<qint64>(announced, 0, arrived));
    return QByteArray::fromHex(hex.mid(kHeaderChars, count * 2).toLatin1());
}

std::optional<Range> range(const QVariantMap& reply)
{
    const std::optional<quint32> word = firstWord(reply);
    if (!word)
        return std::nullopt;
    return Range{int((*word >> 16) & 0xFF), int(*word >> 24)};
}

std::optional<Status> status(const QVariantMap& reply)
{
    const QByteArray data = dataBytes(reply);
    if (data.size() < 17)
        return std::nullopt;
    return Status{(quint8(data[0]) & 0x02) != 0, quint8(data[14]), quint8(data[15]), quint8(data[16])};
}

QStringList profileModes(int profile, const QByteArray& word)
{
    QStringList modes;
    switch (profile) {
    case 1:
        if (byteOf(word, 3) & 0x40)
            modes << modeName(0) << modeName(1);
        break;
    case 2:
        if (byteOf(word, 1) & 0x80)
            modes << modeName(2);
        // A set bit here means the camera lacks Macro and Infinite; a missing byte says nothing either way.
        if (word.size() > 2 && !(byteOf(word, 2) & 0x20))
            modes << modeName(4) << modeName(5);
        break;
    case 3: {
        const int features = byteOf(word, 1);
        if (features & 0x04)
            modes << modeName(7);
        // This bit is inverted, clear adds the mode: feature byte 0x05 gives High Quality,
        // Microscope and Normal.
        if (word.size() > 1 && !(features & 0x02))
            modes << modeName(3);
        if (features & 0x01)
            modes << modeName(6);
        break;
    }
    default:
        break;
    }
    return modes;
}

bool frequencySupported(const QByteArray& word)
{
    return (byteOf(word, 3) & 0x80) != 0;
}

QString cameraModeName(const QString& value0)
{
    // Compared as characters because digitValue() also accepts digits of other scripts; the bound
    // 7 keeps the index inside the table.
    if (value0.size() == 1 && value0.at(0) >= QLatin1Char('0') && value0.at(0) <= QLatin1Char('7'))
        return modeName(value0.at(0).digitValue());
    return QStringLiteral("-");
}

QString frequencyText(const QString& value0)
{
    return value0 == QLatin1String("2") ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz");
}

QString bitRateText(const QString& value0)
{
    if (value0 == QLatin1String("8"))
        return QStringLiteral("Medium");
    if (value0 == QLatin1String("c"))
        return QStringLiteral("High");
    return QStringLiteral("Low");
}

QStringList resolutionTexts(const QVariantMap& reply)
{
    QByteArray text = dataBytes(reply).mid(4);
    text.replace('\0', QByteArray());
    // Splitting an empty string would give a list with one empty text, not an empty list.
    if (text.isEmpty())
        return {};
    return QString::fromLatin1(text).split(QLatin1Char(','));
}

} // namespace CameraSettingsReplies
