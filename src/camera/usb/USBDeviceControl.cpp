/*
 * Turns camera settings into USB control requests on the opened channel and returns the raw reply
 * bytes. Product id and device revision pick the family, and the family picks index, payload
 * layout and sequence, so the same call sends different bytes to different cameras. Reads go
 * through readOrThrow() and throw when the channel is absent or the request fails; writes mostly
 * end in reportedWrite(), which only logs. Vendor commands are a single write, while vendor
 * queries write a question and then read the answer from the same selector. Requests run directly
 * on the calling thread; requests() only hands out a queue for callers to use.
 */
#include "USBDeviceControl.h"

#include "USBLog.h"
#include "USBRequestQueue.h"
#include "UVCUtils.h"

#include <QList>

#include <array>

using namespace UVCRequest;

namespace {

// UVC carries the control selector in the high byte of wValue, so selector 1 is written 0x0100.
// These four belong to the vendor extension unit, and the index that goes with them depends on the
// family.
constexpr quint16 kSelectorCommand = 0x0100;
constexpr quint16 kSelectorQuery = 0x0200;
constexpr quint16 kSelectorFirmware = 0x0300;
constexpr quint16 kSelectorStatus = 0x0400;

// A wIndex value: UVC puts the unit or terminal id in the high byte and the interface number in
// the low byte, so this is terminal 1 on interface 0.
constexpr quint16 kCameraTerminal = 0x0100;
constexpr quint16 kCtAutoExposureMode = 0x0200;
constexpr quint16 kCtFocusAbsolute = 0x0600;
constexpr quint16 kCtFocusAuto = 0x0800;

// Blocks of families whose status exchange did not produce one.
constexpr int kEmptyStatusLength = 48;

// Addresses and values of the sensor registers one automatic focus run writes, in order.
constexpr std::array<std::pair<quint16, quint8>, 7> kAutoFocusSteps{{
    {0x3000, 0x20}, {0x3029, 0xFF}, {0x3000, 0x00}, {0x3605, 0x46}, {0x3606, 0x05}, {0x3023, 0x01}, {0x3022, 0x03},
}};

// Lays the word out low byte first in exactly length bytes. A shorter length drops the high bytes
// and a longer one pads with zeros: 0x4D at length 6 gives 4D 00 00 00 00 00.
QByteArray littleEndian32(quint32 word, int length)
{
    QByteArray data(length, '\0');
    for (int i = 0; i < length && i < 4; ++i)
        data[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
    return data;
}

// Bytes past the end of a reply read as 0, so parsing a short reply cannot run out of bounds. The
// cast keeps values from 0x80 up from turning negative where char is signed.
quint8 byteAt(const QByteArray& data, int index)
{
    return index < data.size() ? static_cast<quint8>(data[index]) : 0;
}

// Matching is exact and case-sensitive. A name that is not listed gives selector 0, and the
// request built from it is still sent.
quint16 controlSelector(const QString& type)
{
    if (type == QLatin1String("Brightness"))
        return 0x0200;
    if (type == QLatin1String("Contrast"))
        return 0x0300;
    if (type == QLatin1String("Exposure"))
        return 0x0400;
    if (type == QLatin1String("Frequency"))
        return 0x0500;
    return 0x0000;
}

// Vendor register writes of the revision-4 layout: 0x81, address high, address low, value, seven zero bytes.
QByteArray registerWrite11(quint16 address, quint8 value)
{
    QByteArray data(11, '\0');
    data[0] = static_cast<char>(0x81);
    data[1] = static_cast<char>(address >> 8);
    data[2] = static_cast<char>(address & 0xFF);
    data[3] = static_cast<char>(value);
    return data;
}

// Vendor register writes of the other family E layout: 0x0B, 0x78, address high, address low, value, 0x00.
QByteArray registerWrite6(quint16 address, quint8 value)
{
    QByteArray data(6, '\0');
    data[0] = 0x0B;
    data[1] = 0x78;
    data[2] = static_cast<char>(address >> 8);
    data[3] = static_cast<char>(address & 0xFF);
    data[4] = static_cast<char>(value);
    return data;
}

// __LINE__ and __FILE__ expand inside this helper, so the function argument is what ties an entry
// to the operation that failed or succeeded.
void log(LogLevel level, const QString& message, const char* function)
{
    USBLog::record(level, message, function, __LINE__, __FILE__);
}

} // namespace

// The text is decimal, "512", not "0x0200". Compare with this constant instead of typing the
// number: getIndex() and getLength() recognise a vendor query by it.
const QString USBDeviceControl::kQueryName = QString::number(0x0200);

USBDeviceControl::USBDeviceControl() = default;

USBDeviceControl::USBDeviceControl(const USBDevice& device) : deviceInfo(device) {}

// The request queue is left out on purpose of the copy: the new object shares the channel through
// deviceInfo but builds its own queue on the first requests() call.
USBDeviceControl::USBDeviceControl(const USBDeviceControl& other)
    : isCameraMirror(other.isCameraMirror), deviceInfo(other.deviceInfo)
{
}

// A queue that already exists stays in place and keeps the name it was created with, even when
// deviceInfo now describes another camera.
USBDeviceControl& USBDeviceControl::operator=(const USBDeviceControl& other)
{
    isCameraMirror = other.isCameraMirror;
    deviceInfo = other.deviceInfo;
    return *this;
}

// Defined here because destroying the unique_ptr to the queue needs the full USBRequestQueue type.
USBDeviceControl::~USBDeviceControl() = default;

// Created on first use and named after the device, or after the model when the device name is
// empty. The creation takes no lock, so the first call must not race with another one.
USBRequestQueue& USBDeviceControl::requests()
{
    if (!m_requests)
        m_requests = std::make_unique<USBRequestQueue>(deviceInfo.name.isEmpty() ? deviceInfo.modelName
                                                                                  : deviceInfo.name);
    return *m_requests;
}

USBModelFamily USBDeviceControl::family() const
{
    return USBModel::familyOf(deviceInfo.productId);
}

bool USBDeviceControl::isRevision4() const
{
    return USBModel::isRevision4(deviceInfo.bcdDevice);
}

// Used by reads, which have no result to give without a channel and therefore throw. Writes test
// the pointer themselves and return quietly. The reference stays valid only while some copy of the
// device holds the channel.
UVCTransport& USBDeviceControl::requireChannel() const
{
    if (!deviceInfo.deviceInterfacePointer)
        throw DeviceError::DeviceInterfaceNotFound();
    return *deviceInfo.deviceInterfacePointer;
}

// Builds wIndex as unit id and interface number. On family A, "Exposure" gives 0x0102, terminal 1
// on interface 2, and "Brightness" gives 0x0202, unit 2 on the same interface. A type that is not
// named here is treated like brightness, so a misspelt name still yields an index.
quint16 USBDeviceControl::getIndex(const QString& type) const
{
    const bool interface2 = deviceInfo.productId == USBModel::kInterface2Camera;
    const bool exposure = type == QLatin1String("Exposure");
    const bool vendorQuery = type == QLatin1String("Profile") || type == kQueryName;
    switch (family()) {
    case USBModelFamily::A:
        return exposure ? 0x0102 : vendorQuery ? 0x0402 : 0x0202;
    // Exposure shares the vendor unit's index in this family, unlike the others, where it has the
    // index of terminal 1. The product id then decides between interface 2 and interface 0.
    case USBModelFamily::B:
        if (exposure || vendorQuery)
            return interface2 ? 0x0402 : 0x0400;
        return interface2 ? 0x0202 : 0x0200;
    case USBModelFamily::C:
    case USBModelFamily::D:
        return exposure ? 0x0100 : 0x0200;
    case USBModelFamily::E:
        if (exposure)
            return 0x0100;
        // Only the non-exposure index depends on the revision; exposure stays on 0x0100 for the
        // whole family.
        return isRevision4() ? 0x0200 : 0x0300;
    case USBModelFamily::Other:
        break;
    }
    return 0x0000;
}

// Sizes the reply buffer for reads and cuts the value for setCommand(). Unlisted types, "Profile"
// among them, give 0, which is why the profile queries pass their own length.
quint16 USBDeviceControl::getLength(const QString& type) const
{
    if (type == QLatin1String("Brightness") || type == QLatin1String("Contrast"))
        return 2;
    if (type == QLatin1String("Exposure") || type == kQueryName)
        return 4;
    if (type == QLatin1String("Frequency"))
        return 1;
    return 0;
}

// UVC auto-exposure modes are single bits: 0x01 manual, 0x02 auto, 0x04 shutter priority, 0x08
// aperture priority. For families D and E, switching automatic on therefore sends 0x02 on revision
// 4 and 0x08 on other revisions.
quint8 USBDeviceControl::getAEMode(bool state) const
{
    const USBModelFamily f = family();
    if (f == USBModelFamily::D || f == USBModelFamily::E) {
        if (isRevision4())
            return state ? 0x02 : 0x04;
        return state ? 0x08 : 0x01;
    }
    return state ? 0x02 : 0x00;
}

// Index for vendor commands, the status block and the default firmware query. Families other than
// A and B get 0x0000; commandWrite() does not test for that and sends the command anyway.
quint16 USBDeviceControl::xuIndex() const
{
    switch (family()) {
    case USBModelFamily::A:
        return 0x0402;
    case USBModelFamily::B:
        return deviceInfo.productId == USBModel::kInterface2Camera ? 0x0402 : 0x0400;
    default:
        return 0x0000;
    }
}

// Goes by product id alone, whereas xuIndex() looks at the family first. The two can therefore
// differ for the same camera, so they are not interchangeable.
quint16 USBDeviceControl::fixedQueryIndex() const
{
    return deviceInfo.productId == USBModel::kInterface2Camera ? 0x0402 : 0x0400;
}

// The size of the zero-filled buffer is what tells the transport how much to read, since no length
// is passed separately. A non-zero status is logged under the caller's name and then thrown, with
// the status number appended to errorPrefix.
QByteArray USBDeviceControl::readOrThrow(UVCTransport& channel, quint8 bRequest, quint16 wValue, quint16 wIndex,
                                         int length, const char* failure, const char* errorPrefix, const char* function)
{
    QByteArray data(length, '\0');
    const int status = channel.request(kDeviceToHost, bRequest, wValue, wIndex, data);
    if (status != 0) {
        log(LogLevel::ERROR, QString::fromLatin1(failure), function);
        throw DeviceError::RequestError(QString::fromLatin1(errorPrefix) + QString::number(status));
    }
    return data;
}

void USBDeviceControl::reportedWrite(quint16 wValue, quint16 wIndex, const QByteArray& data, const char* operation,
                                     const char* function)
{
    // A copy of the shared pointer, so the channel outlives the request even if deviceInfo is
    // changed meanwhile.
    const auto channel = deviceInfo.deviceInterfacePointer;
    if (!channel)
        return;
    // The transport takes a modifiable buffer for both directions, so it gets a copy and the
    // caller's data stays as it was.
    QByteArray payload = data;
    const int status = channel->request(kHostToDevice, kSetCur, wValue, wIndex, payload);
    if (status != 0)
        log(LogLevel::ERROR, QString::fromLatin1(operation) + QStringLiteral(" failure"), function);
    else
        log(LogLevel::DEBUG, QString::fromLatin1(operation) + QStringLiteral(" success"), function);
}

// ---- Standard controls ----

QByteArray USBDeviceControl::getCommand(const QString& type)
{
    // The channel is checked before the request is built, so a closed camera throws without
    // touching the bus.
    UVCTransport& channel = requireChannel();
    QByteArray reply = readOrThrow(channel, kGetCur, controlSelector(type), getIndex(type), getLength(type),
                                   "getCommand failure", "getCommand error: ", __func__);
    // Callers can index six bytes whatever the control's own length. A two-byte brightness reply
    // 80 00 becomes 80 00 00 00 00 00.
    reply.resize(6, '\0');
    return reply;
}

// The caller picks the request code, such as minimum, maximum or current. Unlike getCommand() and
// getDEFCommand(), the reply is not padded, so its size is the control's own length.
QByteArray USBDeviceControl::getUVCSTDCommand(quint8 requestType, const QString& type)
{
    UVCTransport& channel = requireChannel();
    return readOrThrow(channel, requestType, controlSelector(type), getIndex(type), getLength(type),
                       "getUVCSTDCommand failure", "getUVCSTDCommand error: ", __func__);
}

QByteArray USBDeviceControl::getDEFCommand(const QString& type)
{
    UVCTransport& channel = requireChannel();
    QByteArray reply = readOrThrow(channel, kGetDef, controlSelector(type), getIndex(type), getLength(type),
                                   "getDEFCommand failure", "getDEFCommand error: ", __func__);
    // Widens one- and two-byte defaults to four bytes. The added zeros are high bytes, as the
    // value is little-endian, so a non-negative value keeps its meaning; a negative two-byte value
    // is not sign-extended.
    reply.resize(4, '\0');
    return reply;
}

// For example, exposure 300 is 0x12C and goes out as 2C 01 00 00, while brightness -1 goes out as
// FF FF. The value is not checked against the control's range.
void USBDeviceControl::setCommand(const QString& type, qint64 value)
{
    // The value travels as the low 32 bits in two's complement, cut to the control's length.
    reportedWrite(controlSelector(type), getIndex(type), littleEndian32(static_cast<quint32>(value), getLength(type)),
                  "setCommand", __func__);
}

void USBDeviceControl::stdFocusModeOn()
{
    reportedWrite(kCtFocusAuto, kCameraTerminal, QByteArray(1, '\x01'), "stdFocusModeOn", __func__);
}

void USBDeviceControl::stdFocusModeOff()
{
    reportedWrite(kCtFocusAuto, kCameraTerminal, QByteArray(1, '\0'), "stdFocusModeOff", __func__);
}

// The control is two bytes wide, little-endian. Padding to four lets callers decode it as a 32-bit
// value, as they can the two range replies below.
QByteArray USBDeviceControl::stdCurrentFocusValue()
{
    QByteArray reply = readOrThrow(requireChannel(), kGetCur, kCtFocusAbsolute, kCameraTerminal, 2,
                                   "stdCurrentFocusValue failure", "stdCurrentFocusValue error: ", __func__);
    reply.resize(4, '\0');
    return reply;
}

QByteArray USBDeviceControl::stdMinFocusRange()
{
    QByteArray reply = readOrThrow(requireChannel(), kGetMin, kCtFocusAbsolute, kCameraTerminal, 2,
                                   "stdMinFocusRange failure", "stdMinFocusRange error: ", __func__);
    reply.resize(4, '\0');
    return reply;
}

QByteArray USBDeviceControl::stdMaxFocusRange()
{
    QByteArray reply = readOrThrow(requireChannel(), kGetMax, kCtFocusAbsolute, kCameraTerminal, 2,
                                   "stdMaxFocusRange failure", "stdMaxFocusRange error: ", __func__);
    reply.resize(4, '\0');
    return reply;
}

// Uses the standard camera-terminal control, with the mode bits from getAEMode().
// setExposureAuto() is the vendor-unit counterpart and sends a different payload.
void USBDeviceControl::setExposureAutoUVCSTD(bool state)
{
    reportedWrite(kCtAutoExposureMode, kCameraTerminal, QByteArray(1, static_cast<char>(getAEMode(state))),
                  "setExposureAutoUVCSTD", __func__);
}

// ---- Vendor extension unit ----

void USBDeviceControl::commandWrite(quint32 word, const char* operation, const char* function)
{
    reportedWrite(kSelectorCommand, xuIndex(), littleEndian32(word, 4), operation, function);
}

// The write tells the camera which value to place on the query selector, and the read fetches it
// from there. Every vendor query shares that selector, so nothing else may query the camera
// between the two steps or the answer would belong to the other question. The same length is used
// both ways.
QByteArray USBDeviceControl::queryPair(quint32 word, int length, quint16 wIndex, const char* writeFailure,
                                       const char* readFailure, const char* errorPrefix, const char* function)
{
    // Taken before the write, so a missing channel throws before a question is sent.
    UVCTransport& channel = requireChannel();
    QByteArray query = littleEndian32(word, length);
    // A failed query write is only logged: the read still runs and its reply is returned like any other.
    if (channel.request(kHostToDevice, kSetCur, kSelectorQuery, wIndex, query) != 0)
        log(LogLevel::ERROR, QString::fromLatin1(writeFailure), function);
    return readOrThrow(channel, kGetCur, kSelectorQuery, wIndex, length, readFailure, errorPrefix, function);
}

// The low byte leads on the wire: 0x000030AA is sent as AA 30 00 00. An unknown tag does not skip
// the write but sends four zero bytes.
void USBDeviceControl::setCameraZoom(const QString& zoomTag)
{
    quint32 word = 0;
    if (zoomTag == QLatin1String("ZoomIn"))
        word = 0x000030AA;
    else if (zoomTag == QLatin1String("ZoomOut"))
        word = 0x000031AA;
    commandWrite(word, "setCameraZoom", __func__);
}

// Same rule as zooming: a tag outside the four directions sends the zero word.
void USBDeviceControl::setCameraPan(const QString& panTag)
{
    quint32 word = 0;
    if (panTag == QLatin1String("Up"))
        word = 0xB3;
    else if (panTag == QLatin1String("Down"))
        word = 0xB4;
    else if (panTag == QLatin1String("Left"))
        word = 0xB5;
    else if (panTag == QLatin1String("Right"))
        word = 0xB6;
    commandWrite(word, "setCameraPan", __func__);
}

void USBDeviceControl::setFreeze()
{
    // The camera toggles its freeze state on each write.
    commandWrite(0xA9, "setFreeze", __func__);
}

void USBDeviceControl::setCameraMode(const QString& modeTag)
{
    commandWrite(UVCUtils::shared().cameraModeWord(modeTag), "setCameraMode", __func__);
}

// The tag lands in the second byte: "1" sends E3 01 00 00, and anything else, an empty tag
// included, sends E3 00 00 00.
void USBDeviceControl::setCurrentHotspotFrequency(const QString& freqTag)
{
    commandWrite(freqTag == QLatin1String("1") ? 0x01E3 : 0x00E3, "setCurrentHotspotFrequency", __func__);
}

// The second byte is not the tag's own number: "0" sends 01, "2" sends 02, and every other tag,
// "1" included, sends 00.
void USBDeviceControl::setCurrentHotspotIP(const QString& ipTag)
{
    quint32 word = 0x00E4;
    if (ipTag == QLatin1String("0"))
        word = 0x01E4;
    else if (ipTag == QLatin1String("2"))
        word = 0x02E4;
    commandWrite(word, "setCurrentHotspotIP", __func__);
}

// Step 10 gives 0x0A0203B2, sent as B2 03 02 0A. The cast to unsigned before the shift matters
// from step 128 up, where the top bit becomes set.
void USBDeviceControl::setExposure(qint64 value)
{
    // Only a step that fits the word's top byte forms a command; anything else is sent as the zero word.
    const quint32 word = (value >= 0 && value <= 255) ? (static_cast<quint32>(value) << 24) | 0x000203B2u : 0u;
    commandWrite(word, "setExposure", __func__);
}

// The second byte is inverted relative to the argument: automatic sends B2 00, manual sends B2 01.
void USBDeviceControl::setExposureAuto(bool state)
{
    commandWrite(state ? 0x00B2 : 0x01B2, "setExposureAuto", __func__);
}

// The type only chooses the index, so pass "Profile" to reach the vendor unit on families A and B.
// With "Brightness", family A would be asked at 0x0202 instead of 0x0402.
QByteArray USBDeviceControl::getProfile1(const QString& type)
{
    return queryPair(0x4D, 6, getIndex(type), "setProfile1 failure", "getProfile1 failure", "getProfile1 error: ", __func__);
}

QByteArray USBDeviceControl::getProfile2(const QString& type)
{
    return queryPair(0x4E, 6, getIndex(type), "setProfile2 failure", "getProfile2 failure", "getProfile2 error: ", __func__);
}

QByteArray USBDeviceControl::getProfile3(const QString& type)
{
    return queryPair(0x56, 6, getIndex(type), "setProfile3 failure", "getProfile3 failure", "getProfile3 error: ", __func__);
}

// This and the queries down to getProtocolVersion() use the fixed index, so the family plays no
// part in where they are sent.
QByteArray USBDeviceControl::minFocusRange()
{
    return queryPair(0x72, 6, fixedQueryIndex(), "setMinFocusRange failure", "minFocusRange failure",
                     "minFocusRange error: ", __func__);
}

QByteArray USBDeviceControl::maxFocusRange()
{
    return queryPair(0x73, 6, fixedQueryIndex(), "setMaxFocusRange failure", "maxFocusRange failure",
                     "maxFocusRange error: ", __func__);
}

QByteArray USBDeviceControl::getCurrentHotspotFrequency()
{
    return queryPair(0x74, 6, fixedQueryIndex(), "setCurrentHotspotFrequency failure",
                     "getCurrentHotspotFrequency failure", "getCurrentHotspotFrequency error: ", __func__);
}

QByteArray USBDeviceControl::getCurrentHotspotIP()
{
    return queryPair(0xE5, 6, fixedQueryIndex(), "setCurrentHotspotIP failure", "getCurrentHotspotIP failure",
                     "getCurrentHotspotIP error: ", __func__);
}

// Four bytes are exchanged here and in getProtocolVersion(), against six in the queries above, so
// callers must not index past the fourth.
QByteArray USBDeviceControl::getNetworkInterface()
{
    return queryPair(0xE6, 4, fixedQueryIndex(), "setNetworkInterface failure", "getNetworkInterface failure",
                     "getNetworkInterface error: ", __func__);
}

QByteArray USBDeviceControl::getProtocolVersion()
{
    return queryPair(0x50, 4, fixedQueryIndex(), "setProtocolVersion failure", "getProtocolVersion failure",
                     "getProtocolVersion error: ", __func__);
}

// Takes any query word from the caller. Passing kQueryName makes getIndex() choose the vendor
// index on families A and B: 0x0402 or 0x0400, by family and product id.
QByteArray USBDeviceControl::getUVCEXTQueryStatus(quint32 command)
{
    return queryPair(command, 4, getIndex(kQueryName), "setUVCEXTQueryStatus failure", "getUVCEXTQueryStatus failure",
                     "getUVCEXTQueryStatus error: ", __func__);
}

// ---- Status block and firmware version ----

QByteArray USBDeviceControl::getUpdateInfo()
{
    UVCTransport& channel = requireChannel();
    const auto write = [&](quint16 wValue, quint16 wIndex, QByteArray data) {
        if (channel.request(kHostToDevice, kSetCur, wValue, wIndex, data) != 0)
            log(LogLevel::ERROR, QStringLiteral("setUpdateInfo failure"), __func__);
    };
    const auto read = [&](quint16 wValue, quint16 wIndex, int length) {
        return readOrThrow(channel, kGetCur, wValue, wIndex, length, "getUpdateInfo failure", "getUpdateInfo error: ",
                           __func__);
    };
    // Asks, then collects. The first block is written and the answer's flag byte must be 0x01;
    // only then is the block sent again with a new leading byte and the result read. On revision 4
    // the block 01 00 7E needs flag byte 3 and is repeated as 81 00 7E.
    const auto twoPhase = [&](quint16 wValue, quint16 wIndex, const QByteArray& first, char secondLead, int flagByte) {
        write(wValue, wIndex, first);
        const QByteArray answer = read(wValue, wIndex, 64);
        if (byteAt(answer, flagByte) != 0x01)
            return QByteArray(kEmptyStatusLength, '\0');
        QByteArray second = first;
        second[0] = secondLead;
        write(wValue, wIndex, second);
        return read(wValue, wIndex, 64);
    };

    switch (family()) {
    case USBModelFamily::A:
    case USBModelFamily::B:
        return read(kSelectorStatus, xuIndex(), 48);
    case USBModelFamily::C: {
        // The length reply is not used: the read below asks for one byte whatever the camera
        // reports, and a failed length request is only logged.
        QByteArray length(2, '\0');
        if (channel.request(kDeviceToHost, kGetLen, 0x0600, 0x0300, length) != 0)
            log(LogLevel::ERROR, QStringLiteral("setUpdateInfo failure"), __func__);
        return read(0x0600, 0x0300, 1);
    }
    case USBModelFamily::D: {
        // A one-byte ready flag on its own selector guards the 64-byte block, which is read only
        // when the flag is 1.
        const QByteArray ready = read(0x0800, 0x0800, 1);
        if (byteAt(ready, 0) != 0x01)
            return QByteArray(kEmptyStatusLength, '\0');
        return read(0x0900, 0x0800, 64);
    }
    case USBModelFamily::E:
        if (isRevision4()) {
            QByteArray first(64, '\0');
            first[0] = 0x01;
            first[2] = 0x7E;
            return twoPhase(0x0800, 0x0600, first, static_cast<char>(0x81), 3);
        } else {
            QByteArray first(64, '\0');
            first[0] = static_cast<char>(0x93);
            first[1] = 0x78;
            first[2] = 0x30;
            first[3] = 0x1B;
            return twoPhase(0x0200, 0x0400, first, 0x0B, 1);
        }
    case USBModelFamily::Other:
        break;
    }
    return QByteArray(kEmptyStatusLength, '\0');
}

// Families place the same four parts in different byte orders, so each branch decodes its own
// six-byte reply. A failed preparing request is only logged, while a failed read throws. The
// channel is required first, so even family E, which has no version to give, throws without one.
QString USBDeviceControl::getFirmwareVersion()
{
    UVCTransport& channel = requireChannel();
    const auto read = [&](quint16 wValue, quint16 wIndex) {
        return readOrThrow(channel, kGetCur, wValue, wIndex, 6, "getFirmwareVersion failure",
                           "getFirmwareVersion error: ", __func__);
    };
    const auto writeFailed = [&] { log(LogLevel::ERROR, QStringLiteral("setFirmwareVersion failure"), __func__); };
    const auto word = [](quint8 high, quint8 low) { return (high << 8) | low; };
    // The width is a minimum: 12 at width 4 becomes "0012", while a longer number is kept whole.
    const auto padded = [](int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };

    switch (family()) {
    case USBModelFamily::E:
        return QString();
    case USBModelFamily::C: {
        QByteArray length(2, '\0');
        if (channel.request(kDeviceToHost, kGetLen, kSelectorFirmware, 0x0300, length) != 0)
            writeFailed();
        const QByteArray b = read(kSelectorFirmware, 0x0300);
        return QStringLiteral("%1.%2.%3.%4")
            .arg(byteAt(b, 5))
            .arg(byteAt(b, 4))
            .arg(word(byteAt(b, 3), byteAt(b, 2)))
            .arg(word(byteAt(b, 1), byteAt(b, 0)));
    }
    case USBModelFamily::D: {
        QByteArray query(6, '\0');
        if (channel.request(kHostToDevice, kSetCur, 0x0600, 0x0900, query) != 0)
            writeFailed();
        // The parts come last to first, but each two-byte part is high byte first: 00 05 00 0C 02
        // 01 gives "1.2.0012.05".
        const QByteArray b = read(0x0600, 0x0900);
        return QStringLiteral("%1.%2.%3.%4")
            .arg(byteAt(b, 5))
            .arg(byteAt(b, 4))
            .arg(padded(word(byteAt(b, 2), byteAt(b, 3)), 4))
            .arg(padded(word(byteAt(b, 0), byteAt(b, 1)), 2));
    }
    default: {
        QByteArray query(6, '\0');
        query[1] = static_cast<char>(0xD0);
        if (channel.request(kHostToDevice, kSetCur, kSelectorFirmware, xuIndex(), query) != 0)
            writeFailed();
        // Here the parts are in reading order: 01 02 00 0C 00 05 gives "1.2.0012.05". Families A
        // and B come here, and so does an unknown family, with index 0x0000.
        const QByteArray b = read(kSelectorFirmware, xuIndex());
        return QStringLiteral("%1.%2.%3.%4")
            .arg(byteAt(b, 0))
            .arg(byteAt(b, 1))
            .arg(padded(word(byteAt(b, 2), byteAt(b, 3)), 4))
            .arg(padded(word(byteAt(b, 4), byteAt(b, 5)), 2));
    }
    }
}

// ---- Focus sequences ----

void USBDeviceControl::steppedSequence(quint16 wValue, quint16 wIndex, const QList<QByteArray>& writes,
                                       const QString& writeFailure, const QString& firstWriteFailure,
                                       const QString& readName, const char* function)
{
    // Dereferenced without a test, so callers must have checked the pointer, as both focus methods
    // do at their start.
    UVCTransport& channel = *deviceInfo.deviceInterfacePointer;
    // Each write is followed by a read of the same size before the next one goes out. Failures are
    // logged and the run goes on, so a sequence can end partly applied without the caller knowing.
    // The read's bytes are dropped; only its status counts.
    for (int i = 0; i < writes.size(); ++i) {
        const QString step = QString::number(i + 1);
        QByteArray data = writes[i];
        if (channel.request(kHostToDevice, kSetCur, wValue, wIndex, data) != 0)
            log(LogLevel::ERROR, (i == 0 ? firstWriteFailure : writeFailure).arg(step), function);
        QByteArray reply(data.size(), '\0');
        if (channel.request(kDeviceToHost, kGetCur, wValue, wIndex, reply) != 0)
            log(LogLevel::ERROR, readName + step + QStringLiteral(" failure"), function);
        else
            log(LogLevel::DEBUG, readName + step + QStringLiteral(" success"), function);
    }
}

// The control used depends on the camera. Position 300, 0x012C, goes out as 2C 01 on family D and
// 0x1004, as 01 and then 2C to two registers on 0x1001, and as C0 02 2C 01 on family B. Cameras
// outside these cases get no request.
void USBDeviceControl::manualFocus(qint64 value)
{
    if (!deviceInfo.deviceInterfacePointer)
        return;
    // A position that does not fit 16 bits becomes 0 for the register and 0x1004 paths. For -1,
    // 0x1004 is sent 00 00 while family D is sent FF FF.
    const bool inRange = value >= 0 && value <= 0xFFFF;
    const quint16 position = inRange ? static_cast<quint16>(value) : 0;
    const auto low = static_cast<char>(position & 0xFF);
    const auto high = static_cast<char>(position >> 8);
    const quint16 productId = deviceInfo.productId;
    const USBModelFamily f = family();

    if (f == USBModelFamily::D || productId == 0x1004) {
        // Family D carries whatever the low 16 bits are; 0x1004 refuses positions outside the range.
        const quint16 sent = f == USBModelFamily::D ? static_cast<quint16>(value & 0xFFFF) : position;
        QByteArray data(2, '\0');
        data[0] = static_cast<char>(sent & 0xFF);
        data[1] = static_cast<char>(sent >> 8);
        reportedWrite(kCtFocusAbsolute, kCameraTerminal, data, "manualFocus", __func__);
    } else if (productId == 0x1001) {
        // The position goes to two sensor registers, high byte first; each write is checked by a read.
        QByteArray first = registerWrite6(0x3603, 0);
        first[4] = high;
        QByteArray second = registerWrite6(0x3604, 0);
        second[4] = low;
        steppedSequence(0x0200, 0x0400, {first, second}, QStringLiteral("setManualFocus%1 failure"),
                        QStringLiteral("setManualFocus%1 failure"), QStringLiteral("manualFocus"), __func__);
    } else if (f == USBModelFamily::B) {
        // The position fills the upper half of the word, so the largest, 65535, still fits. An
        // out-of-range value sends the zero word, without the 0x02C0 command.
        const quint32 word = inRange ? (static_cast<quint32>(value) << 16) | 0x02C0u : 0u;
        commandWrite(word, "manualFocus", __func__);
    }
}

// Starts a focus run and returns without waiting for its outcome. One write is enough for families
// A, B and C and for D outside revision 4; the rest write the seven registers in kAutoFocusSteps.
void USBDeviceControl::autoFocus()
{
    if (!deviceInfo.deviceInterfacePointer)
        return;
    const USBModelFamily f = family();
    switch (f) {
    case USBModelFamily::A:
    case USBModelFamily::B:
        commandWrite(0xB7, "autoFocus", __func__);
        return;
    case USBModelFamily::C:
        reportedWrite(0x0600, 0x0300, QByteArray(1, static_cast<char>(0x80)), "autoFocus", __func__);
        return;
    case USBModelFamily::D:
    case USBModelFamily::E: {
        QList<QByteArray> writes;
        const bool revision4 = isRevision4();
        if (f == USBModelFamily::D && !revision4) {
            reportedWrite(0x0300, 0x0800, QByteArray(1, '\x01'), "autoFocus", __func__);
            return;
        }
        // The table order must be kept, as 0x3000 is written twice, first 0x20 and later 0x00. The
        // first step is 81 30 00 20 plus seven zeros on revision 4, and 0B 78 30 00 20 00
        // otherwise.
        for (const auto& [address, value] : kAutoFocusSteps)
            writes.append(revision4 ? registerWrite11(address, value) : registerWrite6(address, value));
        // The payload layout and its selector and index belong together: 11-byte blocks go to
        // 0x0700 at 0x0600, six-byte blocks to 0x0200 at 0x0400. Change them as a pair.
        if (revision4)
            steppedSequence(0x0700, 0x0600, writes, QStringLiteral("setAutoFocus%1 failure"),
                            QStringLiteral("setAutoFocus%1 failure"), QStringLiteral("autoFocus"), __func__);
        else
            steppedSequence(0x0200, 0x0400, writes, QStringLiteral("setAutoFocus%1 failure"),
                            QStringLiteral("setuAtoFocus%1 failure"), QStringLiteral("autoFocus"), __func__);
        return;
    }
    case USBModelFamily::Other:
        return;
    }
}
