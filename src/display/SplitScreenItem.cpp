/*
 * Supplies the list cell with its two check images and passes a check or uncheck on to the
 * delegate's selectedItem; a new cell is set to the unchecked image once viewDidLoad has run.
 */
#include "SplitScreenItem.h"

#include "SplitScreenItemDelegate.h"

#include "core/Singleton.h"

SplitScreenItem::SplitScreenItem(SplitScreenCollectionView* list, QWidget* parent) : SplitScreenCell(list, parent)
{
    VLOG_DEBUG(QStringLiteral("awakeFromNib"));
    viewDidLoad();
    setCheckBoxImage(QStringLiteral("radio_off"));
}

QString SplitScreenItem::uncheckedImage() const { return QStringLiteral("radio_off"); }
QString SplitScreenItem::checkedImage() const { return QStringLiteral("splitIcon"); }

void SplitScreenItem::report(SplitScreenItemDelegate* delegate, int item, int section, bool flag)
{
    delegate->selectedItem(item, section, flag);
}
