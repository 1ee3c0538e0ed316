/*
 * Chooses the favourites source from the drive named in the library session, then fills either the
 * split-screen lists or favoriteList. For Google Drive, the camera request gets records in a
 * completion, while the delegate route takes two steps: raw files arrive in getGoogleDriveFiles,
 * go back to the provider, and return as records in getGoogleDriveFileNames. Both routes end in
 * buildSplitScreenLists, which walks the records on a queue and appends on the main thread. Local
 * favourites are read synchronously.
 */
#include "FavoriteAccess.h"

#include "CloudItemRecord.h"
#include "DataProvider.h"
#include "LabelledQueue.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QPointer>


FavoriteAccess::FavoriteAccess(GlobalObjects& objects) : m_objects(objects)
{
}

// Defined here, where DataProvider is a complete type, because unique_ptr cannot delete a type
// that is merely forward-declared.
FavoriteAccess::~FavoriteAccess() = default;

DataProvider& FavoriteAccess::dataProvider()
{
    // The provider is created at the first Google Drive request, so a session on the local drive
    // does not build one.
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

void FavoriteAccess::fetchFavorite(bool isFromCamera)
{
    GlobalObjects& objects = m_objects;
    objects.splitScreenDataSource.clear();
    const QString drive = isFromCamera ? objects.defaultSelectedDrive : objects.userSelectedDrive;
    if (drive == LibraryTexts::kOneDrive)
        return;
    // Any drive name other than the two cloud ones is treated as the local drive.
    if (drive != LibraryTexts::kGoogleDrive) {
        fetchLocalFavorites();
        return;
    }
    if (!isFromCamera) {
        dataProvider().getSubFoldersForGoogleDrive(this, QStringLiteral("not requried"), false, true);
        return;
    }
    objects.splitScreenDataSource.clear();
    objects.splitScreenGDriveDataSource.clear();
    dataProvider().getFavoriteImagesForGoogleDrive(this, [this](const QVariantList& records) {
        if (records.isEmpty())
            return;
        // The extension must match an entry of imageFormates exactly, including case.
        const QStringList& imageFormates = m_objects.imageFormates;
        QVariantList images;
        for (const QVariant& record : records)
            if (imageFormates.contains(record.toMap().value(QStringLiteral("fileExtension")).toString()))
                images.append(record);
        if (!images.isEmpty())
            buildSplitScreenLists(images);
    });
}

void FavoriteAccess::getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure)
{
    if (isFailure || !files || files->isEmpty())
        return;
    dataProvider().getFileNamesForGoogleDrive(this, files);
}

void FavoriteAccess::getGoogleDriveFileNames(const QVariantList& records)
{
    GlobalObjects& objects = m_objects;
    objects.splitScreenDataSource.clear();
    objects.splitScreenGDriveDataSource.clear();
    if (records.isEmpty())
        return;
    // The captured reference points into m_objects, so the session must outlive this object;
    // afterWalk itself is skipped once this object is gone.
    buildSplitScreenLists(records, [&drive = objects.splitScreenGDriveDataSource] {
        VLOG_INFO(QStringLiteral("FAVOURITE FILES ") + CloudItemRecord::logSummary(drive));
    });
}

void FavoriteAccess::buildSplitScreenLists(const QVariantList& records, std::function<void()> afterWalk)
{
    // The walk runs on its own thread; the live window reads the lists on the main thread, so every append is
    // made there, in the walk's order.
    // Appends that arrive after this object is gone are dropped.
    QPointer<FavoriteAccess> self(this);
    LabelledQueue::run(QStringLiteral("AddGoogleDriveFavoriteFilesToSplitscreen"), [self, records, afterWalk] {
        for (const QVariant& entry : records) {
            const QVariantMap record = entry.toMap();
            if (record.value(QStringLiteral("fileExtension")).toString() == CloudItemRecord::kNotPresent)
                continue;
            onMain([self, entry, starred = record.value(QStringLiteral("starred")).toBool()] {
                if (!self)
                    return;
                GlobalObjects& objects = self->m_objects;
                objects.splitScreenGDriveDataSource.append(entry);
                // The size is tested in the main-thread step, where earlier appends have already
                // taken effect. With 15 starred records, all 15 enter the Drive list and the first
                // 12 enter this one.
                if (starred && objects.splitScreenDataSource.size() < kSplitScreenLimit)
                    objects.splitScreenDataSource.append(entry);
            });
        }
        if (afterWalk)
            onMain([self, afterWalk] {
                if (self)
                    afterWalk();
            });
    });
}

void FavoriteAccess::fetchLocalFavorites()
{
    // Each fetch replaces the earlier identifiers, so an account without favourites ends with an
    // empty list.
    favoriteList.clear();
    const QString email = Utilize::shared().recordEmail();
    const QList<Files> rows = FilesManagedObject::shared().fetchFiles(email, false, QString(), false, true);
    for (const Files& row : rows)
        if (row.isFavourite)
            favoriteList.append(row.identifier);
}
