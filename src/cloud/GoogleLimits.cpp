/*
 * Scales time-outs into milliseconds and builds the download limits from a setting.
 */
#include "GoogleLimits.h"

#include "core/InstallSettings.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<double> g_timeScale{1.0};
}

int GoogleLimits::ms(double seconds)
{
    // At scale 1, 0.0004 s truncates to 0 and becomes 1.
    return std::max(1, int(seconds * 1000.0 * g_timeScale.load()));
}

void GoogleLimits::setTimeScale(double factor)
{
    g_timeScale.store(factor);
}

GoogleLimits GoogleLimits::download()
{
    const qint64 megabytes = InstallSettings::shared().integer(QStringLiteral("google/downloadMaxMegabytes"), 4096);
    // A setting of 0 or less still allows 1 MiB.
    return {3600, 60, std::max<qint64>(1, megabytes) * 1024 * 1024};
}
