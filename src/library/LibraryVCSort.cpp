// The library's order: the sort popover, the stored choice and the re-sort of the list on screen.
#include "LibraryVC.h"

#include "LibraryEntries.h"
#include "LibraryItem.h"
#include "LibraryOptionController.h"
#include "LibrarySort.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "files/FilePopover.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QPushButton>

namespace {
// Screens with lists of their own re-sort on these.
void postSortNotification(int tag)
{
    // Any tag other than kDateAddedTag is announced as alphabetic.
    NotificationCenter::shared().post(tag == LibrarySort::kDateAddedTag
                                          ? QStringLiteral("kSortCollectionElementsOnDateAdded")
                                          : QStringLiteral("kSortCollectionElementsOnAlphabetic"));
}
}


void LibraryVC::sortOptionsBtnAction()
{
    LibraryItem::dismissEditMenus(m_objects);
    presentSortOptions(m_sortOptionsBtn);
}

void LibraryVC::presentSortOptions(QWidget* from)
{
    // The work goes through onMain(), so the button is held by a QPointer: if it is destroyed
    // first, the lambda sees null instead of a dangling pointer.
    QPointer<QWidget> anchor(from);
    onMain(this, [this, anchor] {
        // A popover still on screen is kept, so a second press does not stack another one over it.
        if (m_sortByPopover && m_sortByPopover->isVisible())
            return;
        auto* options = new LibraryOptionController;
        options->callbackHandler = [this](int tag) { scheduleSort(tag); };
        m_sortByPopover = FilePopover::show(options, anchor);
    });
}

int LibraryVC::currentSortTag()
{
    return LibrarySort::currentSortTag(&sortMethod);
}

void LibraryVC::scheduleSort(int tag)
{
    // The generation is copied when the sort is requested and compared when it runs. A sort
    // requested at generation 4 that runs at generation 5 is dropped, because the lists it was
    // meant for are being replaced.
    onMain(this, [this, tag, generation = m_loadGeneration] {
        if (generation == m_loadGeneration)
            sortFilesFolders(tag);
    });
}

void LibraryVC::scheduleHeadersItems()
{
    // A rebuild queued before a new load began would drop the sections of lists that are still loading.
    onMain(this, [this, generation = m_loadGeneration] {
        if (generation == m_loadGeneration)
            headersItems();
    });
}

void LibraryVC::sortLoadedDrive()
{
    // The stored order is applied before the one rebuild of the grid, so cells and thumbnails are made once.
    if (!libraries.isEmpty()) {
        const int tag = currentSortTag();
        // Header 1 is the whole library. It is sorted here with rebuild off because headersItems()
        // below already rebuilds the grid; going through sortFilesFolders() would queue a second
        // rebuild.
        if (m_objects.tappedBtnAtSectionHeader == 1) {
            postSortNotification(tag);
            resortLibrary(tag, false);
        } else {
            sortFilesFolders(tag);
        }
    }
    // The presorted mark holds for this pass only. Once it is 0, a later resort to the same
    // non-zero tag sorts the libraries again instead of trusting an old order.
    m_presortedTag = 0;
    headersItems();
}

// The tapped section header decides which list is sorted: 2 to 5 pick one section, anything else
// resorts the whole library. Cases 2 to 4 only reorder their list and leave the rebuild to the
// caller.
void LibraryVC::sortFilesFolders(int tag)
{
    postSortNotification(tag);
    switch (m_objects.tappedBtnAtSectionHeader) {
    case 2: resortFolders(tag); break;
    case 3: resortFiles(tag); break;
    case 4: resortRecents(tag); break;
    case 5: resortFavorites(tag); break;
    default: resortLibrary(tag); break;
    }
}

void LibraryVC::resortFolders(int tag)
{
    folders = LibrarySort::sorted(folders, tag);
}

void LibraryVC::resortFiles(int tag)
{
    files = LibrarySort::sorted(files, tag);
}

void LibraryVC::resortRecents(int tag)
{
    recents = LibrarySort::sorted(recents, tag);
}

void LibraryVC::resortQuickAccess(int tag)
{
    quickAccessDataSource = LibrarySort::sorted(quickAccessDataSource, tag);
}

void LibraryVC::resortFavorites(int tag)
{
    favoriteDataSource = LibrarySort::sorted(favoriteDataSource, tag);
    // Files and folders follow the favorites' order before the rebuild is queued, so one rebuild
    // shows all three lists in the same order.
    resortFiles(tag);
    resortFolders(tag);
    scheduleHeadersItems();
}

void LibraryVC::resortLibrary(int tag, bool rebuild)
{
    // With no libraries, the lists this method fills are emptied and no rebuild is queued, even
    // when rebuild is true. Recents and favorites are left alone.
    if (libraries.isEmpty()) {
        files.clear();
        folders.clear();
        quickAccessDataSource.clear();
        return;
    }
    // Libraries already in this order skip the sort. This must come before the split below, which
    // builds files and folders from libraries.
    if (m_presortedTag != tag)
        libraries = LibrarySort::sorted(libraries, tag);
    resortQuickAccess(tag);
    if (m_objects.userSelectedDrive == LibraryTexts::kGoogleDrive)
        splitGoogleEntries(m_objects, libraries, &files, &folders);
    else
        splitLocalEntries(libraries, &files, &folders);
    refilterSections(rebuild);
}

void LibraryVC::refilterSections(bool rebuild)
{
    // Filtering comes after the split, since the split works from the unfiltered libraries. Every
    // resort of the library therefore has to pass through here again.
    const auto& shared = m_objects;
    files = LibraryEntries::filterFoldersAndMedia(files, shared.imageFormates, shared.videoFormates);
    folders = Utilize::shared().filterFolders(folders);
    if (!quickAccessDataSource.isEmpty())
        quickAccessDataSource =
            LibraryEntries::filterFoldersAndMedia(quickAccessDataSource, shared.imageFormates, shared.videoFormates);
    if (rebuild)
        scheduleHeadersItems();
}
