#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// Reads what the live window needs from a camera reply dictionary ("Command", "DataSize", "Value<n>",
// "responseString"). Every length and offset is checked against the bytes the reply actually carries, whatever
// size the camera announces; a missing or non-hexadecimal field gives none.
namespace LiveReplyReader {

inline constexpr const char* kBatteryReply = "8000040e";
inline constexpr const char* kFocusRangeReply = "8000041a";
inline constexpr const char* kFocusPositionReply = "80000406";
inline constexpr const char* kAliveReply = "80000411";

QString command(const QVariantMap& reply);
// A whole text of hexadecimal digits as a number; none for empty or other text.
std::optional<qint64> hexValue(const QString& text);
// "Value0" of a reply that carries data ("DataSize" not exactly "0").
std::optional<qint64> firstValueOfDataReply(const QVariantMap& reply);
std::optional<qint64> firstValue(const QVariantMap& reply);
// The data bytes as they travelled, at most as many as "DataSize" announces and as "responseString" holds
// before its trailer.
QByteArray dataBytes(const QVariantMap& reply);
// The upper 16 bits of the first little-endian data word of a focus-range reply.
std::optional<int> focusRangeMaximum(const QVariantMap& reply);

struct AliveStatus {
    bool frozen = false;
    bool captureButton = false;
};
// The keep-alive status block: freeze in byte 0 bit 5, the capture button in byte 39 bit 1. None for a block of
// fewer than 40 data bytes.
std::optional<AliveStatus> aliveStatus(const QVariantMap& reply);

} // namespace LiveReplyReader
