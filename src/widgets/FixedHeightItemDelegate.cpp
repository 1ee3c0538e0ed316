/*
 * Keeps the width the base delegate computes for an item and replaces only the height with the one
 * given at construction.
 */
#include "FixedHeightItemDelegate.h"

FixedHeightItemDelegate::FixedHeightItemDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_itemHeight(itemHeight)
{
}

QSize FixedHeightItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_itemHeight);
    return size;
}
