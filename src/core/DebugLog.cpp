#include "DebugLog.h"

#include "Paths.h"
#include "Preferences.h"
#include "Singleton.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <cstdio>

namespace {
void printText(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString tagOf(LogLevel level)
{
    switch (level) {
    case LogLevel::Qorx: return {};
    // The levelled logger's pictographs, except that a protocol trace line carries none.
    default: return logLevelTag(static_cast<qint64>(level));
    }
}

// The troubleshooting page's own file when it has named one, else "DebugLog.log"; both in the Documents folder.
QString debugLogWritePath()
{
    const QString named = Preferences::shared().stringForKey(QStringLiteral("loggingFileName"));
    return QDir(Paths::documents()).filePath(named.isEmpty() ? QStringLiteral("DebugLog.log") : named);
}
}

void printLog(std::initializer_list<LogItem> items, LogLevel level)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const LogItem& item : items)
        texts.append(item.text);
    const QString line = printLogPrefix(level) + texts.join(u' ');
    writeDebugLog(line);
}

QString printLogPrefix(LogLevel level)
{
    return tagOf(level) + logLevelName(level).leftJustified(10, u' ') + QStringLiteral("| ");
}

void writeDebugLog(const QString& line)
{
    // One short append per line: a wizard traces thousands of them, and the file is only ever read whole by the
    // troubleshooting page and the mail. Callers come from any thread.
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    QDir().mkpath(Paths::documents());
    const QString path = debugLogWritePath();
    const QByteArray bytes = Singleton::shared().maskSecrets(line).toUtf8() + '\n';
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        printText(QStringLiteral("Failed writing to log file: ") + path + QStringLiteral(", Error: ") + file.errorString());
}

QString debugLogPath()
{
    QString name = Preferences::shared().stringForKey(QStringLiteral("loggingFileName"));
    if (!Preferences::shared().contains(QStringLiteral("loggingFileName")))
        name = QStringLiteral("DebugLog.log");
    const QString path = Paths::documents() + u'/' + name;
    return QFileInfo(path).isFile() ? path : QString();
}

void removeDebugLogFiles()
{
    // Earlier versions ended the name with "Qorx.txt".
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{2}-\\d{2}-\\d{4})_(\\d{2}-\\d{2}-\\d{2})(?:Velmo|Qorx)\\.txt$"));
    const QDir folder(Paths::documents());
    if (!folder.exists()) {
        printText(QStringLiteral("The folder \"%1\" doesn't exist.").arg(folder.path()));
        return;
    }
    // Only plain files of the folder itself: a folder or a look-alike name is the user's, not a debug log.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const auto match = pattern.match(entry.fileName());
        if (!match.hasMatch() || !QDate::fromString(match.captured(1), QStringLiteral("dd-MM-yyyy")).isValid()
            || !QTime::fromString(match.captured(2), QStringLiteral("HH-mm-ss")).isValid())
            continue;
        QFile file(entry.filePath());
        if (!file.remove()) {
            printText(file.errorString());
            return;
        }
    }
}
