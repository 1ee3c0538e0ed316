/*
 * Converts durations in seconds to whole milliseconds through one process-wide factor, taken from
 * the environment at first use and replaceable later.
 */
#include "Timing.h"

#include <QtGlobal>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<double>& factor()
{
    static std::atomic<double> value = [] {
        bool ok = false;
        const double env = qEnvironmentVariable("VELMO_TIMER_SCALE").toDouble(&ok);
        return ok && env > 0 ? env : 1.0;
    }();
    return value;
}
}

int Timing::ms(double seconds)
{
    if (seconds <= 0)
        return 0;
    // At factor 1, 0.0004 s rounds to 0 and is lifted to 1.
    return std::max(1, static_cast<int>(std::lround(seconds * 1000.0 * factor().load())));
}

double Timing::scale()
{
    return factor().load();
}

void Timing::setScale(double f)
{
    factor().store(f > 0 ? f : 1.0);
}
