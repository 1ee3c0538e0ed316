#pragma once

#include "RecordingInputs.h"

// The X11 display named by DISPLAY through x11grab (whole screen, 30 frames a second, with the pointer) and the
// PulseAudio sources (PipeWire's PulseAudio service included) through libavdevice's pulse input. Monitors of
// outputs are not microphones and are left out.
class DesktopRecordingInputs : public RecordingInputs {
public:
    std::optional<CaptureInput> screen() const override;
    QList<AudioInputDevice> audioDevices() const override;
    CaptureInput microphone(const AudioInputDevice& device) const override;
};
