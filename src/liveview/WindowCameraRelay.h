#pragma once

#include "USBCameraViewDelegate.h"
#include "camera/usb/USBDevicePlayerDelegate.h"
#include "camera/wifi/CamSocketConnectionDelegate.h"
#include "display/SplitViewToolBarDelegate.h"

#include <QObject>

class CameraFullScreenVC;

// What the live window's main camera and tiles report, handed to the window: the main Wi-Fi camera's command
// connection, the maker USB camera's buttons, the USB camera view and the single-camera tile. The window owns one
// and gives it wherever it used to give itself; it goes with the window.
class WindowCameraRelay : public QObject,
                          public CamSocketConnectionDelegate,
                          public USBDevicePlayerDelegate,
                          public USBCameraViewDelegate,
                          public SplitViewToolBarDelegate {
    Q_OBJECT
public:
    explicit WindowCameraRelay(CameraFullScreenVC& window);

    // The main Wi-Fi camera's connection.
    void updateCameraStatusWithStatus(bool status, const QString& ipAddress) override;
    void updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo) override;
    // The maker USB camera's buttons.
    void updateFreezeState(bool isFrozen) override;
    void takeScreenshot() override;
    void recorderAction() override;
    // The single-camera tile.
    void selectSplitView(const QString& uniqueID) override;
    void showAIErrorAlert() override;

private:
    CameraFullScreenVC& m_window;
};
