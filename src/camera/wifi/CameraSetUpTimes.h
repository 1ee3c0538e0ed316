#pragma once

#include <QString>

#include <optional>

class Preferences;

// When the set-up wizard last saved each camera, by the camera's MAC address, as whole seconds since 1 January 2001
// UTC; the reconnect cycle reads it to tell a camera that is still starting up. A MAC address is text the camera
// reports: it is checked, and the stamps live in one settings entry of their own, so no camera can name (and
// overwrite) another setting. Stamps that earlier versions kept under the bare MAC address are read and moved in.
class CameraSetUpTimes {
public:
    // The settings entry holding every stamp, a map from MAC address to seconds.
    static constexpr const char* kKey = "cameraSetUpTimes";

    explicit CameraSetUpTimes(Preferences& preferences);

    // Twelve hexadecimal digits in upper case from a MAC address written with or without ':' or '-' between its
    // pairs; none for any other text.
    static std::optional<QString> normalizedMacAddress(const QString& text);

    // Stores the stamp; false, with nothing stored, when mac is no MAC address.
    bool record(const QString& mac, qint64 secondsSinceReferenceDate);
    // The stamp; 0 when there is none or mac is no MAC address.
    qint64 secondsFor(const QString& mac);

private:
    Preferences& m_preferences;
};
