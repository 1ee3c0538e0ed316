/*
 * Builds masked, time-stamped log lines and carries them through a cycle of memory buffer, log
 * file and renewal. readSettingLog() has to run first, since it names the file and sets the
 * threshold that addLogger() filters by. Each flush rewrites the current file from the whole
 * buffer; once the file is too large, the buffer is emptied and readSettingLog() begins the next
 * file. The buffer, the file names and the secrets have a mutex each, and no function here holds
 * two of them at once, so there is no lock order to respect.
 */
#include "Singleton.h"

#include "Paths.h"
#include "StringPropertyList.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <syslog.h>

namespace {
// Applies until readSettingLog() has read a level from the level file, and again after
// resetShared().
constexpr qint64 kStartThreshold = 3;
// Compared with the file's size in UTF-8 bytes, not with the buffer's length in characters; a file
// of exactly this size is kept.
constexpr qint64 kMaxLogFileBytes = 1'000'000;

// Functions rather than global QStrings: a line may be logged while other globals are still being constructed.
QString separator()
{
    return QStringLiteral(u" \u21E8 ");
}
QString mask()
{
    return QStringLiteral("******");
}

// Atomic, so addLogger() can turn a line away without taking a lock.
std::atomic<qint64> g_threshold{kStartThreshold};
std::atomic<Singleton::SystemLogWriter> g_systemLogWriter{nullptr};

// Guarded by Singleton::shared().lock.
QString& buffer()
{
    static QString text;
    return text;
}

// The file name and folder are written on the main thread only; the mutex lets other threads read them.
struct LogFileNames {
    QMutex mutex;
    QString fileName;
    QString folder;
};
LogFileNames& names()
{
    static LogFileNames store;
    return store;
}

// Local to this file. StringHelpers.h declares a global function of the same name, so including it
// here would make the unqualified calls ambiguous.
QString bundleName()
{
    return QCoreApplication::applicationName();
}

// cleanPath() drops a trailing slash, so an empty application name gives the HALVORN folder
// itself.
QString logFolderFor(const QString& name)
{
    return QDir::cleanPath(Paths::documents() + QStringLiteral("/HALVORN/") + name);
}

// Any integer gets a priority: a level outside 0 to 4, such as -1 or 7, is sent as LOG_NOTICE.
int priorityOf(qint64 level)
{
    switch (level) {
    case 0:
    case 1: return LOG_ERR;
    case 2: return LOG_WARNING;
    case 3: return LOG_DEBUG;
    case 4: return LOG_INFO;
    default: return LOG_NOTICE;
    }
}

void writeSystemLog(int priority, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread changes the writer in between.
    if (const auto writer = g_systemLogWriter.load()) {
        writer(priority, bytes);
        return;
    }
    // openlog() keeps the pointer to its name rather than a copy, so the name must outlive every
    // later syslog() call; a literal does.
    static std::once_flag opened;
    std::call_once(opened, [] { openlog("Velmo", LOG_PID, LOG_USER); });
    // The text is an argument, never the format: a '%' in a message reaches the log as it is.
    syslog(priority, "%s", bytes.constData());
}

void printLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Without the flush the line could sit in stdout's buffer when the output goes to a pipe or
    // file.
    std::fflush(stdout);
}

// A decimal integer with an optional sign and nothing else, that fits 64 bits.
std::optional<qint64> parseLevel(const QString& text)
{
    // The pattern turns away text such as " 2", which toLongLong() would accept because it ignores
    // surrounding spaces.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    // Digits alone don't guarantee a fit: 9223372036854775808 passes the pattern but is one above
    // the largest qint64, so ok turns false.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Two namings within one second (a renewal right after launch, a second instance started with the first) would
// give the same name, and the next flush would overwrite the earlier file; a counter keeps them apart.
QString newLogFileName(const QString& name)
{
    const QString stem = name + QDateTime::currentDateTime().toString(QStringLiteral("-yyMMdd-HHmmss"));
    const QString folder = logFolderFor(name);
    // The current name is compared as well as the folder's contents, because a name chosen since
    // the last flush may have no file on disk yet.
    const QString current = currentLogFileName();
    QString candidate = stem + QStringLiteral(".txt");
    // The first candidate has no counter; after it come the endings "-2.txt", "-3.txt" and so on,
    // until one is free.
    for (int n = 2; candidate == current || QFileInfo::exists(folder + u'/' + candidate); ++n)
        candidate = stem + QStringLiteral("-%1.txt").arg(n);
    return candidate;
}

// Goes straight to the system log, past the threshold and the buffer, so a failing file doesn't
// add a line to the buffer on each flush.
void reportWriteFailure(const QString& path, const QString& error)
{
    writeSystemLog(LOG_ERR, QStringLiteral("Failed writing to log file: ") + path + QStringLiteral(", Error: ") + error);
}

// True only when all bytes were accepted. The flush() hands QFile's own buffer to the system, so
// an error there counts too.
bool appendToFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush();
}
}

// A function-local static is built on first use, with thread-safe initialisation, so code running
// before main() can already log.
Singleton& Singleton::shared()
{
    static Singleton s;
    return s;
}

Singleton& loggerInstance()
{
    return Singleton::shared();
}

void Singleton::resetShared()
{
    Singleton& logger = shared();
    {
        QMutexLocker locker(&logger.lock);
        buffer().clear();
    }
    {
        QMutexLocker locker(&names().mutex);
        names().fileName.clear();
        names().folder.clear();
    }
    g_threshold.store(kStartThreshold);
    QMutexLocker locker(&logger.m_secretsMutex);
    logger.m_secretCounts.clear();
    logger.m_secrets.clear();
    logger.m_hasSecrets.store(false);
}

// The system log is written before the buffer's lock is taken, so a slow system log doesn't hold
// up other threads at the buffer. Two threads' lines can therefore stand in a different order in
// the two places.
void Singleton::addLogger(const QString& message, qint64 level, const QString& function, quint64 line,
                          const QString& file)
{
    if (level > g_threshold.load(std::memory_order_relaxed))
        return;
    // Without a slash in the path, lastIndexOf() gives -1 and mid(0) keeps the whole name;
    // "src/core/A.cpp" becomes "A.cpp".
    const QString text = logLevelTag(level) + QStringLiteral("Time:")
        + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy_HH-mm-sszzz")) + separator()
        + file.mid(file.lastIndexOf(u'/') + 1) + separator() + function + QStringLiteral(" Line: ")
        + QString::number(line) + separator() + maskSecrets(message);
    writeSystemLog(priorityOf(level), text);
    QMutexLocker locker(&lock);
    buffer() += u'\n';
    buffer() += text;
}

void Singleton::registerSecret(const QString& secret)
{
    if (secret.isEmpty())
        return;
    QMutexLocker locker(&m_secretsMutex);
    // The count starts at 0 for a new text, and only that first registration appends it, so the
    // list holds each secret once.
    if (m_secretCounts[secret]++ == 0)
        m_secrets.append(secret);
    m_hasSecrets.store(true);
}

void Singleton::unregisterSecret(const QString& secret)
{
    QMutexLocker locker(&m_secretsMutex);
    const auto it = m_secretCounts.find(secret);
    if (it == m_secretCounts.end())
        return;
    // Only the last unregistration takes the text off the list; a text that was never registered
    // has already returned above.
    if (--it.value() == 0) {
        m_secretCounts.erase(it);
        m_secrets.removeOne(secret);
    }
    m_hasSecrets.store(!m_secrets.isEmpty());
}

QString Singleton::maskSecrets(const QString& text) const
{
    // Spares the lock and the line scan while no secret is registered.
    if (!m_hasSecrets.load())
        return text;
    QMutexLocker locker(&m_secretsMutex);
    auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber(); };
    auto holdsSecret = [&](QStringView line) {
        for (const QString& secret : m_secrets) {
            // Goes on one character after a rejected hit, because a later occurrence may still
            // stand as a whole word. With the secret "1234", "a1234 1234" is rejected at 1 and
            // caught at 6.
            for (qsizetype at = line.indexOf(secret, 0, Qt::CaseInsensitive); at >= 0;
                 at = line.indexOf(secret, at + 1, Qt::CaseInsensitive)) {
                if (secret.size() >= kMinUnboundedSecret)
                    return true;
                const qsizetype end = at + secret.size();
                // The start and end of the line count as word edges, and testing them first keeps
                // the index within the line.
                if ((at == 0 || !isWordCharacter(line[at - 1])) && (end == line.size() || !isWordCharacter(line[end])))
                    return true;
            }
        }
        return false;
    };
    QString masked;
    masked.reserve(text.size());
    qsizetype from = 0;
    // The <= lets the empty line after a final newline through, so "a\n" comes back with its
    // newline. The last line sets from to size + 1, which ends the loop.
    while (from <= text.size()) {
        qsizetype to = text.indexOf(u'\n', from);
        if (to < 0)
            to = text.size();
        const QStringView line = QStringView(text).mid(from, to - from);
        masked += holdsSecret(line) ? mask() : line.toString();
        if (to < text.size())
            masked += u'\n';
        from = to + 1;
    }
    return masked;
}

void Singleton::setSystemLogWriter(SystemLogWriter writer)
{
    g_systemLogWriter.store(writer);
}

void readSettingLog()
{
    const QString name = bundleName();
    {
        // Worked out before the lock is taken: newLogFileName() calls currentLogFileName(), which
        // locks the same non-recursive mutex and would deadlock.
        const QString fileName = newLogFileName(name);
        QMutexLocker locker(&names().mutex);
        names().fileName = fileName;
    }

    Singleton& logger = Singleton::shared();
    const QString file = QStringLiteral(__FILE__);
    const QString function = QStringLiteral("readSettingLog()");
    const QString levelPath = logLevelFilePath();
    // A missing level file is created with level 2, and the read below then picks that up.
    if (!QFileInfo::exists(levelPath)) {
        QDir().mkpath(QFileInfo(levelPath).absolutePath());
        StringPropertyList::write(levelPath, {{QStringLiteral("LogLevel"), QStringLiteral("2")}});
    }
    if (const auto dictionary = StringPropertyList::read(levelPath)) {
        // A file without the LogLevel key counts as 5; a value that isn't a whole number leaves
        // the threshold as it was.
        if (const auto level = parseLevel(dictionary->value(QStringLiteral("LogLevel"), QStringLiteral("5"))))
            g_threshold.store(*level);
    } else {
        logger.addLogger(QStringLiteral("Error! - This file doesn't contain any text."),
                         static_cast<qint64>(LogLevel::ERROR), function, __LINE__, file);
    }

    // The head of every log file shows which levels are active.
    for (const auto& [message, level] : {std::pair{"ERROR", LogLevel::ERROR}, std::pair{"EXCEPTION", LogLevel::EXCEPTION},
                                         std::pair{"WARNING", LogLevel::WARNING}, std::pair{"DEBUG", LogLevel::DEBUG},
                                         std::pair{"INFO", LogLevel::INFO}, std::pair{"Velmo", LogLevel::Qorx}})
        logger.addLogger(QString::fromLatin1(message), static_cast<qint64>(level), function, __LINE__, file);
}

// Main thread only, since a renewal changes the file name. Up to the size limit the buffer is
// kept, so the file can be rewritten in full on each flush and a failed write is made good by the
// next one.
void flushTroubleshootLog()
{
    createLogFolder();
    const QString path = logFolderPath() + u'/' + currentLogFileName();
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        created.open(QIODevice::WriteOnly);
    }

    Singleton& logger = Singleton::shared();
    QString written;
    {
        QFile file(path);
        if (!file.exists()) {
            reportWriteFailure(path, QStringLiteral("The file doesn't exist."));
            return;
        }
        {
            // Held just for the copy, so other threads can go on logging during the disk write.
            QMutexLocker locker(&logger.lock);
            written = buffer();
        }
        const QByteArray bytes = written.toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || !file.flush()) {
            reportWriteFailure(path, file.errorString());
            return;
        }
    }

    const QFileInfo info(path);
    if (!info.exists()) {
        reportWriteFailure(path, QStringLiteral("The file doesn't exist."));
        return;
    }
    if (info.size() <= kMaxLogFileBytes)
        return;

    // Lines appended by other threads since the copy belong to the old file; dropping them with the buffer
    // would lose them.
    QString tail;
    {
        QMutexLocker locker(&logger.lock);
        // New lines are added at the end, so whatever lies past the copied length arrived after
        // the copy. Taking it and clearing the buffer under one lock leaves no gap for a line to
        // get lost in.
        tail = buffer().mid(written.size());
        buffer().clear();
    }
    // path still names the old file here. If the append fails, the tail goes back in front of any
    // newer lines and ends up in the next file.
    if (!tail.isEmpty() && !appendToFile(path, tail.toUtf8())) {
        QMutexLocker locker(&logger.lock);
        buffer().prepend(tail);
    }
    // Also reads the level file again, so a level edited during the run takes effect at renewal.
    readSettingLog();
}

void createLogFolder()
{
    const QString path = logFolderFor(bundleName());
    std::error_code error;
    // An existing folder is no error. With the error_code overload a failure is printed rather
    // than thrown, and the path is recorded either way.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        printLine(QStringLiteral("Error creating directory: ") + QString::fromStdString(error.message()));
    QMutexLocker locker(&names().mutex);
    names().folder = path;
}

QTimer* startTroubleshootLogTimer(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(Timing::ms(0.5));
    // The timer is also the connection's context, so the flush runs on the timer's thread and the
    // connection ends with it.
    QObject::connect(timer, &QTimer::timeout, timer, [] { flushTroubleshootLog(); });
    timer->start();
    return timer;
}

qint64 logLevelThreshold()
{
    return g_threshold.load();
}

QString logBuffer()
{
    QMutexLocker locker(&Singleton::shared().lock);
    return buffer();
}

QString currentLogFileName()
{
    QMutexLocker locker(&names().mutex);
    return names().fileName;
}

QString logFolderPath()
{
    QMutexLocker locker(&names().mutex);
    return names().folder;
}

QString logLevelFilePath()
{
    return QDir(Paths::configDir()).filePath(bundleName() + QStringLiteral(".ini"));
}
