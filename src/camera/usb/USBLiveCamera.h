#pragma once

#include "USBCameraSettings.h"

#include "camera/live/LiveCamera.h"

#include <QPointer>

class USBDeviceControl;
class USBDevicePlayer;

// A USB camera as the live window steers it: through its control requests, by the rules of its model family
// (optical models zoom, pan and freeze themselves; digital models leave zoom and pan to the tile; the rest are web
// cams that are not steered; every model but the optical ones has its freeze done by the tile). Every request goes
// through the player's request queue; reads that fail are logged and leave the answer empty.
class USBLiveCamera : public LiveCamera {
public:
    explicit USBLiveCamera(USBDevicePlayer& player);

    QObject* pictureSource() const override;
    Steering zoomSteering() const override;
    void zoom(bool zoomIn) override;
    Steering panSteering() const override;
    void pan(const QString& direction) override;
    Steering freezeSteering() const override;
    void setFrozen(bool frozen) override;
    bool holdsPictureOnReportedFreeze() const override;
    void hasFocusControl(const QObject* context, std::function<void(bool)> answer) override;
    void focusRange(const QObject* context, std::function<void(FocusRange)> answer) override;
    void autoFocus() override;
    void enterManualFocus(const QObject* context, std::function<void(std::optional<int>)> answer) override;
    void setManualFocus(int position) override;
    Identity identity() const override;
    CameraSettings* settings() override { return &m_settings; }
    Status status() const override;
    void stop() override;

private:
    USBDeviceControl* control() const;
    quint16 productId() const;
    Steering familySteering() const;
    void send(std::function<void(USBDeviceControl&)> write);

    QPointer<USBDevicePlayer> m_player;
    USBCameraSettings m_settings;
};
