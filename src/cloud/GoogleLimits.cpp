#include "GoogleLimits.h"

#include "core/InstallSettings.h"

#include <algorithm>

GoogleLimits GoogleLimits::download()
{
    const qint64 megabytes = InstallSettings::shared().integer(QStringLiteral("google/downloadMaxMegabytes"), 4096);
    return {3600, 60, std::max<qint64>(1, megabytes) * 1024 * 1024};
}
