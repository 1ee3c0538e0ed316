#pragma once

#include "widgets/DisableSlider.h"

// A camera setting's slider. Values are the setting's own, which may be fractional (an exposure in log-seconds);
// the slider keeps stepsPerUnit positions per whole unit.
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

private:
    int toSteps(double value) const;

    int m_stepsPerUnit = 1;
};
