#include "SettingSlider.h"

#include <cmath>

SettingSlider::SettingSlider(QWidget* parent)
    : DisableSlider(Qt::Horizontal, parent)
{
}

void SettingSlider::setStepsPerUnit(int steps)
{
    const double minimum = settingMinimum();
    const double maximum = settingMaximum();
    const double value = settingValue();
    m_stepsPerUnit = std::max(steps, 1);
    setSettingRange(minimum, maximum);
    setSettingValue(value);
}

void SettingSlider::setSettingRange(double minimum, double maximum)
{
    setRange(toSteps(minimum), toSteps(maximum));
}

void SettingSlider::setSettingMinimum(double minimum)
{
    setMinimum(toSteps(minimum));
}

void SettingSlider::setSettingMaximum(double maximum)
{
    setMaximum(toSteps(maximum));
}

double SettingSlider::settingMinimum() const
{
    return double(minimum()) / m_stepsPerUnit;
}

double SettingSlider::settingMaximum() const
{
    return double(maximum()) / m_stepsPerUnit;
}

double SettingSlider::settingValue() const
{
    return double(value()) / m_stepsPerUnit;
}

void SettingSlider::setSettingValue(double value)
{
    setValue(toSteps(value));
}

int SettingSlider::integerValue() const
{
    return int(std::trunc(settingValue()));
}

int SettingSlider::toSteps(double value) const
{
    return int(std::lround(value * m_stepsPerUnit));
}
