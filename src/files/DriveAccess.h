#pragma once

#include "store/Utilize.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The outcome of a move, rename or removal: ok, or the reason in words a user can read.
struct FileOperationResult {
    bool ok = false;
    QString message;
};

// The one service through which the application touches the local library tree on disk ("My Drive"): listing by
// kind, dates, move, rename, removal and video thumbnails. A move or rename never replaces an existing item, and
// the account's favourite and quick-access rows follow the item only once the disk has changed. Every operation
// runs on the caller's thread; row updates always run on the main thread.
class DriveAccess {
public:
    static DriveAccess& shared();

    // The library tab's root listing; the service never reads it.
    QList<QUrl> filesList;

    // The visible entries of one folder that pass the kind test, in the file system's order; empty when the
    // folder cannot be read.
    QList<QUrl> fetchLocalFolderContents(const QUrl& url) const;
    // The same entries with each one's creation time, read from the open folder while listing it, so a date sort
    // reads no file again. An entry whose time cannot be read (removed meanwhile) is listed without one.
    Utilize::DatedListing fetchDatedLocalFolderContents(const QUrl& url) const;
    // Kind test: images, ".pdf" and videos by exact extension; entries without extension unless regular files.
    static bool isSupportedItem(const QString& path, const QStringList& imageFormats, const QStringList& videoFormats);
    static QList<QUrl> filterSupportedItems(const QList<QUrl>& items, const QStringList& imageFormats,
                                            const QStringList& videoFormats);

    // Calls completionHandler(created, modified) before returning; false and no call when the item is unreadable.
    bool getLocalFilesCreatedAndModifiedData(const QString& filePath,
                                             const std::function<void(const QDateTime&, const QDateTime&)>& completionHandler);
    QDateTime currentLocalDate() const;

    // Moves source into destinationFolder under fileName.
    FileOperationResult moveFiles(const QUrl& source, const QUrl& destinationFolder, const QString& fileName);
    // Renames an item within its own folder.
    FileOperationResult renamingtheFileFolder(const QUrl& oldFilePath, const QUrl& newFilePath);
    // Removes a file, a link or a folder with everything in it, permanently. Rows are the caller's business.
    FileOperationResult removeLocalFiles(const QString& pathComponent);
    void removeLocalFiles(const QString& pathComponent, const std::function<void(bool)>& completionBlock);

    // The upright frame at 0.1 s of a movie; a null image when none can be made.
    QImage getThumbnailForVideo(const QUrl& path) const;
    QImage getThumbnailForSearchList(const QUrl& path) const;

    // Why a typed name cannot name an item in a folder: empty, ".", "..", a leading dot (a hidden item), a "/" or
    // a NUL character. None when it can.
    static std::optional<QString> refusalForName(const QString& name);

private:
    DriveAccess() = default;
    // Calls visit(folder descriptor, entry name, entry URL) for each entry the listing keeps.
    bool listFolder(const QUrl& url, const std::function<void(int, const char*, QUrl)>& visit) const;
    // Rows of the account that point at from now point at to; on the main thread.
    static void repointRows(const QString& from, const QString& to);
};
