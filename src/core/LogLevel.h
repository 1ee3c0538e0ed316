#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Severity of a log line; a lower number is more severe.
enum class LogLevel : int {
    ERROR = 0,
    EXCEPTION = 1,
    WARNING = 2,
    DEBUG = 3,
    INFO = 4,
    Qorx = 5,
};

// The level of a raw value; none outside 0 to 5.
inline std::optional<LogLevel> logLevelFromRawValue(qint64 rawValue)
{
    if (rawValue < 0 || rawValue > 5)
        return std::nullopt;
    return static_cast<LogLevel>(rawValue);
}

// The name of a level, as log readers see it; the trace level carries the product's name.
inline QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::ERROR: return QStringLiteral("ERROR");
    case LogLevel::EXCEPTION: return QStringLiteral("EXCEPTION");
    case LogLevel::WARNING: return QStringLiteral("WARNING");
    case LogLevel::DEBUG: return QStringLiteral("DEBUG");
    case LogLevel::INFO: return QStringLiteral("INFO");
    case LogLevel::Qorx: return QStringLiteral("Velmo");
    }
    return {};
}

// One pictograph and a space per level, so a reader can scan a log by eye; empty for a number outside 0 to 5.
inline QString logLevelTag(qint64 rawValue)
{
    switch (rawValue) {
    case 0: return QStringLiteral(u"\U0001F6AB ");       // no entry
    case 1: return QStringLiteral(u"\u2757\uFE0F ");     // heavy exclamation mark
    case 2: return QStringLiteral(u"\u26A0\uFE0F ");     // warning sign
    case 3: return QStringLiteral(u"\U0001F41E ");       // lady beetle
    case 4: return QStringLiteral(u"\u2139\uFE0F ");     // information source
    case 5: return QStringLiteral(u"\U0001F4F7 ");       // camera
    default: return {};
    }
}
