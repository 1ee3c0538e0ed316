#pragma once

#include "CameraSettingsModel.h"

#include "camera/live/CameraSettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class CameraSettingVCDelegate;
class LiveCamera;
class LiveToolHost;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingSlider;
class ToggleSwitch;

// The Camera page of the live window's settings: the global auto/manual switch; brightness, contrast and exposure
// with their own auto switches; resolution, mirror, camera mode and power-line frequency of the camera the live
// window's selected tile shows. It works through the settings part of the camera's session, which reads and writes
// the camera and tells what it has; the page keeps what the camera had before its changes, for Cancel. A capture
// device without the maker's controls shows its name and nothing to change. Main thread only.
class CameraSettingVC : public QWidget, private CameraSettings::View {
    Q_OBJECT
public:
    enum SliderTag { brightnessTag = 1, contrastTag = 2, exposureTag = 3 };
    enum AutoButtonTag { brightnessAutoTag = 5, contrastAutoTag = 6, exposureAutoTag = 7 };
    // Exposure of a USB camera is manual, as its status block or the user last said.
    static constexpr const char* kExposureManualByHuman = CameraSettings::kExposureManualByHuman;

    explicit CameraSettingVC(LiveToolHost& host, QWidget* parent = nullptr);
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

    // A reply of the camera's command connection.
    void updateCameraSettings(const QVariantMap& commandInfo);
    // A capture device went away.
    void deviceWasDisconnected(const QString& uniqueID);

    const CameraSettingsModel& cameraSettingsModel() const { return m_model; }
    std::optional<QString> currentResolution() const;
    std::optional<QString> currentCameraMode() const;
    bool isCameraMirror() const { return m_isCameraMirror; }
    bool isAutoState() const;
    bool isPollActive() const;
    int sliderTag() const { return m_sliderTag; }
    QStringList cameraModes() const;
    QStringList resolutions() const;

signals:
    // The panel asks to be closed (its camera went away, or it was opened for a camera that is not there).
    void closeRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    using Setting = CameraSettings::Setting;

    // What the camera's settings part tells.
    void showRange(Setting setting, double minimum, double maximum) override;
    void showValue(Setting setting, double value) override;
    double shownValue(Setting setting) const override;
    QString shownChoice(Setting setting) const override;
    void showStepsPerUnit(Setting setting, int steps) override;
    void showExposureAuto(bool automatic) override;
    void showChoices(Setting setting, const QStringList& choices) override;
    void showChoice(Setting setting, const QString& choice) override;
    void showUnavailable(Setting setting) override;
    void showOffered(Setting setting, bool offered) override;
    void aboutToWrite(Setting setting) override;
    void aboutToChangeExposureMode() override;
    void bitRateReported(const QString& rate) override;
    void cameraNotConnected() override;
    void cameraLost() override;
    void pictureRestarts(Reopen reopened) override;

    void buildView();
    QWidget* settingRow(const QString& title, QWidget* control);
    QWidget* sliderRow(const QString& title, SettingSlider* slider, ToggleSwitch* autoSwitch);
    void showAutoState(bool automatic);
    void setAutoToggle(ToggleSwitch* toggle, SettingSlider* slider, bool on);
    void setBoxText(QComboBox* box, const QString& text);
    void setBoxItems(QComboBox* box, const QStringList& items);

    // The slider of a slider setting and its tag, the box of a choice setting; null when it has none.
    SettingSlider* sliderFor(Setting setting) const;
    static std::optional<Setting> settingOf(int sliderTag);
    QComboBox* boxFor(Setting setting) const;
    // Writes the slider of the tag as it shows.
    void writeSlider(int tag);

    void storeSwitchStates();
    // A slider moved by the user: written now, or at the end of the current pace interval.
    void sliderEdited(int tag);
    void writePendingSliders();
    SettingSlider* sliderFor(int tag) const;
    // Keep the camera's value of a setting before the panel's first change of it, for revertChanges().
    void rememberSlider(int tag);
    void rememberExposureMode();
    void rememberBox(QComboBox* box, std::optional<QString>& original);

    LiveToolHost& m_host;
    // The camera of the selected tile when the page loaded, and its settings part; none for a capture device
    // without the maker's controls, which shows its name only (m_plainDevice).
    std::shared_ptr<LiveCamera> m_camera;
    CameraSettings* m_settings = nullptr;
    bool m_plainDevice = false;
    int m_sliderTag = -1;
    CameraSettingsModel m_model;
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
