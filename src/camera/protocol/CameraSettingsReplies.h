#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// Reading the Wi-Fi camera's setting replies as the settings panel needs them. Every reader takes only the bytes
// the packet carries: a reply that announces more data than arrived, or less than a field needs, gives no value.
namespace CameraSettingsReplies {

struct Range {
    int minimum = 0;
    int maximum = 0;
    friend bool operator==(const Range&, const Range&) = default;
};

// What the alive reply's status block tells the panel.
struct Status {
    bool exposureManual = false;
    int exposure = 0;
    int brightness = 0;
    int contrast = 0;
    friend bool operator==(const Status&, const Status&) = default;
};

// The data field of a reply dictionary: "DataSize" bytes from the packet's hex text, or fewer when fewer arrived.
QByteArray dataBytes(const QVariantMap& reply);

// A range reply's first data word: the maximum in its most significant byte, the minimum in the next. The word is
// read as a number, so a maximum below 0x10 (whose hex text is one digit shorter) is read right.
std::optional<Range> range(const QVariantMap& reply);

// The alive reply's status block: byte 0 bit 1 set means manual exposure; bytes 14, 15 and 16 hold exposure,
// brightness and contrast. None for a block shorter than 17 bytes.
std::optional<Status> status(const QVariantMap& reply);

// The mode names a profile reply adds (profile 1, 2 or 3), in the order the panel lists them, localised; the
// feature bytes are the first data word in wire order. Bytes missing from a short word count as clear.
QStringList profileModes(int profile, const QByteArray& word);
// Profile 1 byte 3 bit 7: the camera can switch its power-line frequency.
bool frequencySupported(const QByteArray& word);

// "Value0" of GetCameraMode: "0" to "7" name a mode (localised); anything else gives "-".
QString cameraModeName(const QString& value0);
// "Value0" of GetCamFreq: "2" is "60 Hz", anything else "50 Hz".
QString frequencyText(const QString& value0);
// "Value0" of GetBitRate: "4" Low, "8" Medium, "c" High, anything else Low.
QString bitRateText(const QString& value0);

// The text of a resolution reply after its first data word (list or current resolution), NULs removed, split at ",".
QStringList resolutionTexts(const QVariantMap& reply);

} // namespace CameraSettingsReplies
