#pragma once

#include "core/LogLevel.h"

#include <QString>

#include <functional>

// Every line the USB camera code logs passes here on its way to the application logger, so tests can watch
// the exact messages of a control sequence.
namespace USBLog {
using Observer = std::function<void(LogLevel level, const QString& message)>;

void record(LogLevel level, const QString& message, const char* function, int line, const char* file);
// Tests only: receives every recorded line; an empty function removes the observer.
void setObserver(Observer observer);
Observer observer();
}

#define USBLOG_AT(level, message) USBLog::record((level), (message), __func__, __LINE__, __FILE__)
#define USBLOG_ERROR(message) USBLOG_AT(LogLevel::ERROR, message)
#define USBLOG_WARNING(message) USBLOG_AT(LogLevel::WARNING, message)
#define USBLOG_DEBUG(message) USBLOG_AT(LogLevel::DEBUG, message)
#define USBLOG_INFO(message) USBLOG_AT(LogLevel::INFO, message)
