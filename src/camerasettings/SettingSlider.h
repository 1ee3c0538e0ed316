#pragma once

#include "widgets/DisableSlider.h"

// A camera setting's slider. Values are the setting's own, which may be fractional (an exposure in log-seconds);
// the slider keeps stepsPerUnit positions per whole unit. The user's changes (a drag, a key, the wheel, a click on
// the groove) are told by edited(); values and ranges set from code are not.
class SettingSlider : public DisableSlider {
    Q_OBJECT
public:
    explicit SettingSlider(QWidget* parent = nullptr);

    void setStepsPerUnit(int steps);
    void setSettingRange(double minimum, double maximum);
    void setSettingMinimum(double minimum);
    void setSettingMaximum(double maximum);
    double settingMinimum() const;
    double settingMaximum() const;
    double settingValue() const;
    void setSettingValue(double value);
    // The value as a whole number, as the camera takes it.
    int integerValue() const;
    // The value last set from code: what the camera was last known to have.
    double knownValue() const { return m_knownValue; }

signals:
    void edited();

private:
    int toSteps(double value) const;

    int m_stepsPerUnit = 1;
    double m_knownValue = 0;
    // Inside a change made from code.
    int m_fromCode = 0;
};
