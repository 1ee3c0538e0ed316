#pragma once

#include <QString>

class UiStallProbe;

// The road of a Wi-Fi camera through the application's own screens, against the camera simulator and a loopback
// RTSP server: discovery fills the Cameras tab, the card connects with the passcode kept in the keychain, the live
// window shows the stream, the camera and its stream restart and the picture comes back, closing returns to the
// grid. Shared by the end-to-end test and the stall benchmark; the probe hears the stage names.
namespace CameraRoad {

struct Outcome {
    bool ok = false;
    QString failure; // the step that did not happen
};

Outcome run(UiStallProbe& probe);

}
