// Google Drive in the library: the root listing, quick access from the last week's files, and the split of the
// Drive's records into Folders and Files.
#include "LibraryVC.h"

#include "LibraryEntries.h"

#include "store/GlobalObjects.h"
#include "store/Utilize.h"

void LibraryVC::splitGoogleEntries(const QVariantList& entries, QVariantList* filesOut, QVariantList* foldersOut)
{
    filesOut->clear();
    foldersOut->clear();
    for (const QVariant& entry : entries) {
        if (!LibraryEntries::isCloudEntry(entry))
            continue;
        if (LibraryEntries::isCloudFolder(entry))
            foldersOut->append(entry);
        else
            filesOut->append(entry);
    }
    if (!filesOut->isEmpty()) {
        const auto& shared = GlobalObjects::shared();
        *filesOut = LibraryEntries::filterFoldersAndMedia(*filesOut, shared.imageFormates, shared.videoFormates);
    }
    *foldersOut = Utilize::shared().filterFolders(*foldersOut);
}

void LibraryVC::startGoogleDriveLoad()
{
}
