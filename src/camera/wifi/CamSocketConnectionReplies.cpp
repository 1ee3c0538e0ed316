// The reply handling of CamSocketConnection once the passcode check is over: the settings cache, the range
// values, the follow-up queries and the resolution list.
#include "CamSocketConnection.h"

#include "CamUtils.h"
#include "camera/protocol/CamCommandCode.h"
#include "camera/protocol/HexString.h"

#include "core/GlobalVariables.h"
#include "core/Singleton.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

namespace {
using namespace CamCommandCode;

// Both sides must reach this, so 1280x720 is kept while 1024x600 is dropped for its height.
constexpr int kMinResolutionSide = 720;

// Gate of handleSettingReply: a reply whose command text is not in this set goes neither to the
// cache nor to the delegate from there. The set-focus reply is left out because handleReplyChunk
// passes it on itself; adding it here would notify the delegate twice.
const QSet<QString>& settingReplies()
{
    static const QSet<QString> commands = CamCommandCode::replyTexts({
        kGetBrightness, kGetContrast, kGetExposure, kSetResolution, kGetResolution, kGetBatteryStatus, kGetCamFreq,
        kGetCameraMode, kFirmwareVersion, kGetBrightnessRange, kGetContrastRange, kGetExposureRange,
        kGetResolutionList, kAlive, kGetFocusRange, kGetFocusPosition, kGetProfile1, kGetBitRate, kGetProfile2,
        kGetProfile3});
    return commands;
}

// Replies that updateCameraSettings has a branch for. Each one must also be in settingReplies(),
// since handleSettingReply returns on anything outside that set before it looks here. Contrast,
// exposure, battery, firmware and focus replies are absent, so they reach the delegate without
// touching the cache.
const QSet<QString>& cachedReplies()
{
    static const QSet<QString> commands = CamCommandCode::replyTexts({
        kAlive, kGetBrightness, kGetResolution, kGetCameraMode, kGetCamFreq, kGetBrightnessRange, kGetContrastRange,
        kGetExposureRange, kGetProfile1, kGetProfile2, kGetBitRate, kGetProfile3});
    return commands;
}

// Log text of a variant in QDebug's format. The QDebug temporary ends with its statement, so the
// text is complete before it is returned.
QString printed(const QVariant& value)
{
    QString text;
    QDebug(&text).nospace().noquote() << value;
    return text;
}

// Display name of a camera mode number, already translated. The order must stay the same as
// kCameraModeKeys in CamUtils.cpp, which turns a name back into its number when a mode is set.
QString modeName(qint64 number)
{
    static const char* const names[] = {"Text",  "Graphic",  "Motion", "Microscope",
                                        "Macro", "Infinite", "Normal", "High Quality"};
    // The number comes from the camera, so it is checked before it indexes the table: 0 to 7 give
    // a name, everything else gives "-".
    if (number < 0 || number >= qint64(std::size(names)))
        return QStringLiteral("-");
    return CamUtils::localizedString(names[number]);
}

// Two hex digits of text from character from; none beyond the text.
std::optional<int> hexPair(const QString& text, qsizetype from)
{
    // mid() returns fewer characters near the end of the text. The size test below is needed
    // because a single leftover digit would still convert as a number.
    const QString pair = text.mid(from, 2);
    bool ok = false;
    const int value = pair.toInt(&ok, 16);
    if (pair.size() != 2 || !ok)
        return std::nullopt;
    return value;
}

// Byte k of the data field, from the packet's hex text; none beyond the data size the packet announces (the
// bytes after it are the packet's end marker).
std::optional<int> dataByte(const QString& responseString, qint64 dataSize, int k)
{
    // dataSize is the size the camera claims; a claim larger than what arrived is caught by
    // hexPair, which finds no characters there.
    if (k < 0 || k >= dataSize)
        return std::nullopt;
    // The data field starts after five words of 8 hex characters: header, checksum, command, flag
    // and data size. Byte 3 is therefore characters 46 and 47.
    return hexPair(responseString, 40 + 2 * k);
}

// Limits of one setting as stored in CamConstants. The middle is half of the maximum, not the
// midpoint between min and max.
struct Range {
    int min;
    int max;
    int middle;
};

// Fills in what getMinMaxRanges could not read, so the caller gets usable numbers in any case: a
// missing maximum becomes 100 and a missing minimum 1.
Range rangeFrom(const QVariantMap& ranges)
{
    const bool hasMax = ranges.contains(QStringLiteral("MaxValue"));
    const int max = hasMax ? ranges.value(QStringLiteral("MaxValue")).toInt() : 100;
    const int min = ranges.contains(QStringLiteral("MinValue")) ? ranges.value(QStringLiteral("MinValue")).toInt() : 1;
    // A reported maximum of 100 gives a middle of 50 and one of 255 gives 127. With the default
    // maximum the middle is 0, so it also shows that no maximum was reported.
    return {min, max, hasMax ? max / 2 : 0};
}

// Log form of a resolution list, with the camera's index in brackets: "1920x1080(2), 1280x720(1)".
QString resolutionsText(const QList<CamResModel>& list)
{
    QStringList parts;
    for (const CamResModel& r : list)
        parts.append(QStringLiteral("%1(%2)").arg(r.cameraResValue).arg(r.cameraResIndex));
    return parts.join(QStringLiteral(", "));
}
}

void CamSocketConnection::handleReplyChunk(const QString& hex)
{
    // One whole packet: the settings dispatch, then the replies of the change sequence and the focus reply.
    // Each packet passes here once, so no reply is applied twice.
    handleSettingReply(hex);
    const QVariantMap reply = CamUtils::parseResponse(hex);
    // A text shorter than three words has no command, which leaves nothing to dispatch.
    if (!reply.contains(QStringLiteral("Command")))
        return;
    // A reply claimed by the change sequence stops here and is not tested as a focus reply.
    if (handleChangeReply(hex, reply))
        return;
    if (reply.value(QStringLiteral("Command")).toString() == CamCommandCode::replyText(CamCommandCode::kSetFocus)) {
        if (auto* delegate = m_delegate.get())
            delegate->updateCameraSettingsWithCommandInfo(reply);
    }
}

// Takes text that may hold several packets and runs each through the settings dispatch alone.
// Change-sequence and focus replies are not acted on along this path; that is left to
// handleReplyChunk.
void CamSocketConnection::splitReplyPackets(const QString& hexText)
{
    for (const QByteArray& packet : CamPacketStream::splitPackets(hexToBytes(hexText)))
        handleSettingReply(hexString(packet));
}

// Parses one packet, corrects it where needed, updates the cache and then tells the delegate. The
// cache goes first so that a screen reading it from the callback finds the new values.
void CamSocketConnection::handleSettingReply(const QString& packetHex)
{
    // Both timers are armed before the first return, so a packet with an unknown or unreadable
    // command arms them too.
    armAliveTimer();
    armBatteryTimer();
    QVariantMap reply = CamUtils::parseResponse(packetHex);
    const QString command = reply.value(QStringLiteral("Command")).toString();
    if (command.isEmpty() || !settingReplies().contains(command))
        return;
    // Whatever data the acknowledgement carried, the delegate sees a value of "0". insert()
    // replaces an existing Value0.
    if (command == CamCommandCode::replyText(CamCommandCode::kSetResolution))
        reply.insert(QStringLiteral("Value0"), QStringLiteral("0"));
    if (command == CamCommandCode::replyText(CamCommandCode::kGetResolutionList))
        updateCamResolutionsList(reply);
    if (cachedReplies().contains(command))
        updateCameraSettings(reply);
    // The delegate may be gone or never set, hence the test; the cache has been updated either
    // way.
    if (auto* delegate = m_delegate.get())
        delegate->updateCameraSettingsWithCommandInfo(reply);
}

// Takes the comma-separated list out of the raw hex text rather than the Value words, because the
// raw text keeps the characters in wire order. The list starts at character 48: 40 for the five
// leading words and 8 for the first data word. With a data size of 20, the remaining 16 bytes are
// 32 hex characters.
void CamSocketConnection::updateCamResolutionsList(const QVariantMap& commandInfo)
{
    const QString response = commandInfo.value(QStringLiteral("responseString")).toString();
    VLOG_INFO(response);
    const qint64 dataSize = CamUtils::converHexToDecFor(commandInfo.value(QStringLiteral("DataSize")).toString());
    // Four bytes or fewer leave no room for list text. Filtering an empty list clears the stored
    // resolutions instead of keeping those of an earlier reply.
    if (dataSize <= 4) {
        doFilterResolutionList({});
        return;
    }
    // The list text follows the first data word; mid() stops at the end of what arrived.
    const QString listHex = response.mid(48, qsizetype(dataSize - 4) * 2);
    QString text = QString::fromLatin1(CamUtils::dataFromHexString(listHex));
    // NUL bytes are taken out before the split so that they do not end up inside an entry.
    text.remove(QChar(0));
    doFilterResolutionList(text.split(QLatin1Char(',')));
}

// Keeps the entries that are large enough, each with its position in the camera's full list. From
// "640x480,1280x720,1920x1080" the result is 1920x1080 with index 2, then 1280x720 with index 1.
// The index must be taken before filtering and sorting, or it would no longer match the camera's
// numbering.
void CamSocketConnection::doFilterResolutionList(const QStringList& resolutionList)
{
    QList<CamResModel> kept;
    for (int i = 0; i < resolutionList.size(); ++i) {
        const QString& entry = resolutionList.at(i);
        const qsizetype x = entry.indexOf(QLatin1Char('x'));
        if (x < 0)
            continue;
        bool widthOk = false;
        bool heightOk = false;
        const int width = entry.left(x).toInt(&widthOk, 10);
        const int height = entry.mid(x + 1).toInt(&heightOk, 10);
        // An entry that is not two numbers joined by "x" is skipped; the index still counts it.
        if (!widthOk || !heightOk)
            continue;
        if (width >= kMinResolutionSide && height >= kMinResolutionSide)
            kept.append(CamResModel(entry, i));
    }
    VLOG_INFO(QStringLiteral("Camera filter Res:") + resolutionsText(kept));
    // Descending by text, as the camera's menus list them: 960x720 comes before 3840x2160.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CamResModel& a, const CamResModel& b) { return a.cameraResValue > b.cameraResValue; });
    // Replaces the whole list, so an empty or unusable reply leaves no resolutions in the cache.
    m_cache.connectedCamResolutions = kept;
    VLOG_INFO(QStringLiteral("Camera filter in Order Res:") + resolutionsText(kept));
    VLOG_INFO(QStringLiteral("Res List:") + resolutionsText(kept));
}

// Rebuilds the resolution text from three data words. The camera text "1280" arrives as the word
// 30383231, which decodes to "0821" and is reversed to "1280". Leading zeros lost from a word were
// NUL padding on the wire, so a short last word still reads correctly.
QString CamSocketConnection::getCamCurrentResolution(const QVariantMap& commandInfo)
{
    // With four or more words the text starts at the second one, so Value0 is skipped.
    const bool fourWords = commandInfo.contains(QStringLiteral("Value3"));
    const int first = fourWords ? 1 : 0;
    QString text;
    for (int i = first; i < first + 3; ++i) {
        const QString value = commandInfo.value(QStringLiteral("Value%1").arg(i)).toString();
        // A dictionary word holds its bytes in numeric order; reversing restores the wire order.
        QString part = QString::fromLatin1(CamUtils::dataFromHexString(value));
        std::reverse(part.begin(), part.end());
        text += part;
    }
    text.remove(QChar(0));
    const QStringList parts = text.split(QLatin1Char(','));
    VLOG_INFO(QStringLiteral("Current Res :") + parts.join(QLatin1Char(',')));
    // Only the part before the first comma is the resolution. value(0) gives an empty string
    // rather than failing if there is no part.
    return parts.value(0);
}

// Reads the maximum from the first two hex digits and the minimum from the next two: "64010000"
// gives 100 and 1. A pair that is missing or not hex leaves its key out, which rangeFrom takes as
// a request for the default.
QVariantMap CamSocketConnection::getMinMaxRanges(const QString& commandValue)
{
    VLOG_INFO(commandValue);
    QVariantMap ranges;
    if (const auto max = hexPair(commandValue, 0))
        ranges.insert(QStringLiteral("MaxValue"), *max);
    if (const auto min = hexPair(commandValue, 2))
        ranges.insert(QStringLiteral("MinValue"), *min);
    return ranges;
}

// Stores one reply by its command, in m_cache or, for the ranges, in CamConstants. Some branches
// also send a query, so handling a reply can cause the next one to arrive.
void CamSocketConnection::updateCameraSettings(const QVariantMap& commandInfo)
{
    VLOG_INFO(printed(commandInfo));
    const QString command = commandInfo.value(QStringLiteral("Command")).toString();
    const QString response = commandInfo.value(QStringLiteral("responseString")).toString();
    // An absent value and a reported 0 both convert to 0; this flag tells them apart.
    const bool hasValue = commandInfo.contains(QStringLiteral("Value0"));
    const QString value0 = commandInfo.value(QStringLiteral("Value0")).toString();
    const qint64 value = hasValue ? CamUtils::converHexToDecFor(value0) : 0;
    const qint64 dataSize = CamUtils::converHexToDecFor(commandInfo.value(QStringLiteral("DataSize")).toString());
    // Reads single bytes in wire order from the packet text. The Value words have their digits in
    // numeric order, so byte numbers do not apply to them.
    const auto byteAt = [&](int k) { return dataByte(response, dataSize, k); };

    // Nothing is cached in this branch; the cached brightness comes from the alive reply.
    if (command == CamCommandCode::replyText(CamCommandCode::kGetBrightness)) {
        // The camera is told the brightness it reported.
        if (hasValue)
            sendQuery(QStringLiteral("SetBrightness"), quint32(value));
    } else if (command == CamCommandCode::replyText(CamCommandCode::kAlive)) {
        if (dataSize < 1)
            return;
        VLOG_INFO(QStringLiteral("122333Keep alive response:") + response);
        // Offsets into the data field. The highest is 41, which is why the reply needs at least 42
        // bytes below.
        const auto exposure = byteAt(14);
        const auto brightness = byteAt(15);
        const auto contrast = byteAt(16);
        const auto mode = byteAt(36);
        const auto frequency = byteAt(41);
        // A short alive reply carries no settings block.
        if (dataSize < 42 || !exposure || !brightness || !contrast || !mode || !frequency)
            return;
        // The cache is written only after every byte was read, so a short reply leaves the earlier
        // settings whole instead of mixing old and new. The frequency is just logged here; the
        // cached one is set by its own reply.
        m_cache.connectedCamBrighness = *brightness;
        m_cache.connectedCamContrast = *contrast;
        m_cache.connectedCamExposure = *exposure;
        m_cache.connectedCamPreviewMode = modeName(*mode);
        VLOG_DEBUG(QStringLiteral("Power-line frequency: ") + (*frequency == 2 ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz")));
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetResolution)) {
        VLOG_INFO(QStringLiteral("Resolution info") + printed(commandInfo));
        m_cache.connectedCamResolution = getCamCurrentResolution(commandInfo);
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetBrightnessRange)) {
        const QVariantMap ranges = getMinMaxRanges(value0);
        VLOG_INFO(QStringLiteral("Brightness ranges:") + printed(ranges));
        const Range r = rangeFrom(ranges);
        CamConstants::brightnessMinValue = r.min;
        CamConstants::brightnessMaxValue = r.max;
        CamConstants::brightnessRanges = r.middle;
        // The contrast range is asked for once the brightness range is stored, so these two
        // queries follow one another instead of going out together.
        sendQuery(QStringLiteral("GetContrastRange"));
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetContrastRange)) {
        const QVariantMap ranges = getMinMaxRanges(value0);
        VLOG_INFO(QStringLiteral("Contrast ranges:") + printed(ranges));
        const Range r = rangeFrom(ranges);
        CamConstants::contrastMinValue = r.min;
        CamConstants::contrastMaxValue = r.max;
        CamConstants::contrastRanges = r.middle;
        sendQuery(QStringLiteral("GetExposure"));
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetExposureRange)) {
        const QVariantMap ranges = getMinMaxRanges(value0);
        VLOG_INFO(QStringLiteral("Exposure ranges:") + printed(ranges));
        const Range r = rangeFrom(ranges);
        CamConstants::exposureMinValue = r.min;
        CamConstants::exposureMaxValue = r.max;
        CamConstants::exposureRanges = r.middle;
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetBitRate)) {
        VLOG_INFO(QStringLiteral("get Bit Rate") + (hasValue ? value0 : QStringLiteral("nil")));
        // "Low" also covers a missing or unknown value. The texts are hex without leading zeros,
        // so the 12 that commandWords sends for "High" comes back as "c".
        QString rate = QStringLiteral("Low");
        if (value0 == QLatin1String("8"))
            rate = QStringLiteral("Medium");
        else if (value0 == QLatin1String("c"))
            rate = QStringLiteral("High");
        m_cache.connectedCamBitRate = rate;
        // The rate is kept in two places, and both must change together.
        currentBitRate() = rate;
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetCameraMode)) {
        VLOG_INFO(QStringLiteral("Cam Mode info ") + printed(commandInfo));
        // The value has no leading zeros, so a valid mode is exactly one digit from 0 to 7.
        // Checking the text first keeps longer values such as "10", which is hex, from being read
        // as a decimal mode.
        m_cache.connectedCamPreviewMode = value0.size() == 1 && value0.at(0) >= QLatin1Char('0') && value0.at(0) <= QLatin1Char('7')
            ? modeName(value0.toInt())
            : QStringLiteral("-");
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetCamFreq)) {
        VLOG_INFO(QStringLiteral("Image freq info ") + printed(commandInfo));
        // Anything but "2", a missing value included, is shown as 50 Hz.
        m_cache.connectedCamImageFreq = value0 == QLatin1String("2") ? QStringLiteral("60 Hz") : QStringLiteral("50 Hz");
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetProfile1)) {
        VLOG_INFO(QStringLiteral("Update UI for Image freq.") + printed(commandInfo));
        if (const auto lead = hexPair(value0, 0))
            m_cache.connectedCamImageFreqSupport = (*lead & 0x80) != 0;
        VLOG_INFO(QStringLiteral("Profile1 ") + printed(commandInfo));
        m_cache.isProfile1 = true;
        // Byte 3 is the most significant byte of the first data word, so this tests bit 30 of
        // Value0. A missing byte counts as 0 and adds no mode.
        if (byteAt(3).value_or(0) & 0x40) {
            VLOG_DEBUG(QStringLiteral("Text / Graphics enabled"));
            m_cache.connectedCamModes << modeName(0) << modeName(1);
        } else {
            VLOG_DEBUG(QStringLiteral("Text / Graphics disabled"));
        }
        // A repeated profile reply appends its names again; this removes the repetitions and keeps
        // the order of first appearance.
        m_cache.connectedCamModes = CamUtils::uniqueStrings(m_cache.connectedCamModes);
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetProfile2)) {
        VLOG_INFO(QStringLiteral("Profile2 ") + printed(commandInfo));
        m_cache.isProfile2 = true;
        // The top bit of byte 1, which is bit 15 of the first data word.
        if (byteAt(1).value_or(0) & 0x80) {
            VLOG_DEBUG(QStringLiteral("Motion enabled"));
            m_cache.connectedCamModes << modeName(2);
        } else {
            VLOG_DEBUG(QStringLiteral("Motion disabled"));
        }
        // A set bit here means Macro / Infinite is not available.
        if (byteAt(2).value_or(0x20) & 0x20) {
            // A reply without byte 2 also ends here, since the default has the bit set: unknown is
            // treated as not available.
            VLOG_DEBUG(QStringLiteral("Macro / Infinite disabled"));
        } else {
            VLOG_DEBUG(QStringLiteral("Macro / Infinite enabled"));
            m_cache.connectedCamModes << modeName(4) << modeName(5);
        }
        m_cache.connectedCamModes = CamUtils::uniqueStrings(m_cache.connectedCamModes);
    } else if (command == CamCommandCode::replyText(CamCommandCode::kGetProfile3)) {
        VLOG_DEBUG(QStringLiteral("Profile3 ") + printed(commandInfo));
        m_cache.isProfile3 = true;
        // One byte carries three flags, and the middle one is inverted. 0x05 adds High Quality,
        // Microscope and Normal, in that order, while 0x02 adds none. For a missing byte each test
        // uses the default that leaves its mode out.
        const auto features = byteAt(1);
        if (features.value_or(0) & 0x04) {
            VLOG_DEBUG(QStringLiteral("High Quality enabled"));
            m_cache.connectedCamModes << modeName(7);
        } else {
            VLOG_DEBUG(QStringLiteral("High Quality disabled"));
        }
        // A set bit here means the microscope is not available.
        if (features.value_or(0x02) & 0x02) {
            VLOG_DEBUG(QStringLiteral("Micro scope disabled"));
        } else {
            VLOG_DEBUG(QStringLiteral("Micro scope enabled"));
            m_cache.connectedCamModes << modeName(3);
        }
        if (features.value_or(0) & 0x01) {
            VLOG_DEBUG(QStringLiteral("Normal enabled"));
            m_cache.connectedCamModes << modeName(6);
        } else {
            VLOG_DEBUG(QStringLiteral("Normal disabled"));
        }
        m_cache.connectedCamModes = CamUtils::uniqueStrings(m_cache.connectedCamModes);
        VLOG_INFO(QStringLiteral("Cam Modes:") + m_cache.connectedCamModes.join(QStringLiteral(", ")));
    }
}
