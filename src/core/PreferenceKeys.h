#pragma once

#include <QString>

// Keys of the user's preferences. No default is registered for any of them: a reader meets false, 0, 0.0 or an
// empty value until a writer has stored the key, and gives that its own meaning.
namespace PreferenceKeys {

// false only on the very first launch, which empties the store.
inline constexpr char kIsSecondLaunch[] = "isSecondLaunch";
// How the current user signed in: 1 Google, 2 Microsoft, 3 local account, 4 guest.
inline constexpr char kLoginType[] = "LoginType";
// Text-to-text dictionary naming the account that owns the default drive.
inline constexpr char kLastLoginAccountStatusForDefaultDrive[] = "lastLoginAccountStatusForDefaultDrive";
inline constexpr char kAccountNameKey[] = "AccountName";   // "Google" or "Microsoft"
inline constexpr char kDefaultDriveKey[] = "DefaultDrive"; // a DriveName raw text
inline constexpr char kAccountGoogle[] = "Google";
inline constexpr char kAccountMicrosoft[] = "Microsoft";
// Identifier of the drive's app folder; emptied before a listing or upload that must look the folder up again.
inline constexpr char kPreferenceName[] = "preferenceName";
// SortMethod as an integer; absent counts as date added.
inline constexpr char kLibrarySortKey[] = "kLibrarySortKey";
// The live view's tool bar items and their order.
inline constexpr char kToolbarItems[] = "toolbarItems";
inline constexpr char kCameraFilter[] = "CameraFilter";
inline constexpr char kImageFileFormat[] = "ImageFileFormat";
inline constexpr char kVideoQuality[] = "VideoQuality";
// Text "0" or "1", read back as an integer.
inline constexpr char kMicStatus[] = "MicStatus";
inline constexpr char kMicComboxValue[] = "MicComboxValue";
inline constexpr char kCountdownerCustomTime[] = "CountdownerCustomTime";
inline constexpr char kDisplayTimer[] = "DisplayTimer";
// The information block last read from the USB camera (data; written without synchronising).
inline constexpr char kUsbUpdateInfo[] = "UsbUpdateInfo";
// The camera settings' automatic switches: camera automatic mode, brightness, contrast and exposure.
inline constexpr char kAutoSwitchState[] = "autoSwitchState";
inline constexpr char kBrightnessAutoState[] = "brightnessAutoState";
inline constexpr char kContrastAutoState[] = "contrastAutoState";
inline constexpr char kExposureAutoState[] = "exposureAutoState";
inline constexpr char kIsAutoUpdate[] = "isAutoUpdate";
// The command connection writes its protocol lines to the log.
inline constexpr char kIsLoggingEnabled[] = "isLoggingEnabled";
// The same for the provisioning connection.
inline constexpr char kIsAPLoggingEnabled[] = "isAPLoggingEnabled";
// File name of the debug log in the Documents folder.
inline constexpr char kLoggingFileName[] = "loggingFileName";
inline constexpr char kAlwaysSkipForNowIBAction[] = "alwaysSkipForNowIBAction";
inline constexpr char kIsLicenseAgreement[] = "isLicenseAgreement";
// Written and never read.
inline constexpr char kFreshWifiDiscovery[] = "FreshWifiDiscovery";
inline constexpr char kVideoFileFormat[] = "VideoFileFormat";

inline constexpr char kResolutionSuffix[] = "Resolution";
inline constexpr char kFrequencySuffix[] = "Frequency";

// The resolution text chosen for cameras of a model.
inline QString resolutionKey(const QString& modelName)
{
    return modelName + QLatin1String(kResolutionSuffix);
}

// The power-line frequency chosen for cameras of a model (written without synchronising).
inline QString frequencyKey(const QString& modelName)
{
    return modelName + QLatin1String(kFrequencySuffix);
}

} // namespace PreferenceKeys
