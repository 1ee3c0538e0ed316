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


FavoriteAccess& FavoriteAccess::shared()
{
    static FavoriteAccess access;
    return access;
}

FavoriteAccess::FavoriteAccess() = default;
FavoriteAccess::~FavoriteAccess() = default;

DataProvider& FavoriteAccess::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

void FavoriteAccess::fetchFavorite(bool isFromCamera)
{
    GlobalObjects& objects = GlobalObjects::shared();
    objects.splitScreenDataSource.clear();
    const QString drive = isFromCamera ? objects.defaultSelectedDrive : objects.userSelectedDrive;
    if (drive == LibraryTexts::kOneDrive)
        return;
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
    dataProvider().getFavoriteImagesForGoogleDrive(this, [](const QVariantList& records) {
        if (records.isEmpty())
            return;
        const QStringList& imageFormates = GlobalObjects::shared().imageFormates;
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
    GlobalObjects& objects = GlobalObjects::shared();
    objects.splitScreenDataSource.clear();
    objects.splitScreenGDriveDataSource.clear();
    if (records.isEmpty())
        return;
    buildSplitScreenLists(records, [&drive = objects.splitScreenGDriveDataSource] {
        VLOG_INFO(QStringLiteral("FAVOURITE FILES ") + CloudItemRecord::logSummary(drive));
    });
}

void FavoriteAccess::buildSplitScreenLists(const QVariantList& records, std::function<void()> afterWalk)
{
    // The walk runs on its own thread; the live window reads the lists on the main thread, so every append is
    // made there, in the walk's order.
    LabelledQueue::run(QStringLiteral("AddGoogleDriveFavoriteFilesToSplitscreen"), [records, afterWalk] {
        for (const QVariant& entry : records) {
            const QVariantMap record = entry.toMap();
            if (record.value(QStringLiteral("fileExtension")).toString() == CloudItemRecord::kNotPresent)
                continue;
            onMain([entry, starred = record.value(QStringLiteral("starred")).toBool()] {
                GlobalObjects& objects = GlobalObjects::shared();
                objects.splitScreenGDriveDataSource.append(entry);
                if (starred && objects.splitScreenDataSource.size() < kSplitScreenLimit)
                    objects.splitScreenDataSource.append(entry);
            });
        }
        if (afterWalk)
            onMain(afterWalk);
    });
}

void FavoriteAccess::fetchLocalFavorites()
{
    favoriteList.clear();
    const QString email = Utilize::shared().recordEmail();
    const QList<Files> rows = FilesManagedObject::shared().fetchFiles(email, false, QString(), false, true);
    for (const Files& row : rows)
        if (row.isFavourite)
            favoriteList.append(row.identifier);
}
