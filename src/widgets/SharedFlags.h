#pragma once

#include <array>

// The shared Booleans of the application state that the widgets read and write: the live view being open, a popup
// being shown, the last chosen network being open, the progress-popup flags and a running screen recording.
// The widgets never reach the application state directly; the application installs an implementation that
// forwards to it, and tests use the plain in-memory one. Main thread only.
class SharedFlags {
public:
    enum Flag {
        isLiveViewOpen,
        isPopupShown,
        isOpenNetwork,
        isConnectingProgress,
        isDiscoveringProgress,
        isVerifyingPasscodeProgress,
        isChangingCameraInfoProgress,
        isAILoadingProgress,
        // The screen recorder's capture is running.
        isScreenRecording,
        flagCount
    };

    virtual ~SharedFlags() = default;
    virtual bool value(Flag flag) const;
    virtual void setValue(Flag flag, bool on);

    static SharedFlags& shared();
    // Installs the application's implementation (not owned); nullptr returns to the in-memory one.
    static void setShared(SharedFlags* flags);
    // Tests: clears every flag of the in-memory instance and drops an installed implementation.
    static void resetShared();

private:
    std::array<bool, flagCount> m_values{};
};
