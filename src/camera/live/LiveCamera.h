#pragma once

#include <QString>

#include <functional>
#include <optional>

class CameraSettings;
class QObject;

// The session of one camera, whatever link it is on: its steering, its settings and its identity. The Wi-Fi camera
// answers over its command connection, the USB camera through its control requests and its model family's rules.
// The camera layer makes one per camera (the Wi-Fi camera object, the USB camera's player) and hands it out shared;
// screens and tools ask it what the camera can do and who does it instead of telling the kinds apart. Main thread
// only.
class LiveCamera {
public:
    // Who carries out a zoom, pan, freeze or rotation: the camera itself, the tile by transforming the picture it
    // shows, or no one.
    enum class Steering { camera, picture, none };

    // The manual focus range as far as the camera tells it at once; a camera that reports it later (or a read that
    // failed) leaves a bound empty.
    struct FocusRange {
        std::optional<int> minimum;
        std::optional<int> maximum;
    };

    // Who the camera is: the name the grid shows and the unique name that keys its stored record (a Wi-Fi camera's
    // unique device name, a USB camera's device identity); empty when it has none.
    struct Identity {
        QString name;
        QString uniqueName;
    };

    struct Status {
        // The camera takes commands: a Wi-Fi camera's command connection has its host, a USB camera has its control.
        bool connected = false;
    };

    virtual ~LiveCamera();

    // The object whose frames feed the camera's tile (the stream player or the capture player); null when none.
    virtual QObject* pictureSource() const = 0;

    virtual Steering zoomSteering() const = 0;
    // Who carries out a zoom asked from the tools of the camera's own tile: a camera that zooms itself from there
    // says so; every other tile zooms its picture, whatever the camera could do for the window's pads.
    virtual Steering tileZoomSteering() const { return Steering::picture; }
    // One step in or out; acts only when the camera steers its own zoom.
    virtual void zoom(bool zoomIn) = 0;
    virtual Steering panSteering() const = 0;
    // One step; direction is "Left", "Right", "Up" or "Down" as the camera sees it. Acts only when the camera steers.
    virtual void pan(const QString& direction) = 0;
    virtual Steering freezeSteering() const = 0;
    // Freezes or releases the picture; acts only when the camera steers its own freeze.
    virtual void setFrozen(bool frozen) = 0;
    // A freeze the camera reports by itself is shown by holding the tile's picture.
    virtual bool holdsPictureOnReportedFreeze() const = 0;
    // Quarter turns are the tile's for every camera kind so far.
    virtual Steering rotationSteering() const { return Steering::picture; }

    // The focus reads answer on the main thread, at once when the camera knows without asking and later when a USB
    // model has to be asked; an answer whose context has gone is dropped.
    // The focus panel applies to this camera.
    virtual void hasFocusControl(const QObject* context, std::function<void(bool)> answer) = 0;
    virtual void focusRange(const QObject* context, std::function<void(FocusRange)> answer) = 0;
    virtual void autoFocus() = 0;
    // Leaves auto focus; answers the current position when the camera tells it at once.
    virtual void enterManualFocus(const QObject* context, std::function<void(std::optional<int>)> answer) = 0;
    virtual void setManualFocus(int position) = 0;

    virtual Identity identity() const = 0;

    // The camera's picture settings as the camera settings tool reads and changes them; none for a camera without
    // settings the tool can change.
    virtual CameraSettings* settings() { return nullptr; }

    virtual Status status() const = 0;
    // Stops the picture of the camera's tile; the link itself stays for the camera grid.
    virtual void stop() = 0;
};
