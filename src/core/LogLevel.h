#pragma once

// Severity of a log line; a lower number is more severe.
enum class LogLevel : int {
    ERROR = 0,
    EXCEPTION = 1,
    WARNING = 2,
    DEBUG = 3,
    INFO = 4,
    Qorx = 5,
};
