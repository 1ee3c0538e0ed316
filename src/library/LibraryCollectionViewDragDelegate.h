#pragma once

#include "IndexPath.h"

#include <QString>

#include <optional>

class LibraryCollectionView;

// What a library grid asks of its screen when the user drags an item and drops it onto another. A drop on an
// item and a drop in the gap before it both name that item. Only drags started in the same grid are offered as
// drops; whatever comes from another view or another application is refused before the screen hears of it.
class LibraryCollectionViewDragDelegate {
public:
    virtual ~LibraryCollectionViewDragDelegate() = default;
    virtual bool canDragItems(LibraryCollectionView* collectionView, const IndexPath& indexPath) = 0;
    // The text the drag carries; none when the item cannot be dragged.
    virtual std::optional<QString> pasteboardWriterForItemAt(LibraryCollectionView* collectionView,
                                                             const IndexPath& indexPath) = 0;
    // The drop's result as the drag source sees it.
    virtual bool acceptDrop(LibraryCollectionView* collectionView, const IndexPath& indexPath) = 0;
    // The drag started in this grid is over, dropped or not: the screen forgets what it recorded for it.
    virtual void draggingSessionEnded(LibraryCollectionView* collectionView) { (void)collectionView; }
};
