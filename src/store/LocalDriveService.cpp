/*
 * Deletes local files, reads their dates and supplies the current time, answering through
 * callbacks that run before each call returns. The service in use is a replaceable pointer:
 * callers go through shared(), which picks the installed object or a built-in one.
 */
#include "LocalDriveService.h"

#include "FileDates.h"
#include "core/Singleton.h"

#include <QDir>
#include <QFileInfo>

void LocalDriveService::removeLocalFiles(const QString& pathComponent,
                                         const std::function<void(bool)>& completionBlock)
{
    VLOG_INFO(QStringLiteral("pathComponent:String = ") + pathComponent);
    const QFileInfo info(pathComponent);
    bool ok = false;
    QString error;
    // exists() and isDir() follow links, so links are tested separately: a link whose target is
    // gone can still be removed, and a link to a folder goes as a link, leaving the folder's
    // contents alone.
    if (!info.exists() && !info.isSymLink())
        error = QStringLiteral("No such file or folder: ") + pathComponent;
    else if (info.isDir() && !info.isSymLink())
        ok = QDir(pathComponent).removeRecursively();
    else
        ok = QFile::remove(pathComponent);
    if (!ok) {
        if (error.isEmpty())
            error = QStringLiteral("Could not remove ") + pathComponent;
        VLOG_ERROR(QStringLiteral("Oops! Something went wrong: ") + error);
    }
    // After a failed folder removal, part of its contents may already be gone.
    if (completionBlock)
        completionBlock(ok);
}

QDateTime LocalDriveService::formattedLocalDate()
{
    // Round-tripping through text keeps what a stored record can hold: tenths of a millisecond at most.
    const QString pattern = QStringLiteral("yyyy-MM-dd H:m:ss.zzz");
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime::fromString(now.toString(pattern), pattern);
}

void LocalDriveService::getLocalFilesCreatedAndModifiedData(
    const QString& filePath, const std::function<void(const QDateTime&, const QDateTime&)>& completionHandler)
{
    const std::optional<FileDates::Dates> dates = FileDates::read(filePath);
    if (!dates) {
        VLOG_ERROR(QStringLiteral("ERROR"));
        // Taken once, so both dates are equal in the fallback.
        const QDateTime now = QDateTime::currentDateTime();
        if (completionHandler)
            completionHandler(now, now);
        return;
    }
    if (completionHandler)
        completionHandler(dates->created, dates->modified);
}

namespace {
LocalDriveService*& installed()
{
    static LocalDriveService* service = nullptr;
    return service;
}
}

LocalDriveService& LocalDriveService::shared()
{
    static LocalDriveService fallback;
    // The pointer is looked up on each call, so a reference kept from before setShared() still
    // names the earlier service.
    return installed() ? *installed() : fallback;
}

void LocalDriveService::setShared(LocalDriveService* service)
{
    installed() = service;
}
