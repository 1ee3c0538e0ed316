/*
 * Sorts the camera replies that the host's events deliver and turns what they report into signals.
 * The LiveReplyReader functions give nothing for a value they cannot read, and then no signal goes
 * out for it. The battery level is the one value kept between replies; the others are passed on
 * and forgotten.
 */
#include "CameraStatusReader.h"

#include "LiveReplyReader.h"

#include "core/Singleton.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"

#include <algorithm>
#include <limits>

namespace {
int toInt(qint64 value)
{
    // Out-of-range values stop at the nearest int limit instead of wrapping: 3000000000 becomes
    // 2147483647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}

CameraStatusReader::CameraStatusReader(LiveToolHost& host, QObject* parent)
    : QObject(parent)
{
    connect(&host.events(), &LiveToolEvents::cameraReply, this, &CameraStatusReader::read);
}

void CameraStatusReader::read(const QVariantMap& reply)
{
    using namespace LiveReplyReader;
    const QString commandText = command(reply);
    VLOG_INFO(commandText);

    if (const auto v = firstValueOfDataReply(reply)) {
        if (commandText == QLatin1String(kBatteryReply)) {
            VLOG_INFO(QStringLiteral("Battery Level:") + QString::number(*v));
            m_batteryLevel = toInt(*v);
        }
        // This stands outside the command test, so a data reply that comes before the first
        // battery reply sends 0.
        emit batteryLevelRead(m_batteryLevel);
    }

    if (commandText == QLatin1String(kFocusRangeReply)) {
        if (const auto max = focusRangeMaximum(reply)) {
            VLOG_INFO(QStringLiteral("Get Range for Focus:") + QString::number(*max));
            emit focusRangeRead(*max);
        }
    }

    if (commandText == QLatin1String(kFocusPositionReply)) {
        if (const auto position = firstValue(reply))
            emit focusPositionRead(int(std::min<qint64>(*position, std::numeric_limits<int>::max())));
    }

    if (commandText == QLatin1String(kAliveReply)) {
        if (const auto status = aliveStatus(reply))
            emit aliveStatusRead(status->frozen, status->captureButton);
    }
}
