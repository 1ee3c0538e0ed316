/*
 * Carries out the final step of a move, on disk or on Google Drive, for the item recorded in
 * GlobalObjects. The local move finishes before it returns and leaves its outcome in
 * moveSelectedForRootFolder, so callers post the reload afterwards. The Drive move answers later
 * and posts the reload itself.
 */
#include "ItemMove.h"

#include "DriveAccess.h"
#include "FileFormAlerts.h"
#include "FileOperationNames.h"
#include "GoogleDriveFiles.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"

#include "store/GlobalObjects.h"
#include "store/LibraryItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ItemMove {

void moveLocalItem(GlobalObjects& objects, const std::optional<QUrl>& destination,
                   const std::optional<QUrl>& sameFolderAs)
{
    if (!objects.moveFilesorFolderPath)
        return;
    const QUrl item = *objects.moveFilesorFolderPath;
    const QUrl parent = QUrl::fromLocalFile(QFileInfo(item.toLocalFile()).absolutePath());
    const auto samePlace = [&parent](const QUrl& folder) {
        // Both sides are cleaned, so "/lib/A/" and "/lib/./A" count as the same folder.
        return QDir::cleanPath(folder.toLocalFile()) == QDir::cleanPath(parent.toLocalFile());
    };
    // With the item at /lib/A/x.png and sameFolderAs /lib/A, the parent matches, the flag becomes
    // true and the disk is not touched.
    if (sameFolderAs && samePlace(*sameFolderAs)) {
        objects.moveSelectedForRootFolder = true;
        return;
    }
    objects.moveSelectedForRootFolder = false;
    if (!destination)
        return;
    const FileOperationResult result =
        DriveAccess::shared().moveFiles(item, *destination, LibraryItem::lastPathComponent(item));
    if (!result.ok) {
        objects.moveSelectedForRootFolder = true;
        FileFormAlerts::showFailure(QCoreApplication::translate("FileForms", "Could not move"), result.message);
    }
}

void moveGoogleDriveItem(const GlobalObjects& objects, const std::shared_ptr<GoogleDriveFiles>& drive,
                         const QString& folderID)
{
    // Copied now, because the user may pick another item while the sign-in or the request is
    // pending.
    const QString fileID = objects.googleDriveMoveFileFolderID;
    // Read and set on the main thread only, so a completion delivered twice acts once.
    auto handled = std::make_shared<bool>(false);
    // Both lambdas hold drive, which keeps the client alive until it has answered even if the view
    // that made it is gone.
    drive->whenSignedIn([drive, fileID, folderID, handled] {
        drive->moveFileIDForGoogleDrive(fileID, folderID, [drive, handled](bool ok, const QString& message) {
            onMain([handled, ok, message] {
                if (*handled)
                    return;
                *handled = true;
                if (!ok) {
                    FileFormAlerts::showFailure(QCoreApplication::translate("FileForms", "Could not move"), message);
                    return;
                }
                VLOG_DEBUG(QStringLiteral("Items moved"));
                NotificationCenter::shared().post(FileOperationNames::kReload);
            });
        });
    });
}

}
