/*
 * Copies the chosen entry into the shared state, filling either the local URL or the Drive fields
 * and emptying the rest.
 */
#include "EditTarget.h"

#include "LibraryEntries.h"

#include "store/GlobalObjects.h"

namespace EditTarget {

void record(GlobalObjects& shared, const QVariant& entry, bool onGoogleDrive)
{
    const bool local = !onGoogleDrive && entry.typeId() == QMetaType::QUrl;
    shared.moveFilesorFolderPath = local ? std::optional<QUrl>(entry.toUrl()) : std::nullopt;
    // Both conditions are needed: a local URL handed over with onGoogleDrive set fills neither
    // side, so everything is emptied.
    const bool cloud = onGoogleDrive && LibraryEntries::isCloudEntry(entry);
    shared.googleDriveMoveFileFolderID = cloud ? LibraryEntries::cloudText(entry, QStringLiteral("fileID")) : QString();
    shared.gDriveSelectedFileFolderNameForEdit = cloud ? LibraryEntries::cloudText(entry, QStringLiteral("name")) : QString();
    shared.gDriveSelectedFileExtensionForEdit =
        cloud ? LibraryEntries::cloudText(entry, QStringLiteral("fileExtension")) : QString();
}

}
