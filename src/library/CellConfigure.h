#pragma once

#include "IndexPath.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <vector>

class LibraryItem;

// The one place a library cell gets its content and the state of its controls. Callers hand it the pieces of an
// entry (a local file's URL and path, or a Drive file's extension, thumbnail link and name); every change to the
// cell runs later on the main thread, in call order, so callers may call from any thread. Pictures are made off
// the main thread ("LoadingQueue" for local files, the cloud side's queues for Drive thumbnails) and applied on it
// only while the cell still shows the entry they were started for.
class CellConfigure {
public:
    static CellConfigure& shared();

    // Drive thumbnails: fetch(link, name, done) answers done(success, image) on the main thread.
    using ThumbnailDone = std::function<void(bool success, const QImage& image)>;
    using ThumbnailFetch = std::function<void(const QString& link, const QString& name, ThumbnailDone done)>;

    void cellItems(LibraryItem* cell, const IndexPath& indexPath);
    void displayFiles(LibraryItem* cell, const QVariant& names, const QString& pathExtention);
    void configureFolderItem(LibraryItem* cell, const QVariant& item, std::function<void()> completion);
    void configureGoogleDriveItemTitle(LibraryItem* cell, const QVariant& item);
    void configureGoogleDriveItem(LibraryItem* cell, const QString& fileExtension, const QVariant& thumbnail,
                                  const QVariant& name);
    void updateFavouriteStars(LibraryItem* cell, const QString& identifier, const QVariantList& favourites);
    void setFavouriteStar(LibraryItem* cell, bool isFavourite);
    // Called on the main thread.
    void loadImageThumbnail(LibraryItem* cell, const QUrl& url);
    void loadVideoThumbnail(LibraryItem* cell, const QUrl& url);
    void setFolderIcon(LibraryItem* cell);
    void setPdfIcon(LibraryItem* cell);
    void showSyncControls(LibraryItem* cell);
    void hideSyncControls(LibraryItem* cell);
    void showActionControls(LibraryItem* cell);
    void hideActionControls(LibraryItem* cell);
    void highlightSelection(LibraryItem* cell);
    void clearSelectionHighlight(LibraryItem* cell);

    // How Drive thumbnails are fetched; without one Drive cells show their kind only. Setting it forgets the
    // pictures fetched so far.
    void setThumbnailFetch(ThumbnailFetch fetch);

private:
    CellConfigure() = default;
    // The folder cell's title, with a pending Drive rename shown in place of the old name.
    void applyTitle(LibraryItem* cell, const QVariant& name);

    // Drive thumbnails by link, kept while they fit (cost in KiB); main thread only.
    void fetchDriveThumbnail(const QString& link, const QString& name, ThumbnailDone done);

    ThumbnailFetch m_thumbnailFetch;
    QCache<QString, QImage> m_driveThumbnails{64 * 1024};
    struct InFlight {
        QElapsedTimer since;
        std::vector<ThumbnailDone> receivers;
    };
    QHash<QString, InFlight> m_thumbnailsInFlight;
};
