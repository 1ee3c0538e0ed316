#pragma once

#include <QByteArray>
#include <QString>

// The access-point session's packets that are not fixed rows, each whole (header through trailer). The file
// service, user change, passcode and discovery-update packets are those of the station-mode configuration-file
// sequence (CamConfigFilePackets); these are the ones only the access-point session sends.
namespace APCommandPackets {

inline constexpr const char* kWpaSupplicantPath = "/tmp/wpa_supplicant.conf";

// The file write of the wpa_supplicant text: handle, text length, text, then 1 to 4 zero bytes (4 when the
// length is already a multiple of 4).
QByteArray fWriteWpaSupplicant(const QString& handle, const QByteArray& text);

// Switches the camera from its own access point to the home network.
QByteArray fSwitchMode();

// Why a camera name (already 6-bit text) and passcode cannot go into the network access record; empty when
// they can. The record's fields are zero-terminated and their sizes one byte long.
QString nameAndPasscodeError(const QString& encodedName, const QString& passcode);

}
