#pragma once

#include <chrono>

// The one source of timer intervals. Every seconds-long interval of the application goes through here, so tests
// shrink them all with setScale() instead of sleeping.
class Timing {
public:
    // Interval in milliseconds for a duration given in seconds, scaled; never below 1 ms for a positive duration.
    static int ms(double seconds);
    static std::chrono::milliseconds duration(double seconds) { return std::chrono::milliseconds(ms(seconds)); }

    static double scale();
    static void setScale(double factor);
};
