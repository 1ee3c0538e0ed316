#pragma once

#include <QString>

#include <array>
#include <optional>

// The command names of the camera protocol, in the order the screens index them.
enum class CamCommand : int {
    ProtocolNegotiationCommand,
    AliveCommand,
    PasswordCommand,
    SetBrightness,
    GetBrightness,
    GetBrightnessRange,
    SetContrast,
    GetContrast,
    GetContrastRange,
    SetExposureMode,
    SetExposureValue,
    GetExposure,
    GetExposureRange,
    SetResolution,
    GetResolution,
    GetResolutionList,
    SetZoomIn,
    SetZoomOut,
    SetPanUp,
    SetPanDown,
    SetPanLeft,
    SetPanRight,
    GetCameraMode,
    SetCameraMode,
    SetBitRate,
    GetBitRate,
    SetCamFreq,
    GetCamFreq,
    GetImageFreqCheck,
    GetFirmwareVersion,
    GetBatteryStatus,
    SetCamFreez,
    SetCamUnFreez,
    SetFocus,
    SetManualFocus,
    GetFocusRange,
    GetFocusPosition,
    GetProfile1,
    GetProfile2,
    GetProfile3,
};

inline constexpr int kCamCommandCount = 40;

// The command's name as it travels between screens and the command tables.
QString rawValue(CamCommand command);
// The case of a name; none for a name that is not a command.
std::optional<CamCommand> camCommandFromRawValue(const QString& name);
// The case at a screen's index; none outside 0...39.
std::optional<CamCommand> camCommandAt(int index);
