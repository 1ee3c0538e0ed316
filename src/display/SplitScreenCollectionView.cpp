#include "SplitScreenCollectionView.h"

#include <QHBoxLayout>

SplitScreenCollectionView::SplitScreenCollectionView(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("splitScreenCollectionContent"));
    m_row = new QHBoxLayout(m_content);
    m_row->setContentsMargins(2, 4, 2, 4);
    m_row->setSpacing(6);
    m_row->addStretch(1);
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
            m_row->removeWidget(item);
            item->hide();
            item->deleteLater();
        }
    }
    m_items.clear();
    const int count = m_dataSource ? m_dataSource->numberOfItemsInSection(this, 0) : 0;
    for (int i = 0; i < count; ++i) {
        QWidget* item = m_dataSource->itemForRepresentedObjectAt(this, i);
        if (!item)
            item = new QWidget;
        item->setFixedWidth(kItemWidth - 8);
        m_row->insertWidget(i, item);
        item->show();
        m_items.append(item);
    }
}

QWidget* SplitScreenCollectionView::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
}

std::optional<int> SplitScreenCollectionView::indexPathForItem(const QPoint& point) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget* item = m_items[i];
        if (item && QRect(item->mapTo(this, QPoint(0, 0)), item->size()).contains(point))
            return i;
    }
    return std::nullopt;
}

std::optional<int> SplitScreenCollectionView::indexPathForItem(const QWidget* itemOrChild) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        const QWidget* item = m_items[i];
        if (item && (item == itemOrChild || item->isAncestorOf(itemOrChild)))
            return i;
    }
    return std::nullopt;
}
