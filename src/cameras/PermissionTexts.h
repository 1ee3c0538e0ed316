#pragma once

#include <QCoreApplication>

// What the grid's permission alerts tell a Linux desktop user to do; keys of the localisation table.
namespace PermissionTexts {

inline constexpr const char* kCamera = QT_TRANSLATE_NOOP(
    "Localizable", "Velmo cannot open the camera's video device. Give your user access to video devices (on most "
                   "systems by joining the \"video\" group), sign in again and plug the camera in again.");
inline constexpr const char* kLocation = QT_TRANSLATE_NOOP(
    "Localizable", "Velmo cannot read which Wi-Fi network this computer is on. Make sure NetworkManager manages "
                   "the Wi-Fi connection.");

inline QString localized(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

} // namespace PermissionTexts
