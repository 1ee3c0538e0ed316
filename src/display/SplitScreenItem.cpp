#include "SplitScreenItem.h"

#include "SplitScreenCollectionView.h"
#include "SplitScreenItemDelegate.h"

#include "core/Singleton.h"
#include "store/GlobalObjects.h"

SplitScreenItem::SplitScreenItem(QWidget* parent) : SplitScreenCell(parent)
{
    VLOG_DEBUG(QStringLiteral("awakeFromNib"));
    viewDidLoad();
    setCheckBoxImage(QStringLiteral("radio_off"));
}

QString SplitScreenItem::uncheckedImage() const { return QStringLiteral("radio_off"); }
QString SplitScreenItem::checkedImage() const { return QStringLiteral("splitIcon"); }

SplitScreenCollectionView* SplitScreenItem::collectionView() const
{
    return qobject_cast<SplitScreenCollectionView*>(GlobalObjects::shared().splitScreenCollectionView.data());
}

void SplitScreenItem::report(SplitScreenItemDelegate* delegate, int item, int section, bool flag)
{
    delegate->selectedItem(item, section, flag);
}
