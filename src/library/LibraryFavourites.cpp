/*
 * Turns a star change on a library entry into a write through FilesManagedObject. Local entries
 * are keyed by their path and the recorded email, Drive records by their fileID and the email
 * passed in. Both ways of starring fill the same favoriteEntity() call, so their arguments must
 * stay in matching order.
 */
#include "LibraryFavourites.h"

#include "LibraryEntries.h"

#include "files/DriveAccess.h"
#include "store/FilesManagedObject.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantMap>

namespace LibraryFavourites {

void setLocal(const QVariant& entry, bool isFavourite)
{
    const QString path = LibraryEntries::localPath(entry);
    if (path.isEmpty())
        return;
    const QString owner = Utilize::shared().recordEmail();
    // Removing the star needs no file dates, so DriveAccess is not asked.
    if (!isFavourite) {
        FilesManagedObject::shared().unFavorites(owner, LibraryTexts::kMyDrive, path, false);
        return;
    }
    // The callback refers to path, owner and entry by reference, so it is valid only until
    // setLocal() returns.
    DriveAccess::shared().getLocalFilesCreatedAndModifiedData(
        path, [&](const QDateTime& created, const QDateTime& modified) {
            // The path fills three places, where setGoogleDrive() passes the fileID twice and then
            // the thumbnail.
            FilesManagedObject::shared().favoriteEntity(created, LibraryTexts::kMyDrive, path, true, modified, path,
                                                        owner, path, LibraryEntries::dottedExtension(entry.toUrl()),
                                                        LibraryEntries::displayName(entry));
        });
}

void setGoogleDrive(const QString& email, const QVariant& entry, bool isFavourite)
{
    const QVariantMap record = entry.toMap();
    const auto text = [&record](const char* key) {
        const QVariant value = record.value(QLatin1String(key));
        // Only a real string counts: a number stored under the key gives empty text and is not
        // converted.
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    // Dates that are missing or not dates are now.
    const auto date = [&record](const char* key) {
        const QVariant value = record.value(QLatin1String(key));
        return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime::currentDateTime();
    };
    const QString fileID = text("fileID");
    if (isFavourite)
        FilesManagedObject::shared().favoriteEntity(date("createdTime"), LibraryTexts::kGoogleDrive, fileID, true,
                                                    date("modifiedTime"), fileID, email, text("thumbnail"),
                                                    text("fileExtension"), text("name"));
    else
        FilesManagedObject::shared().deleteFavorites(email, LibraryTexts::kGoogleDrive, fileID);
}
}
