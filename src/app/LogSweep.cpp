/*
 * Deletes old entries from a log folder, judging each by a date from a function the caller can
 * replace. Entries are taken in name order, and a failure ends the sweep with the count reached so
 * far.
 */
#include "LogSweep.h"

#include <QCoreApplication>
#include <QDir>

#include "core/Paths.h"
#include "core/Singleton.h"

QString LogSweep::sweepFolder()
{
    return QDir(Paths::documents())
        .filePath(QStringLiteral("HALVORN/") + QCoreApplication::applicationName());
}

std::optional<QDateTime> LogSweep::defaultCreationDate(const QFileInfo& info)
{
    QDateTime born = info.birthTime();
    // Some file systems record no birth time, which Qt reports as an invalid date.
    if (!born.isValid())
        born = info.lastModified();
    if (!born.isValid())
        return std::nullopt;
    return born;
}

int LogSweep::deleteLogfile(const QString& folder, const QDateTime& now, const CreationDate& creationDate)
{
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    const auto fail = [&](const QString& why) {
        VLOG_ERROR(QStringLiteral("Error while enumerating files ") + folder + QStringLiteral(": ") + why);
    };
    const QFileInfoList items =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    int removed = 0;
    // The added slash makes the test match whole folder names: "/a/logs2/x" does not count as
    // inside "/a/logs".
    for (const QFileInfo& item : items) {
        // Never follow a link out of the log folder.
        if (!item.isSymLink() && !QFileInfo(item.absoluteFilePath()).canonicalFilePath().startsWith(
                                     QFileInfo(folder).canonicalFilePath() + u'/')) {
            fail(QStringLiteral("item outside the folder"));
            return removed;
        }
        const auto created = creationDate(item);
        if (!created)
            continue;
        // The difference is negative for past dates. An item 31 days old gives -2678400, below
        // -2592000, and goes; one exactly 30 days old stays, as does one dated in the future.
        if (now.secsTo(*created) >= -kMaxAgeSeconds)
            continue;
        bool ok = false;
        // A link to a folder is removed as a file, so the link goes and its target keeps its
        // contents.
        if (item.isDir() && !item.isSymLink())
            ok = QDir(item.absoluteFilePath()).removeRecursively();
        else
            ok = QFile::remove(item.absoluteFilePath());
        if (!ok) {
            fail(QStringLiteral("could not remove ") + item.fileName());
            return removed;
        }
        ++removed;
    }
    return removed;
}
