#pragma once

#include "IndexPath.h"

#include <memory>

class LibraryCollectionView;
class LibraryItem;

// What a library grid's screen hears of the clicks on its items; every callback is optional. Items hold their
// delegate weakly: a destroyed delegate is never called.
class LibraryItemDelegate {
public:
    virtual ~LibraryItemDelegate() = default;

    virtual void getDataSourceAndDriveType(int indexPathItem, int indexPathSection, bool isFavourite)
    {
        (void)indexPathItem, (void)indexPathSection, (void)isFavourite;
    }
    virtual void syncItemsToDrive(int indexPathItem, int indexPathSection, bool isSelected)
    {
        (void)indexPathItem, (void)indexPathSection, (void)isSelected;
    }
    virtual void didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath)
    {
        (void)collectionView, (void)indexPath;
    }
    virtual void playVideo(int indexPathItem, int indexPathSection) { (void)indexPathItem, (void)indexPathSection; }
    virtual void selectedDataSourceForSplitScreen(int indexPathItem, int indexPathSection,
                                                  bool isSplitScreenItemSelected)
    {
        (void)indexPathItem, (void)indexPathSection, (void)isSplitScreenItemSelected;
    }
    virtual void enableGestureToDismissPopover(bool isPopoverEnabled, LibraryItem* cell, int indexPathItem,
                                               int indexPathSection)
    {
        (void)isPopoverEnabled, (void)cell, (void)indexPathItem, (void)indexPathSection;
    }

    std::weak_ptr<void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<void> m_lifetime{std::make_shared<int>(0)};
};
