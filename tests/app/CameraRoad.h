#pragma once

#include <QString>

#include <memory>

class UiStallProbe;

// The road of a Wi-Fi camera through the application's own screens, against the camera simulator and a loopback
// RTSP server: discovery fills the Cameras tab, the card connects with the passcode kept in the keychain, the live
// window shows the stream (optionally super resolution starts on it), the camera and its stream restart and the
// picture comes back, closing returns to the grid. Shared by the end-to-end test and the stall benchmark; the probe hears the stage names.
namespace CameraRoad {

struct Outcome {
    bool ok = false;
    QString failure; // the step that did not happen
};

struct Options {
    // Once the stream shows, super resolution starts on an area of it (the engine installed as the shared one),
    // runs until its pictures show, and is left again.
    bool superResolution = false;
};

Outcome run(UiStallProbe& probe, const Options& options = {});

// The first half of the road: the home window finds the simulated camera and its card opens the live window, which
// stays open. Destroying it closes the window and stops the camera.
class Live {
public:
    Live();
    ~Live();
    Outcome open(UiStallProbe* probe = nullptr);
    // The home window and the live window go (as the application's windows go at exit); the camera stays.
    void closeWindow();

private:
    friend Outcome run(UiStallProbe& probe, const Options& options);
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}
