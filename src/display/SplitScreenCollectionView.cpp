/*
 * Shows a data source's widgets in a scrolling grid whose column count follows the viewport width.
 * reloadData() discards the old items, asks the source for new ones and places them; a resize only
 * moves the existing ones, and only when the column count changes. Both paths meet in
 * placeItems(), which compares against m_placedColumns. Items are held by QPointer, so one deleted
 * elsewhere leaves a null slot and the other indexes stay put.
 */
#include "SplitScreenCollectionView.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

SplitScreenCollectionView::SplitScreenCollectionView(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("splitScreenCollectionContent"));
    m_grid = new QGridLayout(m_content);
    m_grid->setContentsMargins(2, 4, 2, 4);
    m_grid->setSpacing(kSpacing);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setWidget(m_content);
    // The lists sit on the panel's own colour.
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"
                                 " #splitScreenCollectionContent { background: transparent; }"));
}

void SplitScreenCollectionView::reloadData()
{
    for (const QPointer<QWidget>& item : std::as_const(m_items)) {
        if (item) {
            m_grid->removeWidget(item);
            item->hide();
            // Deferred deletion keeps an item alive while its own click handler is still running,
            // should that handler lead to this reload.
            item->deleteLater();
        }
    }
    m_items.clear();
    const int count = m_dataSource ? m_dataSource->numberOfItemsInSection(this, 0) : 0;
    for (int i = 0; i < count; ++i) {
        QWidget* item = m_dataSource->itemForRepresentedObjectAt(this, i);
        if (!item)
            item = new QWidget;
        item->setFixedWidth(kItemWidth - kSpacing - 2);
        m_items.append(item);
    }
    // columns() is at least 1, so 0 forces placeItems() to lay out the new items even at an
    // unchanged width.
    m_placedColumns = 0;
    placeItems();
    // Shown only after placing: a widget without a parent would open as a window of its own.
    for (const QPointer<QWidget>& item : std::as_const(m_items))
        item->show();
}

int SplitScreenCollectionView::columns() const
{
    const int width = viewport()->width() - 4;
    // The last column needs no gap after it, hence the added spacing. A viewport of 313 gives (309
    // + 6) / 105 = 3 columns, one of 312 gives 2.
    return std::max(1, (width + kSpacing) / kItemWidth);
}

void SplitScreenCollectionView::placeItems()
{
    const int perRow = columns();
    if (perRow == m_placedColumns)
        return;
    m_placedColumns = perRow;
    for (int i = 0; i < m_items.size(); ++i) {
        if (QWidget* item = m_items[i]) {
            m_grid->removeWidget(item);
            // With 3 per row, item 4 goes to row 1, column 1.
            m_grid->addWidget(item, i / perRow, i % perRow);
        }
    }
}

void SplitScreenCollectionView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeItems();
}

QWidget* SplitScreenCollectionView::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
}

std::optional<int> SplitScreenCollectionView::indexPathForItem(const QPoint& point) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget* item = m_items[i];
        // Mapping to this view takes the scroll offset into account, so the point is matched
        // against where the item appears now.
        if (item && QRect(item->mapTo(this, QPoint(0, 0)), item->size()).contains(point))
            return i;
    }
    return std::nullopt;
}

std::optional<int> SplitScreenCollectionView::indexPathForItem(const QWidget* itemOrChild) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        const QWidget* item = m_items[i];
        // The ancestor test lets a cell be found from a button inside it, whatever its position.
        if (item && (item == itemOrChild || item->isAncestorOf(itemOrChild)))
            return i;
    }
    return std::nullopt;
}
