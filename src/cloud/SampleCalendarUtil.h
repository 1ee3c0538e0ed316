#pragma once

#include "SampleCalendarEvent.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

// The cached calendar of the signed-in Microsoft account: the stored events still to come, filed under their day.
class SampleCalendarUtil {
public:
    static const QString kLastEventsCheckKey;
    static const QString kEventsKey;

    static SampleCalendarUtil& shared();
    // Tests: the next shared() reads the stored events again.
    static void resetShared();

    // Reads the preference "events": a list of event dictionaries.
    SampleCalendarUtil();

    QMap<QDate, QList<SampleCalendarEvent>> cachedEvents;
};
