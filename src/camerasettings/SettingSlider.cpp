/*
 * Maps a setting's fractional values to a Qt slider's whole positions and back. Setters raise
 * m_fromCode while they move the slider, and edited() is emitted only while that count is zero.
 */
#include "SettingSlider.h"

#include <cmath>

namespace {
// Counts a change made from code, so the value it moves is not the user's.
struct FromCode {
    // A count rather than a flag, because setStepsPerUnit holds a guard while the setters it calls
    // take their own.
    explicit FromCode(int& depth) : m_depth(depth) { ++m_depth; }
    ~FromCode() { --m_depth; }
    int& m_depth;
};
}

SettingSlider::SettingSlider(QWidget* parent)
    : DisableSlider(Qt::Horizontal, parent)
{
    connect(this, &QSlider::valueChanged, this, [this] {
        if (!m_fromCode)
            emit edited();
    });
}

void SettingSlider::setStepsPerUnit(int steps)
{
    const FromCode guard(m_fromCode);
    // Read in the old scale. Going from 1 to 10 steps, value 5 moves from position 5 to 50; the
    // range is set first, or the old maximum could clamp it.
    const double minimum = settingMinimum();
    const double maximum = settingMaximum();
    const double value = settingValue();
    m_stepsPerUnit = std::max(steps, 1);
    setSettingRange(minimum, maximum);
    setSettingValue(value);
}

void SettingSlider::setSettingRange(double minimum, double maximum)
{
    const FromCode guard(m_fromCode);
    setRange(toSteps(minimum), toSteps(maximum));
}

void SettingSlider::setSettingMinimum(double minimum)
{
    const FromCode guard(m_fromCode);
    setMinimum(toSteps(minimum));
}

void SettingSlider::setSettingMaximum(double maximum)
{
    const FromCode guard(m_fromCode);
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
    const FromCode guard(m_fromCode);
    // Kept as given, before rounding and clamping.
    m_knownValue = value;
    setValue(toSteps(value));
}

int SettingSlider::integerValue() const
{
    return int(std::trunc(settingValue()));
}

int SettingSlider::toSteps(double value) const
{
    // With 10 steps per unit, 0.25 gives 2.5, rounds to 3 and reads back as 0.3.
    return int(std::lround(value * m_stepsPerUnit));
}
