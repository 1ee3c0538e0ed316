#include "DebugLog.h"

#include "Paths.h"
#include "Preferences.h"
#include "Singleton.h"
#include "Track.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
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

// "DebugLog.log" keeps only the newest line, so the troubleshooting page's own file ("loggingFileName") collects
// the trace as a whole. The page names a new file each time it appears; the writer follows it.
void appendToTroubleshootingFile(const QString& line)
{
    if (Preferences::shared().stringForKey(QStringLiteral("loggingFileName")).isEmpty())
        return;
    static QMutex mutex;
    static QString trackedPath;
    static Track track;
    QMutexLocker locker(&mutex);
    const QString path = trackLogPath();
    if (path != trackedPath) {
        track = Track{};
        trackedPath = path;
    }
    track.write(line + u'\n');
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
    appendToTroubleshootingFile(line);
}

QString printLogPrefix(LogLevel level)
{
    return tagOf(level) + logLevelName(level).leftJustified(10, u' ') + QStringLiteral("| ");
}

void writeDebugLog(const QString& line)
{
    const QString folder = Paths::documents();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("DebugLog.log"));

    QString oldText;
    QFile previous(path);
    if (previous.open(QIODevice::ReadOnly)) {
        QStringDecoder decoder(QStringConverter::Utf8);
        oldText = decoder.decode(previous.readAll());
        if (decoder.hasError())
            oldText.clear();
    }
    printText(oldText);

    const QByteArray bytes = Singleton::shared().maskSecrets(line).toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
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
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{2}-\\d{2}-\\d{4})_(\\d{2}-\\d{2}-\\d{2})Qorx\\.txt$"));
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
