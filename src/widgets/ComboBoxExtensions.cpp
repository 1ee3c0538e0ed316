#include "ComboBoxExtensions.h"

#include "FixedHeightItemDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <algorithm>

namespace {
constexpr int kExtraHeight = 6;
}

int comboItemHeight(const QComboBox* box)
{
    if (auto* fixed = qobject_cast<FixedHeightItemDelegate*>(box->itemDelegate()))
        return fixed->itemHeight();
    if (box->count() > 0)
        return box->view()->sizeHintForRow(0);
    return box->fontMetrics().height();
}

void setComboItemHeight(QComboBox* box, int height)
{
    QAbstractItemDelegate* old = box->itemDelegate();
    box->setItemDelegate(new FixedHeightItemDelegate(height, box));
    // The combo box does not take ownership of the delegate it replaces.
    if (old && old->parent() == box)
        old->deleteLater();
}

void applyTallerItems(QComboBox* box)
{
    if (!box)
        return;
    box->ensurePolished();
    const int itemHeight = comboItemHeight(box) + kExtraHeight;
    setComboItemHeight(box, itemHeight);
    // Never below the height the application's style gives a drop-down list, so its frame is drawn whole.
    box->setFixedHeight(std::max(itemHeight + kExtraHeight, box->minimumSizeHint().height()));
}
