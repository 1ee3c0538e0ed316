#pragma once

#include "CameraSettingsModel.h"
#include "UVCSettingScale.h"

#include "camera/wifi/CamResModel.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class CamSocketConnection;
class CamUtils;
class CameraSettingVCDelegate;
class LiveToolHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingSlider;
class ToggleSwitch;
class USBDeviceControl;
class USBDevicePlayer;
class WiFiCamera;

// The Camera page of the live window's settings: the global auto/manual switch; brightness, contrast and exposure
// with their own auto switches; resolution, mirror, camera mode and power-line frequency of the camera the live
// window's selected tile shows. A Wi-Fi camera is read and changed with command words on its command connection,
// its replies arriving through the window's reply relay; a maker USB camera with UVC and extension-unit requests
// through its player's request queue, polled every 2 s while the page is shown. Main thread only.
class CameraSettingVC : public QWidget {
    Q_OBJECT
public:
    enum SliderTag { brightnessTag = 1, contrastTag = 2, exposureTag = 3 };
    enum AutoButtonTag { brightnessAutoTag = 5, contrastAutoTag = 6, exposureAutoTag = 7 };
    // Exposure of a USB camera is manual, as its status block or the user last said.
    static constexpr char kExposureManualByHuman[] = "isExposureAutoViewChangeManualByHuman";

    CameraSettingVC(LiveToolHost& host, CamUtils& camUtils, QWidget* parent = nullptr);
    ~CameraSettingVC() override;

    CameraSettingVCDelegate* delegate = nullptr;

    // Lifecycle: built once, then shown and hidden any number of times.
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();

    // The user's changes.
    void sliderValueChanged(int tag);
    // Applies the slider named by the last slider tag.
    void applySlider();
    void autoSwitchBtnAction();
    void camAutoSettingsButtonAction(int tag);
    void resolutionChangeAction(const QString& text);
    void mirrorChangeAction(const QString& text);
    void cameraModeChangeAction(const QString& text);
    void frequencyChangeAction(const QString& text);
    // Closes the panel for a change after which the live picture restarts.
    void startLoader();
    // Cancel: writes back what the camera had before this opening's first change of each setting (brightness,
    // contrast, exposure and its auto mode, frequency, camera mode, mirror) and the switch states stored then. A
    // change that closed the panel (resolution, a mode change that restarts the picture) is not undone.
    void revertChanges();
    // The least time between two writes while the user moves a slider; the last position is always written.
    static constexpr double kSliderPaceSeconds = 0.15;

    // A reply of the Wi-Fi camera's command connection.
    void updateCameraSettings(const QVariantMap& commandInfo);
    // A capture device went away.
    void deviceWasDisconnected(const QString& uniqueID);

    // USB: ranges and defaults, one status poll, the camera-mode list.
    void fetchUVCValues();
    void updateUserDefaoultUpdateInfo();
    void formUSBCameraModes();

    const CameraSettingsModel& cameraSettingsModel() const { return m_model; }
    std::optional<QString> currentResolution() const { return m_currentResolution; }
    std::optional<QString> currentCameraMode() const { return m_currentCameraMode; }
    bool isCameraMirror() const { return m_isCameraMirror; }
    bool isAutoState() const;
    bool isPollActive() const { return m_pollTimer.isActive(); }
    int sliderTag() const { return m_sliderTag; }
    QStringList cameraModes() const;
    QStringList resolutions() const;

signals:
    // The panel asks to be closed (its camera went away, or it was opened for a camera that is not there).
    void closeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Kind { none, wifi, usb, plain };

    void buildView();
    QWidget* settingRow(const QString& title, QWidget* control);
    QWidget* sliderRow(const QString& title, SettingSlider* slider, ToggleSwitch* autoSwitch);
    void showAutoState(bool automatic);
    void setAutoToggle(ToggleSwitch* toggle, SettingSlider* slider, bool on);
    void setBoxText(QComboBox* box, const QString& text);
    void setBoxItems(QComboBox* box, const QStringList& items);

    // Wi-Fi
    void openWiFi();
    void sendCommand(const QString& commandType, quint32 value = 0);
    void applyRangeReply(const QVariantMap& reply, int sliderTag);
    void applyProfileReply(int profile, const QVariantMap& reply);
    void applyStatusBlock(const QVariantMap& reply);
    void updateCamResolutionsList(const QVariantMap& reply);
    void applyWiFiSlider();
    void wifiToAuto();
    void wifiToManual();

    // USB
    void openUSB();
    void stopPoll();
    void restartPoll();
    void applyUSBSlider();
    void usbToAuto();
    void usbToManual();
    void setUSBExposureAuto(bool state);
    void writeUSB(std::function<void(USBDeviceControl&)> write);
    UVCSettingScale::Family family() const;
    quint16 productId() const;
    QString usbUniqueID() const;
    QString usbModelName() const;

    void storeSwitchStates();
    // A slider moved by the user: written now, or at the end of the current pace interval.
    void sliderEdited(int tag);
    void writePendingSliders();
    SettingSlider* sliderFor(int tag) const;
    // Keep the camera's value of a setting before the panel's first change of it, for revertChanges().
    void rememberSlider(int tag);
    void rememberExposureMode();
    void rememberBox(QComboBox* box, std::optional<QString>& original);
    // Brightness or contrast (by slider tag) takes its automatic value and is written.
    void setAutomaticValue(int sliderTag);

    LiveToolHost& m_host;
    CamUtils& m_camUtils;
    Kind m_kind = Kind::none;
    int m_sliderTag = -1;
    CameraSettingsModel m_model;
    QStringList m_cameraArrays;
    QPointer<WiFiCamera> m_wifiCamera;
    QPointer<CamSocketConnection> m_connection;
    QPointer<USBDevicePlayer> m_player;
    QList<CamResModel> m_arrCameraResolutions;
    QStringList m_resListOnly;
    QStringList m_arrCameraModes;
    QStringList m_arrCameraModesUSB;
    QStringList m_uvcResolutionList;
    std::optional<QString> m_currentCameraMode;
    std::optional<QString> m_currentResolution;
    QTimer m_pollTimer;
    // Bumped whenever the poll stops, so a poll answer read before a change does not undo it on the sliders.
    int m_pollGeneration = 0;
    bool m_isCameraMirror = false;
    bool m_loaded = false;
    bool m_appeared = false;
    QTimer m_paceTimer;
    QList<int> m_pendingSliders;
    // The text each box last showed from the camera (not from the user's choice).
    QHash<const QComboBox*, QString> m_boxCameraText;
    struct Originals {
        std::optional<double> brightness;
        std::optional<double> contrast;
        std::optional<double> exposure;
        std::optional<bool> exposureAuto;
        std::optional<QString> frequency;
        std::optional<QString> cameraMode;
        std::optional<bool> mirror;
    };
    Originals m_originals;
    QList<std::pair<QString, std::optional<bool>>> m_openingSwitchStates;
    bool m_hidden = false;

    // Rows and controls.
    QLineEdit* m_cameraComboBox = nullptr;
    ToggleSwitch* m_autoSwitchView = nullptr;
    QPushButton* m_manualAdjustBtn = nullptr;
    QWidget* m_manualSettingsStackView = nullptr;
    SettingSlider* m_brightnessSlider = nullptr;
    SettingSlider* m_contrastSlider = nullptr;
    SettingSlider* m_exposureSlider = nullptr;
    ToggleSwitch* m_brightnessAutoView = nullptr;
    ToggleSwitch* m_contrastAutoView = nullptr;
    ToggleSwitch* m_exposureAutoView = nullptr;
    QComboBox* m_resolutionCombobox = nullptr;
    QComboBox* m_mirrorCombobox = nullptr;
    QComboBox* m_camermodeCombobox = nullptr;
    QComboBox* m_frequencyCombobox = nullptr;
    QWidget* m_imagefrequencyComboboxView = nullptr;
};
