#pragma once

#include "UVCSettingScale.h"

#include "camera/live/CameraSettings.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class USBDeviceControl;
class USBDevicePlayer;

// The settings of one of the maker's USB cameras: UVC and extension-unit requests through its player's request
// queue, read by the rules of its model family, and its current values polled every 2 s while the tool is open.
// Every answer comes on the main thread.
class USBCameraSettings : public CameraSettings {
public:
    explicit USBCameraSettings(USBDevicePlayer& player);

    bool supports(Setting setting) const override;
    void open(View& view, QObject& owner) override;
    void close() override;
    void cameraReplied(const QVariantMap&) override {}
    void refresh() override;
    bool isPolling() const override { return m_pollTimer.isActive(); }
    void setValue(Setting setting, double value) override;
    void setAuto(Setting setting, bool on) override;
    void setExposureAuto(bool automatic) override;
    void toAutomatic() override;
    void toManual() override;
    void choose(Setting setting, const QString& text) override;
    std::optional<QString> currentChoice(Setting setting) const override;
    QStringList choices(Setting setting) const override;
    bool isMirrored() const override;
    void setMirrored(bool mirrored) override;

private:
    View* view() const;
    USBDeviceControl* control() const;
    UVCSettingScale::Family family() const;
    QString uniqueID() const;
    QString modelName() const;
    void readCameraModes();
    void readRanges();
    void stopPoll();
    void restartPoll();
    void write(std::function<void(USBDeviceControl&)> write);
    // Brightness or contrast take the camera's default value.
    void setAutomatic(Setting setting);

    QPointer<USBDevicePlayer> m_player;
    View* m_view = nullptr;
    QPointer<QObject> m_owner;
    bool m_open = false;
    QTimer m_pollTimer;
    // Bumped whenever the poll stops, so a poll answer read before a change does not undo it on the controls.
    int m_pollGeneration = 0;
    QStringList m_resolutions;
    QStringList m_cameraModes;
    std::optional<QString> m_currentResolution;
    std::optional<QString> m_currentCameraMode;
    // Expires with this object, for answers that come later.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};
