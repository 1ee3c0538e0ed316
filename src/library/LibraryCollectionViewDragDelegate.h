#pragma once

#include "IndexPath.h"

#include <QString>

#include <optional>

class LibraryCollectionView;

// What a library grid asks of its screen when the user drags an item and drops it onto another. A drop on an
// item and a drop in the gap before it both name that item.
class LibraryCollectionViewDragDelegate {
public:
    virtual ~LibraryCollectionViewDragDelegate() = default;
    virtual bool canDragItems(LibraryCollectionView* collectionView, const IndexPath& indexPath) = 0;
    // The text the drag carries; none when the item cannot be dragged.
    virtual std::optional<QString> pasteboardWriterForItemAt(LibraryCollectionView* collectionView,
                                                             const IndexPath& indexPath) = 0;
    // The drop's result as the drag source sees it.
    virtual bool acceptDrop(LibraryCollectionView* collectionView, const IndexPath& indexPath) = 0;
};
