/*
 * Stateless parsing of one reply at a time. Numeric text goes through hexValue(), and the block
 * readers take their bytes from dataBytes(), which settles how many may be used. Unusable input
 * gives nullopt or an empty array, so a block reader tests the size before it indexes.
 */
#include "LiveReplyReader.h"

#include <algorithm>
#include <limits>

namespace LiveReplyReader {

namespace {
constexpr int kDataOffset = 40;             // hex characters of the five header words
const QString kTrailerHex = QStringLiteral("09ef7856");
}

QString command(const QVariantMap& reply)
{
    return reply.value(QStringLiteral("Command")).toString();
}

std::optional<qint64> hexValue(const QString& text)
{
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 16);
    // A value with the top bit set, such as "ffffffffffffffff", is refused rather than turned
    // negative by the cast.
    if (!ok || value > qulonglong(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(value);
}

std::optional<qint64> firstValue(const QVariantMap& reply)
{
    return hexValue(reply.value(QStringLiteral("Value0")).toString());
}

std::optional<qint64> firstValueOfDataReply(const QVariantMap& reply)
{
    if (reply.value(QStringLiteral("DataSize")).toString() == QLatin1String("0"))
        return std::nullopt;
    return firstValue(reply);
}

QByteArray dataBytes(const QVariantMap& reply)
{
    const auto announced = hexValue(reply.value(QStringLiteral("DataSize")).toString());
    const QString response = reply.value(QStringLiteral("responseString")).toString();
    if (!announced || *announced < 1 || response.size() <= kDataOffset)
        return {};
    qsizetype available = (response.size() - kDataOffset) / 2;
    // For 56 characters ending in the trailer, (56 - 40) / 2 = 8 bytes, less 4 for the trailer,
    // leaves 4.
    if (response.endsWith(kTrailerHex, Qt::CaseInsensitive) && response.size() >= kDataOffset + kTrailerHex.size())
        available -= kTrailerHex.size() / 2;
    const qsizetype count = std::min<qsizetype>(available, qsizetype(std::min<qint64>(*announced, 1 << 20)));
    if (count <= 0)
        return {};
    const QString hex = response.mid(kDataOffset, count * 2);
    // fromHex() skips characters it cannot read, which would shift every later byte, so they are
    // looked for first.
    for (QChar c : hex)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
    return QByteArray::fromHex(hex.toLatin1());
}

std::optional<int> focusRangeMaximum(const QVariantMap& reply)
{
    const QByteArray data = dataBytes(reply);
    if (data.size() < 4)
        return std::nullopt;
    // Going through quint8 prevents sign extension: bytes 00 00 2c 01 give 0x2c + 0x100 = 300.
    return int(quint8(data.at(2))) | (int(quint8(data.at(3))) << 8);
}

std::optional<AliveStatus> aliveStatus(const QVariantMap& reply)
{
    const QByteArray data = dataBytes(reply);
    if (data.size() < 40)
        return std::nullopt;
    AliveStatus status;
    status.frozen = (quint8(data.at(0)) & 0x20) != 0;
    status.captureButton = (quint8(data.at(39)) & 0x02) != 0;
    return status;
}

} // namespace LiveReplyReader
