/*
 * Answers questions about recently used files: those changed within the last week in the library
 * folder, the quick access records kept through FilesManagedObject, and whether an item is already
 * picked for the split screen. The two fetch methods call their completion handler before they
 * return, and an empty handler is accepted.
 */
#include "Utilize.h"

#include "FilesManagedObject.h"
#include "GlobalObjects.h"
#include "LibraryItem.h"
#include "LocalDriveService.h"
#include "core/Singleton.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cstdio>

void Utilize::fetchRecentFilesFromLocalDrive(const std::function<void(const QList<QUrl>&)>& completionHandler) const
{
    // Each way out goes through this helper, so the handler is called once, with an empty list if
    // the folder is unset, not local or not a directory.
    auto finish = [&completionHandler](const QList<QUrl>& result) {
        if (completionHandler)
            completionHandler(result);
    };
    const QDateTime weekAgo = QDateTime::currentDateTime().addSecs(-kWeekSeconds);
    const std::optional<QUrl>& folder = GlobalObjects::shared().qorxFolderPath;
    if (!folder || !folder->isLocalFile() || !QFileInfo(folder->toLocalFile()).isDir()) {
        finish({});
        return;
    }
    // Without QDir::Hidden the walk skips hidden files and never enters hidden folders.
    QDirIterator it(folder->toLocalFile(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QVariantList kept;
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Folders come up as entries of their own, but the iterator descends into them by itself,
        // so skipping them here loses no files.
        if (info.isDir())
            continue;
        if (!info.exists()) {
            VLOG_ERROR(QStringLiteral("ERROR"));
            continue;
        }
        const QDateTime modified = info.lastModified();
        // The comparison is strict: a file changed exactly at the cutoff is left out, as is one
        // without a valid date.
        if (modified.isValid() && modified > weekAgo)
            kept.append(QUrl::fromLocalFile(info.filePath()));
    }
    QList<QUrl> result;
    if (!kept.isEmpty()) {
        const GlobalObjects& objects = GlobalObjects::shared();
        for (const QVariant& item : filterMediaFiles(kept, objects.imageFormates, objects.videoFormates))
            result.append(item.toUrl());
    }
    finish(result);
}

// Uses the same cutoff as fetchRecentFilesFromLocalDrive, as local time without an offset, for
// example 2024-03-05T14:07:09. The quotes make the T a literal character.
QString Utilize::weekAgoTimestamp() const
{
    return QDateTime::currentDateTime().addSecs(-kWeekSeconds).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

void Utilize::quickAccessDataBase(const QString& identifer) const
{
    LocalDriveService& drive = LocalDriveService::shared();
    const QDateTime usedAt = drive.formattedLocalDate();
    VLOG_INFO(QStringLiteral("date ") + usedAt.toString(Qt::ISODateWithMs));
    const QString driveType = GlobalObjects::shared().userSelectedDrive;
    const QString email = recordEmail();
    // The callback borrows the locals by reference, so it relies on running before
    // getLocalFilesCreatedAndModifiedData returns. It ignores the modified date and records
    // usedAt, taken above, as well as the creation date.
    drive.getLocalFilesCreatedAndModifiedData(identifer, [&](const QDateTime& created, const QDateTime&) {
        FilesManagedObject::shared().qucikAccess(created, driveType, identifer, true, usedAt, identifer, email,
                                                 identifer, identifer, identifer);
    });
}

void Utilize::fetchQuickAccessFiles(const std::function<void(const QList<Files>&)>& completionHandler) const
{
    const QList<Files> files =
        FilesManagedObject::shared().fetchFiles(recordEmail(), false, FilesManagedObject::kNotRequired, true, true);
    if (completionHandler)
        completionHandler(files);
}

bool Utilize::isFileInSplitScreen(const QVariant& item) const
{
    GlobalObjects& objects = GlobalObjects::shared();
    // Held until the method returns, on each path, because the loops below walk the shared list.
    QMutexLocker lock(&objects.splitScreenFilesLock);
    switch (LibraryItem::kindOf(item)) {
    case LibraryItem::Kind::url:
        for (const QVariant& element : objects.splitScreenFilesDataSource)
            if (element.typeId() == QMetaType::QUrl && element.toUrl() == item.toUrl())
                return true;
        return false;
    case LibraryItem::Kind::cloudEntry: {
        const QString fileID = LibraryItem::entryText(item, QStringLiteral("fileID"));
        // Without this test, two entries that both lack an ID would compare as equal.
        if (fileID.isEmpty())
            return false;
        for (const QVariant& element : objects.splitScreenFilesDataSource)
            if (LibraryItem::kindOf(element) == LibraryItem::Kind::cloudEntry
                && LibraryItem::entryText(element, QStringLiteral("fileID")) == fileID)
                return true;
        return false;
    }
    default:
        return false;
    }
}
