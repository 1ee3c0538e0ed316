#pragma once

#include "camera/wifi/CamModel.h"
#include "camera/wifi/CamSocketConnectionDelegate.h"
#include "camera/wifi/RegisteredSecret.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include "core/DelegateReceiver.h"

class CamSocketConnection;
class CameraDirectory;
class InterfaceFlags;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class USBDeviceControl;
class WiFiCamera;

namespace Ui {
class CameraInfoVC;
}

// What the system knows about one camera: name, model, address, network, MAC address and firmware version; a
// Wi-Fi camera's name and passcode can be changed and its record deleted, a USB camera with a hotspot offers the
// hotspot's band and address. Opened by the home window's "CameraInfo" segue once the grid has the camera's
// command connection open; while open it is that connection's delegate.
class CameraInfoVC : public QWidget, public CamSocketConnectionDelegate, public DelegateReceiver {
    Q_OBJECT
public:
    // cameras holds the camera shown (the selected one) and the grid's lists, flags the screens' progress flags;
    // both are the application's and outlive the dialog.
    CameraInfoVC(CameraDirectory& cameras, InterfaceFlags& flags, QWidget* parent = nullptr);
    ~CameraInfoVC() override;

    // The home window, told through dismissViewFromInfo() when the dialog closes.
    void setDelegate(QObject* delegate) override;

    // The unique device name of the camera whose record the dialog deleted last; the grid takes it with the
    // isCameraDeleted flag and drops that camera from its lists.
    static QString& deletedCameraUdn();

    void loadValues();
    void loadCameraObject();
    void getDevicePasscode(const QString& ipAddress);
    void deleteCameranameIBaction();
    void setBandwidthpopupButtonAction(int index);
    void setIPaddresspopupButtonAction(int index);
    void cancelBtnAction();
    void dismissCameraInfo();
    void doneBtnAction();
    void deleteBtnAction();
    void savePasscodeButtonAction() {}
    // The capture device with this product id went away.
    void deviceWasDisconnected(quint16 productId);

    // CamSocketConnectionDelegate.
    void updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo) override;
    void updateCameraNameMessage() override;
    void cameraChangeFailedWithReason(const QString& reason) override;

    // The firmware text of a GetFirmwareVersion reply.
    static QString firmwareVersionFromReply(const QVariantMap& commandInfo);

    // Outlets.
    QFrame* bgdView = nullptr;
    QWidget* scrollView = nullptr;
    QFrame* cameraInfoView = nullptr;
    QLabel* cameraNameTitle = nullptr;
    QLineEdit* cameraNameText = nullptr;
    QLineEdit* modelNameText = nullptr;
    QLineEdit* ipAddressText = nullptr;
    QLineEdit* ssidText = nullptr;
    QLineEdit* macAddressText = nullptr;
    QLineEdit* firmwareVersionText = nullptr;
    QLineEdit* passwordTextField = nullptr;
    QPushButton* doneBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* deleteBtn = nullptr;
    QToolButton* deleteCameraNameimageView = nullptr;
    QComboBox* bandWidthPopupbutton = nullptr;
    QComboBox* ipAddressPopupButton = nullptr;
    QWidget* passcodeStackView = nullptr;
    QWidget* bandWidthStackView = nullptr;
    QWidget* ipAddressStackView = nullptr;
    QWidget* macAddressStackview = nullptr;
    QWidget* wifiView = nullptr;
    QLabel* wiFiSSIDTitle = nullptr;

    // State.
    CamSocketConnection& camSocketConnection;
    std::shared_ptr<WiFiCamera> deviceInfo; // the grid's entry for the Wi-Fi camera shown
    std::optional<CamModel> camObject;
    bool changes = false;
    bool camNameUpdatedToCam = false;
    bool nameChange = false;
    bool passCodeChange = false;
    QString cameraInfoName;
    QTimer* changeTimeout() const { return m_changeTimeout; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void viewDidLoad();
    void applyLook();
    void endChangeUnderWay();
    void tellDelegateDismissed();
    void loadUSBValues(const std::shared_ptr<USBDeviceControl>& camera);
    // What the camera answered to loadUSBValues(): the hotspot choices and the firmware version.
    void showUSBValues(const QVariantMap& values);
    void loadWiFiValues();
    void changeTimedOut();
    void changeFailed();
    WiFiCamera* wifiDevice() const;

    CameraDirectory& m_cameras;
    InterfaceFlags& m_flags;
    std::unique_ptr<Ui::CameraInfoVC> m_ui;
    QPointer<QObject> m_delegate;
    QTimer* m_changeTimeout = nullptr;
    // The passcode field as loaded, and the new passcode of the change under way.
    QString m_loadedPasscode;
    bool m_passcodeEdited = false;
    RegisteredSecret m_newPasscode;
    bool m_dismissed = false;
};
