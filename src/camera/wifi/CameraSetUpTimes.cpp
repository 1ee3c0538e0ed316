#include "CameraSetUpTimes.h"

#include "core/Preferences.h"

#include <QRegularExpression>
#include <QVariantMap>

CameraSetUpTimes::CameraSetUpTimes(Preferences& preferences)
    : m_preferences(preferences)
{
}

std::optional<QString> CameraSetUpTimes::normalizedMacAddress(const QString& text)
{
    static const QRegularExpression mac(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{2}(?:[-:]?[0-9A-Fa-f]{2}){5}")));
    if (!mac.match(text).hasMatch())
        return std::nullopt;
    QString digits = text;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    return digits.toUpper();
}

bool CameraSetUpTimes::record(const QString& mac, qint64 secondsSinceReferenceDate)
{
    const std::optional<QString> key = normalizedMacAddress(mac);
    if (!key)
        return false;
    QVariantMap stamps = m_preferences.dictionaryForKey(QString::fromLatin1(kKey));
    stamps.insert(*key, secondsSinceReferenceDate);
    m_preferences.setValue(QString::fromLatin1(kKey), stamps);
    return true;
}

qint64 CameraSetUpTimes::secondsFor(const QString& mac)
{
    const std::optional<QString> key = normalizedMacAddress(mac);
    if (!key)
        return 0;
    QVariantMap stamps = m_preferences.dictionaryForKey(QString::fromLatin1(kKey));
    bool isInteger = false;
    if (const auto it = stamps.constFind(*key); it != stamps.constEnd()) {
        const qint64 seconds = it->toLongLong(&isInteger);
        return isInteger ? seconds : 0;
    }
    // An earlier version kept the stamp under the MAC address as the camera wrote it; it moves into the entry.
    for (const QString& legacy : {mac, *key}) {
        if (!m_preferences.contains(legacy))
            continue;
        const qint64 seconds = m_preferences.objectForKey(legacy).toLongLong(&isInteger);
        m_preferences.removeObjectForKey(legacy);
        if (!isInteger)
            continue;
        stamps.insert(*key, seconds);
        m_preferences.setValue(QString::fromLatin1(kKey), stamps);
        return seconds;
    }
    return 0;
}
