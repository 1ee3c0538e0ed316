#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class GlobalObjects;
class GoogleDriveFiles;

// The moves that the folder list and the move browser end with. Local: the recorded item into a folder, keeping its
// name. When the item already lies in that folder nothing moves. objects.moveSelectedForRootFolder then
// tells the views whether the item stays where they show it (true) or left (false): a move the disk refuses is
// explained to the user and leaves it true.
namespace ItemMove {
// sameFolderAs is what the item's folder is compared with (the destination, unless a caller rewrote it).
void moveLocalItem(GlobalObjects& objects, const std::optional<QUrl>& destination,
                   const std::optional<QUrl>& sameFolderAs);
// The recorded Google Drive item into folderID (signing in first when needed). Success logs "Items moved" and
// posts "reloadCollectionView" once, however often the drive answers; a failure is told to the user.
void moveGoogleDriveItem(const GlobalObjects& objects, const std::shared_ptr<GoogleDriveFiles>& drive,
                         const QString& folderID);
}
