#pragma once

#include "LogLevel.h"

#include <QMutex>
#include <QString>
#include <QStringList>

// The application's one logger. Lines at or below the threshold go to the system log at once and to an
// in-memory buffer that flushTroubleshootLog() writes into the current log file.
class Singleton {
public:
    static Singleton& shared();

    // Records one line: level is a LogLevel raw value, though any integer can arrive here.
    void addLogger(const QString& message, qint64 level, const QString& function, quint64 line, const QString& file);

    // Texts that must never reach a log line (passcodes, credentials and their hex forms). Every recorded line
    // has each registered text replaced by a mask before it leaves the logger, in the system log, the buffer and
    // the debug trace alike.
    void registerSecret(const QString& secret);
    void unregisterSecret(const QString& secret);
    QString maskSecrets(const QString& text) const;

    QMutex lock;

private:
    Singleton() = default;
    mutable QMutex m_secretsMutex;
    QStringList m_secrets;
};

// Same instance as Singleton::shared().
Singleton& loggerInstance();

// Names a new log file, reads or creates the level file, sets the threshold and logs the probe lines.
void readSettingLog();
// Writes the buffer to the current log file; renews the file past 1,000,000 bytes.
void flushTroubleshootLog();
// Creates the log folder and records its path.
void createLogFolder();

// Calls of the form VLOG_DEBUG("text") record the caller's function, line and file.
#define VLOG_AT(level, message) \
    Singleton::shared().addLogger((message), static_cast<qint64>(level), QStringLiteral("%1()").arg(QLatin1String(__func__)), \
                                  __LINE__, QStringLiteral(__FILE__))
#define VLOG_ERROR(message) VLOG_AT(LogLevel::ERROR, message)
#define VLOG_EXCEPTION(message) VLOG_AT(LogLevel::EXCEPTION, message)
#define VLOG_WARNING(message) VLOG_AT(LogLevel::WARNING, message)
#define VLOG_DEBUG(message) VLOG_AT(LogLevel::DEBUG, message)
#define VLOG_INFO(message) VLOG_AT(LogLevel::INFO, message)
#define VLOG_QORX(message) VLOG_AT(LogLevel::Qorx, message)
