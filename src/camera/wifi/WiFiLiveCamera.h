#pragma once

#include "WiFiCameraSettings.h"

#include "camera/live/LiveCamera.h"

#include <QPointer>

class CamSocketConnection;
class WiFiCamera;

// A Wi-Fi camera as the live window steers it: every step is a command on its command connection; the camera
// zooms, pans, freezes and focuses itself. Without a connection the commands go nowhere.
class WiFiLiveCamera : public LiveCamera {
public:
    explicit WiFiLiveCamera(WiFiCamera& camera);

    QObject* pictureSource() const override;
    Steering zoomSteering() const override { return Steering::camera; }
    Steering tileZoomSteering() const override { return Steering::camera; }
    void zoom(bool zoomIn) override;
    Steering panSteering() const override { return Steering::camera; }
    void pan(const QString& direction) override;
    Steering freezeSteering() const override { return Steering::camera; }
    void setFrozen(bool frozen) override;
    bool holdsPictureOnReportedFreeze() const override { return false; }
    void hasFocusControl(const QObject*, std::function<void(bool)> answer) override { answer(true); }
    // The range arrives later, in the camera's focus-range reply.
    void focusRange(const QObject*, std::function<void(FocusRange)> answer) override { answer({}); }
    void autoFocus() override;
    // The position arrives later, in the camera's focus-position reply.
    void enterManualFocus(const QObject*, std::function<void(std::optional<int>)> answer) override
    {
        answer(std::nullopt);
    }
    void setManualFocus(int position) override;
    Identity identity() const override;
    CameraSettings* settings() override { return &m_settings; }
    Status status() const override;
    void stop() override;

private:
    CamSocketConnection* connection() const;
    // The connection when it can take a command; otherwise none, and the tile is told the controls are unavailable.
    CamSocketConnection* readyConnection() const;
    void send(const QString& commandType);

    QPointer<WiFiCamera> m_camera;
    WiFiCameraSettings m_settings;
};
