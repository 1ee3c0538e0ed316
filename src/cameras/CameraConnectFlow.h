#pragma once

#include "CameraConnectHost.h"

#include "camera/wifi/CamSocketConnectionDelegate.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class CamSocketConnection;
class CameraDirectory;
class CameraPasscodePanel;
class InterfaceFlags;
class LiveSession;
struct Notification;

// The road from a chosen camera card to the live view or the camera information dialog: the Wi-Fi camera's
// command connection with its passcode check and the grid's passcode panel (at most four tries), a USB camera's
// capture device, an access-point placeholder's provisioning wizard; and the grid's return from those screens.
// While attached it is the command connection's delegate and follows "ConnectionTimeOut".
class CameraConnectFlow : public QObject, public CamSocketConnectionDelegate {
    Q_OBJECT
public:
    // cameras, live and flags are the application's session objects, which outlive the flow.
    CameraConnectFlow(CameraConnectHost& host, CameraDirectory& cameras, LiveSession& live, InterfaceFlags& flags,
                      QObject* parent = nullptr);
    ~CameraConnectFlow() override;

    // Takes the connection's callbacks and the time-out notice (the grid's screen came up) or gives them up.
    void attach();
    void detach();

    // A card's connect or play button (the item's index in the list on screen) and its information button.
    void loadList(int index);
    void openCameraInfo(int index);
    void loadWifiCameraPlayer();
    // Makes the chosen USB camera the selected one; false when its capture device is not attached.
    bool loadUSBPlayer();
    // Gives the grid back after an attempt that opens nothing: controls, flags and the connection's purpose.
    void endAttempt();
    void openCameraFullSCreen();
    void presentLiveView();
    void presentCameraInfo();
    void openAccessPointSetup();
    void showConnectingProgress();
    void resumeAfterLiveView();

    // The passcode panel.
    CameraPasscodePanel* passcodePanel() const { return m_panel; }
    void passcodeConnectAction();
    void passcodeCancelAction();

    // CamSocketConnectionDelegate.
    void updateCameraStatusWithStatus(bool status, const QString& ipAddress) override;
    void cameraPasscodeCheckFailWithIpAddress(const QString& ipAddress) override;
    void hideLoader() override;
    void updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo) override;

    int previousSelected = 0;
    bool cameraBtnClicked = false;
    bool cameBack = false;
    bool batteryLevelUpdated = false;

private:
    void chooseItem(int index);
    // The chosen card's camera as the lists hold it now; invalid once it has gone from them.
    QVariant chosenEntry() const;
    void startWiFiRoad();
    void disableScreens();
    void enableScreens();
    void hideProgressOverlays();

    CameraConnectHost& m_host;
    CameraDirectory& m_cameras;
    LiveSession& m_live;
    InterfaceFlags& m_flags;
    CamSocketConnection& m_connection;
    QPointer<CameraPasscodePanel> m_panel;
    bool m_attached = false;
    QString m_chosen;
};
