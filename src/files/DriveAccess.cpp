/*
 * Carries out the disk side of the library with POSIX calls and std::filesystem. A move or rename
 * checks the name and the paths first, then goes through renameNoReplace, and only a success
 * passes both paths to repointRows so that the stored rows follow the item. Failures come back as
 * a FileOperationResult whose message is worded here, with errno values turned into text by
 * describeErrno. Both listings share one directory walk in listFolder and differ only in what
 * their visitor collects from an entry.
 */
#include "DriveAccess.h"

#include "core/MainThread.h"
#include "core/Singleton.h"
#include "display/SplitThumbnails.h"
#include "store/FileDates.h"
#include "store/FilesManagedObject.h"
#include "store/LibraryItem.h"
#include "store/LocalDriveService.h"
#include "store/MediaFormats.h"
#include "store/Utilize.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DriveAccess", text);
}

QString quoted(const QString& name)
{
    return QStringLiteral("\u201c%1\u201d").arg(name);
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Parent folder of a path, without following the item itself.
QString parentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// lstat() looks at the entry itself and not at what it links to, so a link whose target is gone
// still counts as present: it still occupies its name and can still be removed.
bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A collision is described by the target, the other known cases by the source. With source
// /a/x.jpg and target /b/y.jpg, EEXIST says that “y.jpg” already exists in “b”, while EACCES says
// that “x.jpg” may not be changed. An errno without a case of its own falls back to the system's
// text, which names no item.
QString describeErrno(int error, const QString& source, const QString& target)
{
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return tr("An item named %1 already exists in %2.").arg(quoted(fileName(target)), quoted(fileName(parentOf(target))));
    case ENOENT:
        return tr("%1 is no longer there.").arg(quoted(fileName(source)));
    case EACCES:
    case EPERM:
    case EROFS:
        return tr("You do not have permission to change %1.").arg(quoted(fileName(source)));
    case EXDEV:
        return tr("%1 cannot be moved to another drive.").arg(quoted(fileName(source)));
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Renames without ever replacing what lies at target. File systems without RENAME_NOREPLACE fall back to a check
// followed by a plain rename.
FileOperationResult renameNoReplace(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {true, {}};
    // Copied at once, because exists() and the calls made while building the message can overwrite
    // errno.
    int error = errno;
    // These two codes mean that the flag or the call itself is not supported, so only they lead to
    // the fallback. Any other error is the final answer. EINVAL also reports a folder moved below
    // itself, and the plain rename rejects that as well.
    if (error == EINVAL || error == ENOSYS) {
        if (exists(target))
            error = EEXIST;
        else if (::rename(from.constData(), to.constData()) == 0)
            return {true, {}};
        else
            error = errno;
    }
    return {false, describeErrno(error, source, target)};
}

// dotted includes its leading dot, as the entries of both lists must. The comparison is
// case-sensitive, so any case folding has to happen before the call.
bool isSupportedExtension(const QString& dotted, const QStringList& imageFormats, const QStringList& videoFormats)
{
    return imageFormats.contains(dotted) || dotted == QLatin1String(".pdf") || videoFormats.contains(dotted);
}

// True when folder is path itself or lies somewhere below it, both taken with links resolved.
bool isSameOrInside(const QString& folder, const QString& path)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. The answer is then false, and
    // the rename that follows reports the real error.
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The added slash keeps siblings apart: /d/photos2 starts with /d/photos but not with
    // /d/photos/, so it is not taken to be inside it.
    return canonicalFolder == canonicalPath || canonicalFolder.startsWith(canonicalPath + QLatin1Char('/'));
}

} // namespace

DriveAccess& DriveAccess::shared()
{
    // A local static is built on the first call, and the language guarantees that threads arriving
    // together build it only once.
    static DriveAccess access;
    return access;
}

// Returns the first reason that applies, so the order matters: "." and ".." are tested before the
// leading dot, which would otherwise answer for them with the message about hidden items.
std::optional<QString> DriveAccess::refusalForName(const QString& name)
{
    if (name.isEmpty())
        return tr("Please type a name.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return tr("%1 cannot be used as a name.").arg(quoted(name));
    if (name.startsWith(QLatin1Char('.')))
        return tr("A name cannot start with a dot: the item would be hidden.");
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return tr("A name cannot contain \u201c/\u201d.");
    return std::nullopt;
}

bool DriveAccess::isSupportedItem(const QString& path, const QStringList& imageFormats,
                                  const QStringList& videoFormats)
{
    // Only the last path component is examined, so a dot in the name of a parent folder cannot
    // pass for an extension.
    const QString extension = LibraryItem::pathExtension(QFileInfo(path).fileName());
    if (!extension.isEmpty())
        return isSupportedExtension(QLatin1Char('.') + extension, imageFormats, videoFormats);
    // Without an extension only a plain file is left out; folders, links and anything unreadable pass.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    // Because lstat() does not follow links, a link without an extension passes even when it
    // points to a regular file. This agrees with the entry type test in listFolder.
    return !S_ISREG(st.st_mode);
}

QList<QUrl> DriveAccess::filterSupportedItems(const QList<QUrl>& items, const QStringList& imageFormats,
                                              const QStringList& videoFormats)
{
    QList<QUrl> kept;
    for (const QUrl& url : items)
        if (isSupportedItem(url.toLocalFile(), imageFormats, videoFormats))
            kept.append(url);
    return kept;
}

// Returns false only when the URL has no local path or the folder cannot be opened; an empty
// folder gives true without a visit. The descriptor and the name passed to visit are borrowed: the
// next readdir() may overwrite the name, and the descriptor closes with the folder, so a visitor
// must not keep or close them.
bool DriveAccess::listFolder(const QUrl& url, const std::function<void(int, const char*, QUrl)>& visit) const
{
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return false;
    // readdir() gives each entry's type without a stat, so only odd entries cost a system call.
    std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(QFile::encodeName(path).constData()), &::closedir);
    if (!folder)
        return false;
    const int descriptor = ::dirfd(folder.get());
    // Makes sure of exactly one joining slash: "/" stays "/", and "/d/photos" becomes
    // "/d/photos/".
    const QString prefix = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    const QStringList images = MediaFormats::images();
    const QStringList videos = MediaFormats::videos();
    while (const dirent* entry = ::readdir(folder.get())) {
        // Skips "." and ".." together with hidden entries, which is why refusalForName rejects
        // names that would vanish from the listing.
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const QString extension = LibraryItem::pathExtension(name);
        bool kept = false;
        // An extension decides alone, even for a folder. Without one the entry type decides, and
        // DT_UNKNOWN, which some file systems report, sends the path to isSupportedItem for an
        // lstat().
        if (!extension.isEmpty())
            kept = isSupportedExtension(QLatin1Char('.') + extension, images, videos);
        else if (entry->d_type != DT_UNKNOWN)
            kept = entry->d_type != DT_REG;
        else
            kept = isSupportedItem(prefix + name, images, videos);
        if (kept)
            visit(descriptor, entry->d_name, QUrl::fromLocalFile(prefix + name));
    }
    return true;
}

QList<QUrl> DriveAccess::fetchLocalFolderContents(const QUrl& url) const
{
    QList<QUrl> entries;
    listFolder(url, [&](int, const char*, QUrl entry) { entries.append(std::move(entry)); });
    return entries;
}

Utilize::DatedListing DriveAccess::fetchDatedLocalFolderContents(const QUrl& url) const
{
    Utilize::DatedListing listing;
    // Each visit appends to both lists, so items[i] and createdMs[i] describe the same entry.
    // Moving the URL leaves name intact, since name points into the directory entry.
    listFolder(url, [&](int descriptor, const char* name, QUrl entry) {
        listing.items.append(std::move(entry));
        listing.createdMs.push_back(FileDates::createdMSecsAt(descriptor, name));
    });
    return listing;
}

bool DriveAccess::getLocalFilesCreatedAndModifiedData(
    const QString& filePath, const std::function<void(const QDateTime&, const QDateTime&)>& completionHandler)
{
    const std::optional<FileDates::Dates> dates = FileDates::read(filePath);
    if (!dates) {
        VLOG_ERROR(QStringLiteral("ERROR"));
        return false;
    }
    // An empty handler is allowed: the call then only tells whether the dates could be read.
    if (completionHandler)
        completionHandler(dates->created, dates->modified);
    return true;
}

QDateTime DriveAccess::currentLocalDate() const
{
    return LocalDriveService::shared().formattedLocalDate();
}

void DriveAccess::repointRows(const QString& from, const QString& to)
{
    // The paths are captured by value, so the update does not depend on the caller's strings if it
    // runs later. The account is looked up when the update runs, not when it is created.
    const auto update = [from, to] {
        FilesManagedObject::shared().moveFile(from, to, Utilize::shared().recordEmail());
    };
    // The store belongs to the main thread.
    if (isMainThread())
        update();
    else
        onMain(update);
}

// The checks run in order and the first failure supplies the message. Only a real folder is tested
// for being moved into itself, as /d/a into /d/a/b would be. isDir() follows links, so links are
// excluded explicitly: moving one moves just the link, which may go into the folder it points to.
FileOperationResult DriveAccess::moveFiles(const QUrl& source, const QUrl& destinationFolder, const QString& fileName)
{
    const QString from = source.toLocalFile();
    const QString folder = destinationFolder.toLocalFile();
    FileOperationResult result;
    if (const std::optional<QString> refusal = refusalForName(fileName)) {
        result.message = *refusal;
    } else if (from.isEmpty() || folder.isEmpty()) {
        result.message = tr("Nothing to move.");
    } else if (QFileInfo(from).isDir() && !QFileInfo(from).isSymLink() && isSameOrInside(folder, from)) {
        result.message = tr("A folder cannot be moved into itself or into one of its own folders.");
    } else {
        // filePath() would return an absolute name unchanged and ignore folder; refusalForName has
        // already ruled out any slash.
        result = renameNoReplace(from, QDir(folder).filePath(fileName));
    }
    if (!result.ok) {
        VLOG_ERROR(QStringLiteral("Oops! Something went wrong: ") + result.message);
        return result;
    }
    repointRows(from, QDir(folder).filePath(fileName));
    return result;
}

// The name check applies to the last component of the new path. The two parents are compared as
// absolute path text without resolving links, so the same folder reached through a link counts as
// a different one and the rename is refused.
FileOperationResult DriveAccess::renamingtheFileFolder(const QUrl& oldFilePath, const QUrl& newFilePath)
{
    VLOG_INFO(QStringLiteral("originPath:- ") + oldFilePath.toString());
    VLOG_INFO(QStringLiteral("destinationPath:- ") + newFilePath.toString());
    const QString from = oldFilePath.toLocalFile();
    const QString to = newFilePath.toLocalFile();
    FileOperationResult result;
    if (const std::optional<QString> refusal = refusalForName(QFileInfo(to).fileName()))
        result.message = *refusal;
    else if (from.isEmpty() || parentOf(from) != parentOf(to))
        result.message = tr("An item can only be renamed within its own folder.");
    else
        result = renameNoReplace(from, to);
    if (!result.ok) {
        VLOG_ERROR(result.message);
        return result;
    }
    repointRows(from, to);
    return result;
}

FileOperationResult DriveAccess::removeLocalFiles(const QString& pathComponent)
{
    VLOG_INFO(QStringLiteral("pathComponent:String = ") + pathComponent);
    FileOperationResult result;
    // Passing an error code makes remove_all() report file system errors through it instead of
    // throwing.
    std::error_code error;
    const std::filesystem::path path(QFile::encodeName(pathComponent).toStdString());
    // The presence test is needed because remove_all() treats a missing path as success with
    // nothing removed. When it fails midway, part of a folder may already be gone.
    if (pathComponent.isEmpty() || !exists(pathComponent))
        result.message = tr("%1 is no longer there.").arg(quoted(fileName(pathComponent)));
    else if (std::filesystem::remove_all(path, error) == static_cast<std::uintmax_t>(-1) || error)
        result.message = describeErrno(error.value(), pathComponent, pathComponent);
    else
        result.ok = true;
    if (!result.ok)
        VLOG_ERROR(QStringLiteral("Oops! Something went wrong: ") + result.message);
    return result;
}

// Runs the removal to its end and calls the block before returning. The block learns only success
// or failure; the message stays in the log.
void DriveAccess::removeLocalFiles(const QString& pathComponent, const std::function<void(bool)>& completionBlock)
{
    const FileOperationResult result = removeLocalFiles(pathComponent);
    if (completionBlock)
        completionBlock(result.ok);
}

QImage DriveAccess::getThumbnailForVideo(const QUrl& path) const
{
    // A null frame is logged and still returned, so callers have to test for it.
    const QImage frame = SplitThumbnails::videoFrame(path.toLocalFile(), 0.1);
    if (frame.isNull())
        VLOG_ERROR(QStringLiteral("*** Error generating thumbnail: ") + tr("No picture at 0.1 s in %1").arg(path.toLocalFile()));
    return frame;
}

QImage DriveAccess::getThumbnailForSearchList(const QUrl& path) const
{
    return getThumbnailForVideo(path);
}
