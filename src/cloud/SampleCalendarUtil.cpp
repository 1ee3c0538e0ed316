/*
 * Fills the in-memory calendar from the stored preference when the shared instance is first asked
 * for, and again after a reset.
 */
#include "SampleCalendarUtil.h"

#include "core/Preferences.h"

#include <memory>

const QString SampleCalendarUtil::kLastEventsCheckKey = QStringLiteral("last_events_check");
const QString SampleCalendarUtil::kEventsKey = QStringLiteral("events");

namespace {
std::unique_ptr<SampleCalendarUtil>& instance()
{
    static std::unique_ptr<SampleCalendarUtil> shared;
    return shared;
}
}

SampleCalendarUtil& SampleCalendarUtil::shared()
{
    if (!instance())
        instance() = std::make_unique<SampleCalendarUtil>();
    return *instance();
}

void SampleCalendarUtil::resetShared()
{
    // References handed out by shared() before this call are left dangling.
    instance().reset();
}

SampleCalendarUtil::SampleCalendarUtil()
{
    const QVariant stored = Preferences::shared().objectForKey(kEventsKey);
    if (stored.typeId() != QMetaType::QVariantList)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const std::optional<SampleCalendarEvent> event = SampleCalendarEvent::fromJson(entry.toMap());
        if (!event || event->startDate < now)
            continue;
        // Filed under the local day: at two hours ahead of UTC, an event at 23:30 UTC belongs to
        // the next date. The first event of a day creates its list.
        cachedEvents[event->startDate.toLocalTime().date()].append(*event);
    }
}
