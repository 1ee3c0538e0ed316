#pragma once

#include "Files.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

class QObject;

// Stateless utilities for the drives and the media library. Library items are QVariants holding a cloud entry
// (QVariantMap), a local file URL (QUrl) or a local path (QString). Called on the main thread.
class Utilize {
public:
    static Utilize& shared();

    // Sort choice tags, also the tags of the library's two sort choices.
    static constexpr int kSortDateAdded = 101;
    static constexpr int kSortAlphabetic = 102;

    // Drive account e-mail and library lists.
    bool isDefaultDriveAccountGoogle() const;
    // The e-mail under which the signed-in user's file records are kept.
    QString recordEmail() const;
    bool isFolderEntry(const QVariant& item) const;
    bool isMediaEntry(const QVariant& item, const QStringList& imageExtensions,
                      const QStringList& videoExtensions) const;
    QVariantList filterMediaFiles(const QVariantList& items, const QStringList& imageExtensions,
                                  const QStringList& videoExtensions) const;
    QVariantList filterFolders(const QVariantList& items) const;
    QVariantList filterImageURLs(const QVariantList& items, const QStringList& imageExtensions) const;
    QVariantList filterImageEntries(const QVariantList& items, const QStringList& imageExtensions) const;
    QVariantList filterFoldersAndImageURLs(const QVariantList& items, const QStringList& imageExtensions) const;
    QVariantList imageItems(const QVariantList& items, const QString& drive) const;
    // The completions run later on the main thread.
    void googleDriveFolders(const QVariantList& listing, std::function<void(const QVariantList&)> completion) const;
    void googleDriveMediaFiles(const QVariantList& listing, std::function<void(const QVariantList&)> completion) const;
    // The orders of the drive the user chose, or of the given drive (the split-screen picker's default drive).
    QVariantList sortElementsOnDateAdded(const QVariantList& items) const;
    QVariantList sortElementsOnDateAdded(const QVariantList& items, const QString& drive) const;
    // A local folder's media files (file URLs, by the rule of isMediaEntry) with each file's creation time, read
    // by the same system call that lists it (the modification time where the file system keeps no creation time).
    struct DatedListing {
        QVariantList items;
        std::vector<std::optional<qint64>> createdMs;  // one per item, milliseconds since the epoch
    };
    DatedListing listLocalMediaFiles(const QString& folder, const QStringList& imageExtensions,
                                     const QStringList& videoExtensions) const;
    // The date sort of a listing, newest first, on the times the listing read: no file is read again. Items
    // without a time keep their place among the others, as URLs whose date cannot be read do.
    QVariantList sortElementsOnDateAdded(const DatedListing& listing) const;
    QVariantList sortElementsOnDateAdded(const DatedListing& listing, const QString& drive) const;
    QVariantList sortElementsOnAlphabetic(const QVariantList& items) const;
    QVariantList sortElementsOnAlphabetic(const QVariantList& items, const QString& drive) const;
    int librarySortMethod() const;

    // Capture upload and deletion.
    QString captureTimestamp() const;
    // completionHandler gets the file's path once its upload to Google Drive has succeeded, and is not called
    // otherwise, so only uploaded captures are ever offered for deletion.
    void uploadCameraCapturedFilesToGoogleDrive(const QUrl& forFile,
                                                std::function<void(const QString&)> completionHandler) const;
    void offerDeletionAfterUpload() const;

    // General utilities and drive-host reachability.
    // The toolbar item list at launch: the resource's list where none is stored yet; otherwise the resource's
    // items in its order, each keeping the user's "Value" (shown or hidden) where the stored list has an item of
    // that "Name", so a tool added since is offered and a choice made in an earlier run stays.
    void registerToolbarItems() const;
    void registerToolbarItems(const QString& resourcePath) const;
    static QVariantList mergedToolbarItems(const QVariantList& resource, const QVariantList& stored);
    QVariantList toolbarItems() const;
    bool isKeyPresentInUserDefaults(const QString& key) const;
    QString timeString(int seconds) const;
    // The views are widgets, reached through QObject so this layer needs no widget header.
    void enableControls(QObject* in) const;
    void disableControls(QObject* in) const;
    void enableNestedControls(QObject* in) const;
    void disableNestedControls(QObject* in) const;
    bool isValidIPAddress(const QString& text) const;
    void checkNetworkStatusForGoogleDrive(QObject* containerView) const;
    void pingDriveHost(std::function<void(bool)> completion) const;
    void pingYouTubeHost(std::function<void(bool)> completion) const;

    // Recent files, quick access and split-screen membership.
    void fetchRecentFilesFromLocalDrive(const std::function<void(const QList<QUrl>&)>& completionHandler) const;
    QString weekAgoTimestamp() const;
    void quickAccessDataBase(const QString& identifer) const;
    void fetchQuickAccessFiles(const std::function<void(const QList<Files>&)>& completionHandler) const;
    bool isFileInSplitScreen(const QVariant& item) const;

    static constexpr qint64 kWeekSeconds = 604800;
    static inline const QString kToolbarItemsResource = QStringLiteral(":/ToolbarItems.plist");

private:
    Utilize() = default;
};
