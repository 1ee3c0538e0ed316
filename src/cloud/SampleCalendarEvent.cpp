/*
 * Turns one event dictionary into a typed event, testing the type or form of each piece before
 * using it and giving up at the first that does not fit.
 */
#include "SampleCalendarEvent.h"

#include <QRegularExpression>
#include <QTimeZone>

std::optional<SampleCalendarEvent> SampleCalendarEvent::fromJson(const QVariantMap& json)
{
    const QVariant subject = json.value(QStringLiteral("subject"));
    const QVariant start = json.value(QStringLiteral("start"));
    if (subject.typeId() != QMetaType::QString || start.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant dateTime = start.toMap().value(QStringLiteral("dateTime"));
    if (dateTime.typeId() != QMetaType::QString)
        return std::nullopt;
    // Seven digits of fractional seconds, exactly; Qt's formats stop at milliseconds.
    static const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})\\.(\\d{7})$"));
    const QRegularExpressionMatch match = form.match(dateTime.toString());
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime when = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The pattern only counts digits, so a month of 13 gets this far and is refused here.
    if (!when.isValid())
        return std::nullopt;
    // Setting the zone keeps the clock figures and relabels them as UTC; nothing is shifted.
    when.setTimeZone(QTimeZone::utc());
    // ".1234567" adds 123 milliseconds; the other four digits are dropped.
    when = when.addMSecs(match.captured(2).left(3).toInt());
    return SampleCalendarEvent{when, subject.toString()};
}
