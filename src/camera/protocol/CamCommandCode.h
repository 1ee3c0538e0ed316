#pragma once

#include <QSet>
#include <QString>

#include <initializer_list>
#include <optional>

// The command codes of the camera protocol: the one table for the station-mode command connection and the
// access-point session. A reply carries the code of the command it answers, except where noted.
namespace CamCommandCode {

// Session.
inline constexpr quint32 kProtocolNegotiation = 0x80000002;
// The passcode check of the command connection and the administrator credential check of the configuration file.
inline constexpr quint32 kPasscodeCheck = 0x8000000C;
inline constexpr quint32 kSetPasscode = 0x8000000D;
inline constexpr quint32 kFirmwareVersion = 0x80000010;
inline constexpr quint32 kUpnpUpdate = 0x80000014;
inline constexpr quint32 kUserChange = 0x80000015;
inline constexpr quint32 kSetBitRate = 0x80000017;
inline constexpr quint32 kGetDocPath = 0x8000001B;
inline constexpr quint32 kSwitchMode = 0x8000001C;

// Settings and steering.
inline constexpr quint32 kSetBrightness = 0x80000207;
inline constexpr quint32 kSetContrast = 0x8000020A;
inline constexpr quint32 kSetCameraMode = 0x80000210;
inline constexpr quint32 kSetFocus = 0x80000211;
inline constexpr quint32 kZoom = 0x80000212;
inline constexpr quint32 kPan = 0x80000213;
inline constexpr quint32 kSetExposureMode = 0x80000215;
inline constexpr quint32 kSetExposureValue = 0x80000216;
inline constexpr quint32 kSetCamFreq = 0x8000021B;
inline constexpr quint32 kSetResolution = 0x8000021C;
inline constexpr quint32 kFreeze = 0x8000021D;

// Queries.
inline constexpr quint32 kGetBrightness = 0x80000400;
inline constexpr quint32 kGetContrast = 0x80000401;
inline constexpr quint32 kGetCameraMode = 0x80000405;
inline constexpr quint32 kGetFocusPosition = 0x80000406;
inline constexpr quint32 kGetExposure = 0x80000409;
inline constexpr quint32 kGetCamFreq = 0x8000040D;
inline constexpr quint32 kGetBatteryStatus = 0x8000040E;
inline constexpr quint32 kGetResolution = 0x8000040F;
inline constexpr quint32 kGetResolutionList = 0x80000410;
// The keep-alive; its reply carries the camera's status block.
inline constexpr quint32 kAlive = 0x80000411;
inline constexpr quint32 kGetBrightnessRange = 0x80000412;
inline constexpr quint32 kGetContrastRange = 0x80000413;
inline constexpr quint32 kGetExposureRange = 0x80000415;
inline constexpr quint32 kGetProfile1 = 0x80000416;
inline constexpr quint32 kGetProfile2 = 0x80000417;
inline constexpr quint32 kGetProfile3 = 0x80000419;
inline constexpr quint32 kGetFocusRange = 0x8000041A;
inline constexpr quint32 kGetBitRate = 0x8000041B;

// The file service of the camera's configuration files.
inline constexpr quint32 kFileOpen = 0x80000603;
inline constexpr quint32 kFileClose = 0x80000604;
inline constexpr quint32 kFileWrite = 0x80000605;
inline constexpr quint32 kFileRead = 0x80000606;

// The code as a parsed reply names it ("Command"): lower-case hex digits, most significant first.
QString replyText(quint32 code);
QSet<QString> replyTexts(std::initializer_list<quint32> codes);
// The code of a whole packet in hex text (the word after header and checksum); none for text too short to hold
// one or not hex there.
std::optional<quint32> ofPacketHex(const QString& packetHex);

} // namespace CamCommandCode
