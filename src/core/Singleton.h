#pragma once

#include "LogLevel.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

class QObject;
class QTimer;

// The application's one logger. Lines at or below the threshold go to the system log at once and to an
// in-memory buffer that flushTroubleshootLog() writes into the current log file.
class Singleton {
public:
    static Singleton& shared();
    // Tests: back to the start of a run (threshold 3, empty buffer, no file named, no folder, no secrets).
    static void resetShared();

    // Records one line: level is a LogLevel raw value, though any integer can arrive here. Never fails.
    void addLogger(const QString& message, qint64 level, const QString& function, quint64 line, const QString& file);

    // Texts that must never reach a log line (passcodes, credentials and their hex forms). Callers keep them out
    // of their lines; this is the second line of defence. A line of text that still holds one is replaced whole by
    // the mask, in the system log, the buffer and the debug trace alike, so the mask never tells where the secret
    // stood. A secret shorter than kMinUnboundedSecret characters counts only as a whole word (a 4-digit passcode
    // is also part of many hex words and numbers); a longer one counts anywhere. Matching ignores case so a hex
    // form logged in either case is caught; a text registered twice stays masked until it is unregistered twice.
    static constexpr int kMinUnboundedSecret = 8;
    void registerSecret(const QString& secret);
    void unregisterSecret(const QString& secret);
    QString maskSecrets(const QString& text) const;

    // Receives what goes to the system log; syslog(3) unless a test installs its own (nullptr restores syslog).
    using SystemLogWriter = void (*)(int priority, const QByteArray& text);
    static void setSystemLogWriter(SystemLogWriter writer);

    // Guards the log buffer.
    QMutex lock;

private:
    Singleton() = default;

    mutable QMutex m_secretsMutex;
    QHash<QString, int> m_secretCounts;
    QStringList m_secrets;
    std::atomic<bool> m_hasSecrets{false};
};

// Same instance as Singleton::shared().
Singleton& loggerInstance();

// Names a new log file, reads or creates the level file, sets the threshold and logs the probe lines.
void readSettingLog();
// Writes the buffer to the current log file; renews the file past 1,000,000 bytes.
void flushTroubleshootLog();
// Creates the log folder and records its path.
void createLogFolder();

// A repeating 0.5 s timer on the calling thread's loop that flushes the log on every tick; started by the
// application right after readSettingLog().
QTimer* startTroubleshootLogTimer(QObject* parent);

// The logger's state, for the troubleshooting page and tests.
qint64 logLevelThreshold();
QString logBuffer();
QString currentLogFileName();
QString logFolderPath();
// The level file: <configuration folder>/<application name>.ini.
QString logLevelFilePath();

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
