#pragma once

#include "CaptureInput.h"
#include "ScreenSource.h"

#include <QList>

#include <memory>
#include <optional>

// Where a screen recording takes its picture and its sound from. The desktop's inputs grab the display and a
// PulseAudio source; tests and benchmarks hand synthetic sources of the same kind. Every operation may block on
// the display or the sound server: call them off the main thread.
class RecordingInputs {
public:
    virtual ~RecordingInputs() = default;
    // The main display; none when there is no display to grab.
    virtual std::optional<CaptureInput> screen() const = 0;
    // Opens the picture of the main display; none, with the reason, when it cannot be captured. By default the
    // display of screen() read through libavdevice.
    virtual std::unique_ptr<ScreenSource> openScreen(QString* error) const;
    // The audio capture devices in the system's order.
    virtual QList<AudioInputDevice> audioDevices() const = 0;
    virtual CaptureInput microphone(const AudioInputDevice& device) const = 0;
};
