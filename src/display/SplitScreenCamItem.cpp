#include "SplitScreenCamItem.h"

#include "SplitScreenCollectionView.h"
#include "SplitScreenItemDelegate.h"

#include "store/GlobalObjects.h"

SplitScreenCamItem::SplitScreenCamItem(QWidget* parent) : SplitScreenCell(parent) { viewDidLoad(); }

QString SplitScreenCamItem::uncheckedImage() const { return QStringLiteral("camera_unselect"); }
QString SplitScreenCamItem::checkedImage() const { return QStringLiteral("camera_select"); }

SplitScreenCollectionView* SplitScreenCamItem::collectionView() const
{
    return qobject_cast<SplitScreenCollectionView*>(GlobalObjects::shared().splitscreenCameraCollectionView.data());
}

void SplitScreenCamItem::report(SplitScreenItemDelegate* delegate, int item, int section, bool flag)
{
    delegate->selectedCameraItem(item, section, flag);
}
