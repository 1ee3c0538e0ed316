/*
 * Converts frame rates and V4L2 intervals to durations with a fixed value of 1,000,000, so rates
 * differ in the timescale alone.
 */
#include "VideoStreamFormat.h"

#include <cmath>

namespace {
constexpr qint64 kDurationValue = 1000000;
}

QString FrameDuration::description() const
{
    return QStringLiteral("{%1/%2 = %3}").arg(value).arg(timescale).arg(seconds(), 0, 'f', 6);
}

FrameDuration frameDurationForRate(double framesPerSecond)
{
    return FrameDuration{kDurationValue, std::llround(framesPerSecond * double(kDurationValue))};
}

FrameDuration frameDurationFromInterval(quint32 numerator, quint32 denominator)
{
    // A zero part gives the empty duration, whose frameRate() is 0.
    if (numerator == 0 || denominator == 0)
        return {};
    // The rate is the inverse of the interval: 1/30 s gives 30 and then {1000000, 30000000}.
    return frameDurationForRate(double(denominator) / double(numerator));
}

FrameRateRange frameRateRange(const FrameDuration& fastest, const FrameDuration& slowest)
{
    return FrameRateRange{slowest.frameRate(), fastest.frameRate(), fastest, slowest};
}
