#pragma once

#include "CaptureSession.h"

#include <memory>

// What the live window, its tools, the camera grid and the camera settings share while a camera is live: the
// annotation and recording state and the live window's one-shot flags. Made once by the application and handed
// down; read and written on the main thread.
class LiveSession {
public:
    static constexpr double kInitialPenWidth = 6.0;
    static constexpr double kInitialHighlighterWidth = 41.0;

    LiveSession() = default;
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    // The screen recorder's session is capturing.
    bool isScreenRecording() const { return screenRecordingSession && screenRecordingSession->isRunning(); }

    // The annotation tool is open and the drawing overlay draws.
    bool isAnnotating = false;
    double penWidth = kInitialPenWidth;
    double highlighterWidth = kInitialHighlighterWidth;
    // The screen recorder's session; a fresh, idle one until the recorder configures a recording.
    std::shared_ptr<CaptureSession> screenRecordingSession = std::make_shared<CaptureSession>();
    bool isMicrophoneOn = false;
    bool isLiveViewOpen = false;
    bool isLiveViewClosing = false;
    // One-shot guard several live-window controls set while their action runs.
    bool isActionGuardSet = false;
    // A maker USB camera has been enumerated (again); the live window's USB reload waits for it.
    bool isUSBDeviceAdded = false;
    // The camera settings changed the USB camera's resolution.
    bool isResolutionChanged = false;
    // The camera settings switched the USB camera's mode; its re-enumeration is expected.
    bool isCameraModeChanging = false;
    // The live window's close sequence told the home window; the grid clears it when it takes the connection back.
    bool isLiveWindowDismissed = false;
    bool isAutoSwitchOn = false;
};
