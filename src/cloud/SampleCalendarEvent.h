#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// One calendar event of the signed-in Microsoft account.
struct SampleCalendarEvent {
    QDateTime startDate;
    QString subject;

    // From a Graph event dictionary: "subject" text and "start" {"dateTime": "yyyy-MM-ddTHH:mm:ss.SSSSSSS"} in UTC;
    // none when a piece is missing or does not parse.
    static std::optional<SampleCalendarEvent> fromJson(const QVariantMap& json);
};
