#pragma once

#include "DesktopRecordingInputs.h"

#include <QDBusConnection>

#include <memory>

class Preferences;
class ScreenCastPortal;

// A Wayland session's inputs: the screen shared through the desktop portal's ScreenCast and read from PipeWire,
// the microphones as on X11. The portal asks the user the first time; its restore token, kept in the preferences,
// spares the question afterwards. A session the desktop ends stops the recording, which keeps what it has.
// Made on the main thread, where the portal answers; openScreen() runs on the recording's thread.
class PortalRecordingInputs : public DesktopRecordingInputs {
public:
    static constexpr const char* kRestoreTokenKey = "ScreenCastRestoreToken";

    PortalRecordingInputs(QDBusConnection bus, Preferences& preferences);
    ~PortalRecordingInputs() override;

    std::optional<CaptureInput> screen() const override { return std::nullopt; }
    // Waits for the portal (and the user) and for the first picture.
    std::unique_ptr<ScreenSource> openScreen(QString* error) const override;

private:
    std::shared_ptr<ScreenCastPortal> m_portal;
    Preferences& m_preferences;
};
