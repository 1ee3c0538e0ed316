// The user's changes: the global and per-control auto switches, resolution, camera mode and power-line frequency.
#include "CameraSettingVC.h"

#include "SettingSlider.h"
#include "ToggleSwitch.h"

#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/CameraDirectory.h"
#include "livehost/LiveToolHost.h"
#include "core/LiveSession.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"

#include <QComboBox>

#include <algorithm>

void CameraSettingVC::autoSwitchBtnAction()
{
    rememberExposureMode();
    Preferences& preferences = Preferences::shared();
    if (m_autoSwitchView->isChecked()) {
        showAutoState(false);
        const std::pair<const char*, std::pair<ToggleSwitch*, SettingSlider*>> toggles[] = {
            {PreferenceKeys::kBrightnessAutoState, {m_brightnessAutoView, m_brightnessSlider}},
            {PreferenceKeys::kContrastAutoState, {m_contrastAutoView, m_contrastSlider}}};
        for (const auto& [key, controls] : toggles) {
            if (const std::optional<bool> on = preferences.storedBoolean(QLatin1String(key)))
                setAutoToggle(controls.first, controls.second, *on);
        }
        if (m_kind == Kind::usb) {
            stopPoll();
            usbToManual();
            restartPoll();
        } else if (m_kind == Kind::wifi) {
            wifiToManual();
        }
    } else {
        showAutoState(true);
        if (m_kind == Kind::usb)
            usbToAuto();
        else if (m_kind == Kind::wifi)
            wifiToAuto();
    }
    preferences.setValue(QLatin1String(PreferenceKeys::kAutoSwitchState), m_autoSwitchView->isChecked());
}

void CameraSettingVC::camAutoSettingsButtonAction(int tag)
{
    if (m_kind != Kind::wifi && m_kind != Kind::usb)
        return;
    const bool usb = m_kind == Kind::usb;
    if (usb)
        stopPoll();
    switch (tag) {
    case brightnessAutoTag:
    case contrastAutoTag: {
        const bool brightness = tag == brightnessAutoTag;
        ToggleSwitch* toggle = brightness ? m_brightnessAutoView : m_contrastAutoView;
        const bool on = !toggle->isChecked();
        setAutoToggle(toggle, brightness ? m_brightnessSlider : m_contrastSlider, on);
        if (on)
            setAutomaticValue(brightness ? brightnessTag : contrastTag);
        break;
    }
    case exposureAutoTag: {
        rememberExposureMode();
        const bool on = !m_exposureAutoView->isChecked();
        setAutoToggle(m_exposureAutoView, m_exposureSlider, on);
        if (usb) {
            Preferences::shared().setValue(QLatin1String(kExposureManualByHuman), !on);
            setUSBExposureAuto(on);
        } else {
            m_camUtils.camExposureMode = on ? QStringLiteral("Auto") : QStringLiteral("Manual");
            sendCommand(QStringLiteral("SetExposureMode"));
        }
        break;
    }
    default:
        break;
    }
    if (usb)
        restartPoll();
    storeSwitchStates();
}

void CameraSettingVC::setAutomaticValue(int sliderTag)
{
    const bool brightness = sliderTag == brightnessTag;
    SettingSlider* slider = brightness ? m_brightnessSlider : m_contrastSlider;
    const QString type = brightness ? QStringLiteral("Brightness") : QStringLiteral("Contrast");
    rememberSlider(sliderTag);
    if (m_kind == Kind::usb) {
        slider->setSettingValue(brightness ? m_host.cameraDirectory().usbDefaultBrightness
                                           : m_host.cameraDirectory().usbDefaultContrast);
        const qint64 value = slider->integerValue();
        writeUSB([type, value](USBDeviceControl& camera) { camera.setCommand(type, value); });
        return;
    }
    // A Wi-Fi camera's automatic value is the middle of its range.
    const int value = brightness ? CamConstants::brightnessRanges : CamConstants::contrastRanges;
    (brightness ? m_model.cameraBrightness : m_model.cameraContrast) = value;
    slider->setSettingValue(value);
    sendCommand(QStringLiteral("Set") + type, quint32(value));
}

void CameraSettingVC::resolutionChangeAction(const QString& text)
{
    if (m_kind == Kind::wifi) {
        if (m_connection)
            m_connection->keepResolution(text);
        m_camUtils.camResolutionType = text;
        const auto entry = std::find_if(m_arrCameraResolutions.cbegin(), m_arrCameraResolutions.cend(),
                                        [&](const CamResModel& resolution) { return resolution.cameraResValue == text; });
        // Only a resolution of the camera's own list has an index the camera knows.
        if (entry == m_arrCameraResolutions.cend())
            return;
        m_camUtils.camResolutionIndex = QString::number(entry->cameraResIndex);
        if (m_currentResolution == text)
            return;
        sendCommand(QStringLiteral("SetResolution"));
        startLoader();
        return;
    }
    if (m_kind != Kind::usb)
        return;
    const QStringList size = text.split(QLatin1Char('X'));
    if (size.size() != 2 || m_currentResolution == text)
        return;
    // The live window restarts the tile's capture, which opens the camera at the size stored for its model.
    m_host.liveSession().isResolutionChanged = true;
    Preferences& preferences = Preferences::shared();
    preferences.setValue(PreferenceKeys::resolutionKey(usbModelName()), text);
    preferences.synchronize();
    m_currentResolution = text;
    startLoader();
}

void CameraSettingVC::cameraModeChangeAction(const QString& text)
{
    rememberBox(m_camermodeCombobox, m_originals.cameraMode);
    if (m_kind == Kind::usb) {
        stopPoll();
        if (m_currentCameraMode == text || family() != UVCSettingScale::Family::extensionUnit) {
            restartPoll();
            return;
        }
        // The camera re-enumerates with its new mode; its leaving must not close the live window.
        m_host.liveSession().isCameraModeChanging = true;
        writeUSB([text](USBDeviceControl& camera) { camera.setCameraMode(text); });
        m_currentCameraMode = text;
        startLoader();
        return;
    }
    if (m_kind != Kind::wifi || m_currentCameraMode == text)
        return;
    m_camUtils.camModeType = text;
    if (m_connection)
        m_connection->keepPreviewMode(text);
    sendCommand(QStringLiteral("SetCameraMode"));
    // The mode the camera has now: choosing the earlier one again must be sent too.
    m_currentCameraMode = text;
    // These models restart their stream on a mode change.
    const QString model = m_wifiCamera ? m_wifiCamera->model.value_or(QString()) : QString();
    if (model.contains(QLatin1String("Tk5W"), Qt::CaseInsensitive)
        || model.contains(QLatin1String("Tk4W"), Qt::CaseInsensitive))
        startLoader();
}

void CameraSettingVC::frequencyChangeAction(const QString& text)
{
    rememberBox(m_frequencyCombobox, m_originals.frequency);
    if (m_kind == Kind::usb) {
        stopPoll();
        const int value = text == QLatin1String("50 Hz") ? 1 : 2;
        Preferences::shared().setValue(PreferenceKeys::frequencyKey(usbModelName()), value);
        writeUSB([value](USBDeviceControl& camera) { camera.setCommand(QStringLiteral("Frequency"), value); });
        restartPoll();
        return;
    }
    if (m_kind != Kind::wifi)
        return;
    m_camUtils.imageFrequency = text;
    if (m_connection)
        m_connection->keepImageFreq(text);
    sendCommand(QStringLiteral("SetCamFreq"));
}
