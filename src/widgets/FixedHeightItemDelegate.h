#pragma once

#include <QStyledItemDelegate>

// Gives every row of a list the same height, as a combo box's item height does.
class FixedHeightItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FixedHeightItemDelegate(int itemHeight, QObject* parent = nullptr);

    int itemHeight() const { return m_itemHeight; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_itemHeight;
};
