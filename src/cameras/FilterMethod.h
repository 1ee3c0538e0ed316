#pragma once

#include <optional>

// The camera grid's filter choice, as the filter popover stores it under "CameraFilter".
enum class FilterMethod : int { none = 0, classroom = 1, allCameras = 2 };

// The case for 0, 1 and 2; none for any other number.
inline std::optional<FilterMethod> filterMethodFromRawValue(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 2)
        return static_cast<FilterMethod>(rawValue);
    return std::nullopt;
}
