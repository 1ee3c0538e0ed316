#pragma once

#include "RecordingInputs.h"

#include <memory>

// The recording inputs of this desktop session: the portal and PipeWire on Wayland, x11grab on X11.
// Main thread.
std::shared_ptr<RecordingInputs> desktopRecordingInputs();
