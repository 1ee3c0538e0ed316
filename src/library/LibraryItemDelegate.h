#pragma once

#include "IndexPath.h"

#include <QVariant>

#include <memory>

class LibraryCollectionView;
class LibraryItem;

// What a library grid's screen hears of the clicks on its items; every callback is optional. Items hold their
// delegate weakly: a destroyed delegate is never called. Each callback carries the entry the item shows (the one
// to act on) and the item's place in its own grid (the grid that made it).
class LibraryItemDelegate {
public:
    virtual ~LibraryItemDelegate() = default;

    virtual void getDataSourceAndDriveType(int indexPathItem, int indexPathSection, bool isFavourite,
                                           const QVariant& entry)
    {
        (void)indexPathItem, (void)indexPathSection, (void)isFavourite, (void)entry;
    }
    virtual void syncItemsToDrive(int indexPathItem, int indexPathSection, bool isSelected, const QVariant& entry)
    {
        (void)indexPathItem, (void)indexPathSection, (void)isSelected, (void)entry;
    }
    virtual void didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath,
                                 const QVariant& entry)
    {
        (void)collectionView, (void)indexPath, (void)entry;
    }
    virtual void playVideo(int indexPathItem, int indexPathSection, const QVariant& entry)
    {
        (void)indexPathItem, (void)indexPathSection, (void)entry;
    }
    virtual void selectedDataSourceForSplitScreen(int indexPathItem, int indexPathSection,
                                                  bool isSplitScreenItemSelected, const QVariant& entry)
    {
        (void)indexPathItem, (void)indexPathSection, (void)isSplitScreenItemSelected, (void)entry;
    }
    // cell->entry() is the entry the edit popover acts on.
    virtual void enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                               int indexPathSection)
    {
        (void)isPopoverEnabled, (void)cell, (void)indexPathItem, (void)indexPathSection;
    }

    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<void> m_lifetime{std::make_shared<int>(0)};
};
