#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>

#include <optional>

class QGridLayout;
class SplitScreenCollectionView;

// Where a split-screen list takes its items from.
class SplitScreenCollectionViewDataSource {
public:
    virtual ~SplitScreenCollectionViewDataSource() = default;
    virtual int numberOfItemsInSection(SplitScreenCollectionView* collectionView, int section) = 0;
    // A new item widget for the index; the list takes ownership.
    virtual QWidget* itemForRepresentedObjectAt(SplitScreenCollectionView* collectionView, int index) = 0;
};

// One of the live window's two split-screen lists: item widgets in rows from the top left, as many to a row as its
// width takes, scrolling down when they do not fit; rebuilt from its data source on reloadData(). Main thread only.
class SplitScreenCollectionView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 105;
    static constexpr int kSpacing = 6;

    explicit SplitScreenCollectionView(QWidget* parent = nullptr);

    void setDataSource(SplitScreenCollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
    void reloadData();
    int numberOfItems() const { return int(m_items.size()); }
    QWidget* item(int index) const;
    // The index of the item under a point given in this view's coordinates.
    std::optional<int> indexPathForItem(const QPoint& point) const;
    // The index of an item widget, or of the item that holds a widget.
    std::optional<int> indexPathForItem(const QWidget* itemOrChild) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns() const;
    void placeItems();

    SplitScreenCollectionViewDataSource* m_dataSource = nullptr;
    QWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    int m_placedColumns = 0;
    QList<QPointer<QWidget>> m_items;
};
