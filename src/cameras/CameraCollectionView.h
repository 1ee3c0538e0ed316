#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class CameraItem;

// What the collection view asks of the screen that feeds it.
class CameraCollectionViewDataSource {
public:
    virtual ~CameraCollectionViewDataSource() = default;
    virtual int numberOfItemsInSection(int section) = 0;
    virtual CameraItem* itemForRepresentedObjectAt(int index) = 0;
};

// The grid of camera cards: one section, cards of a fixed size in rows that wrap with the width. Cards are kept
// and handed out again by index, so a card the data source leaves unfilled shows what it showed before.
class CameraCollectionView : public QWidget {
    Q_OBJECT
public:
    explicit CameraCollectionView(QWidget* parent = nullptr);

    void setDataSource(CameraCollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
    void reloadData();
    // The card for index, made when there is none yet ("CameraItem" is the only identifier).
    CameraItem* makeItem(const QString& identifier, int index);

    int numberOfItems() const { return int(m_visible.size()); }
    CameraItem* item(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();
    int columns(int width) const;

    CameraCollectionViewDataSource* m_dataSource = nullptr;
    QList<QPointer<CameraItem>> m_pool;
    QList<QPointer<CameraItem>> m_visible;
};
