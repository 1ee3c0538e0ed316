#pragma once

#include "IndexPath.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

class GlobalObjects;
class HeaderView;
class LibraryCollectionView;
class LibraryCollectionViewDragDelegate;
class LibraryItem;

// What a library grid asks of its screen. Items and headers are made with the grid's makeItem()/makeHeader(),
// which hand out reused cells.
class LibraryCollectionViewDataSource {
public:
    virtual ~LibraryCollectionViewDataSource() = default;
    virtual int numberOfSections(LibraryCollectionView* collectionView) = 0;
    virtual int numberOfItemsInSection(LibraryCollectionView* collectionView, int section) = 0;
    virtual LibraryItem* itemForRepresentedObjectAt(LibraryCollectionView* collectionView, const IndexPath& indexPath) = 0;
    virtual HeaderView* viewForSupplementaryElementAt(LibraryCollectionView* collectionView, const IndexPath& indexPath)
    {
        (void)collectionView, (void)indexPath;
        return nullptr;
    }
    virtual int headerHeightInSection(LibraryCollectionView* collectionView, int section)
    {
        (void)collectionView, (void)section;
        return 50;
    }
};

// A scrolling grid of library items in sections, each under its header; items flow left to right and wrap to the
// width. Reloading hands every cell back to a pool and asks the data source again, so cells are reused for other
// entries. Main thread only.
class LibraryCollectionView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;

    // objects: the library session of the screen, handed to the items made here.
    explicit LibraryCollectionView(GlobalObjects& objects, QWidget* parent = nullptr);

    void setDataSource(LibraryCollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
    // Items can be dragged onto other items of the grid while a drag delegate is set.
    void setDragDelegate(LibraryCollectionViewDragDelegate* dragDelegate);
    void reloadData();

    // Cells for the data source: reused when one is free.
    LibraryItem* makeItem(const IndexPath& indexPath);
    HeaderView* makeHeader(const IndexPath& indexPath);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfItems(int section) const;
    LibraryItem* item(const IndexPath& indexPath) const;
    HeaderView* header(int section) const;
    // The item whose frame holds point (in contentView()'s coordinates); an invalid path when none does.
    IndexPath indexPathForItem(const QPoint& point) const;
    // The item a drop at point names: the item under it, or the one after the gap it falls in (same row).
    IndexPath dropIndexPath(const QPoint& point) const;
    QWidget* contentView() const { return widget(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section {
        QPointer<HeaderView> header;
        int headerHeight = 0;
        QList<QPointer<LibraryItem>> items;
    };
    void layoutCells();

    void startDrag(const IndexPath& indexPath);

    GlobalObjects& m_objects;
    LibraryCollectionViewDataSource* m_dataSource = nullptr;
    LibraryCollectionViewDragDelegate* m_dragDelegate = nullptr;
    QPoint m_pressPoint;
    IndexPath m_pressed;
    QList<Section> m_sections;
    QList<LibraryItem*> m_freeItems;
    QList<HeaderView*> m_freeHeaders;
};
