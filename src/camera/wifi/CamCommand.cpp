/*
 * Converts a command between its enum value, its name and its index. A name's position in the one
 * table is the enum's number, so SetBrightness is 3 in both directions.
 */
#include "CamCommand.h"

namespace {
// Must keep the enum's order and length: a shorter list still compiles and leaves null pointers at
// the end.
constexpr std::array<const char*, kCamCommandCount> kNames = {
    "ProtocolNegotiationCommand", "AliveCommand", "PasswordCommand", "SetBrightness", "GetBrightness",
    "GetBrightnessRange", "SetContrast", "GetContrast", "GetContrastRange", "SetExposureMode", "SetExposureValue",
    "GetExposure", "GetExposureRange", "SetResolution", "GetResolution", "GetResolutionList", "SetZoomIn",
    "SetZoomOut", "SetPanUp", "SetPanDown", "SetPanLeft", "SetPanRight", "GetCameraMode", "SetCameraMode",
    "SetBitRate", "GetBitRate", "SetCamFreq", "GetCamFreq", "GetImageFreqCheck", "GetFirmwareVersion",
    "GetBatteryStatus", "SetCamFreez", "SetCamUnFreez", "SetFocus", "SetManualFocus", "GetFocusRange",
    "GetFocusPosition", "GetProfile1", "GetProfile2", "GetProfile3",
};
}

QString rawValue(CamCommand command)
{
    return QString::fromLatin1(kNames.at(static_cast<size_t>(command)));
}

std::optional<CamCommand> camCommandFromRawValue(const QString& name)
{
    // Linear, case-sensitive search.
    for (int i = 0; i < kCamCommandCount; ++i) {
        if (name == QLatin1String(kNames[static_cast<size_t>(i)]))
            return static_cast<CamCommand>(i);
    }
    return std::nullopt;
}

std::optional<CamCommand> camCommandAt(int index)
{
    // Index 39 gives GetProfile3, while 40 and -1 give none; the cast itself checks nothing.
    if (index < 0 || index >= kCamCommandCount)
        return std::nullopt;
    return static_cast<CamCommand>(index);
}
