// The user's changes: the global and per-control auto switches, resolution, camera mode and power-line frequency,
// passed to the camera's settings part.
#include "CameraSettingVC.h"

#include "SettingSlider.h"
#include "ToggleSwitch.h"

#include "core/PreferenceKeys.h"
#include "core/Preferences.h"

#include <QComboBox>

// The exposure mode is remembered before either branch, because both can change it. Going to
// manual, the brightness and contrast toggles take their stored states, and a toggle with no
// stored state stays as it is.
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
        if (m_settings)
            m_settings->toManual();
    } else {
        showAutoState(true);
        if (m_settings)
            m_settings->toAutomatic();
    }
    // The switch is read again after showAutoState, so the preference gets the state the switch
    // ended in, not the one tested above.
    preferences.setValue(QLatin1String(PreferenceKeys::kAutoSwitchState), m_autoSwitchView->isChecked());
}

// The new state is the opposite of what the toggle shows; it is shown first, then sent. Without a
// settings part nothing changes, not even the stored switch states.
void CameraSettingVC::camAutoSettingsButtonAction(int tag)
{
    if (!m_settings)
        return;
    switch (tag) {
    case brightnessAutoTag:
    case contrastAutoTag: {
        const bool brightness = tag == brightnessAutoTag;
        ToggleSwitch* toggle = brightness ? m_brightnessAutoView : m_contrastAutoView;
        const bool on = !toggle->isChecked();
        setAutoToggle(toggle, brightness ? m_brightnessSlider : m_contrastSlider, on);
        m_settings->setAuto(brightness ? Setting::brightness : Setting::contrast, on);
        break;
    }
    case exposureAutoTag: {
        // Must come before the toggle and the camera change, since Cancel needs the mode from
        // before the first change.
        rememberExposureMode();
        const bool on = !m_exposureAutoView->isChecked();
        setAutoToggle(m_exposureAutoView, m_exposureSlider, on);
        m_settings->setAuto(Setting::exposure, on);
        break;
    }
    default:
        break;
    }
    storeSwitchStates();
}

void CameraSettingVC::resolutionChangeAction(const QString& text)
{
    if (m_settings)
        m_settings->choose(Setting::resolution, text);
}

// The box already shows the user's choice here, so the original has to come from the text the
// camera last gave, and it must be kept before choose() brings a new one.
void CameraSettingVC::cameraModeChangeAction(const QString& text)
{
    rememberBox(m_camermodeCombobox, m_originals.cameraMode);
    if (m_settings)
        m_settings->choose(Setting::cameraMode, text);
}

void CameraSettingVC::frequencyChangeAction(const QString& text)
{
    rememberBox(m_frequencyCombobox, m_originals.frequency);
    if (m_settings)
        m_settings->choose(Setting::powerLineFrequency, text);
}
