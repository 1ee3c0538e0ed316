/*
 * Supplies the base cell with the camera list's two image names and passes its changes on to the
 * delegate's camera call.
 */
#include "SplitScreenCamItem.h"

#include "SplitScreenItemDelegate.h"

SplitScreenCamItem::SplitScreenCamItem(SplitScreenCollectionView* list, QWidget* parent)
    : SplitScreenCell(list, parent)
{
    // The base constructor leaves the shadow and the unselected look to this call.
    viewDidLoad();
}

QString SplitScreenCamItem::uncheckedImage() const { return QStringLiteral("camera_unselect"); }
QString SplitScreenCamItem::checkedImage() const { return QStringLiteral("camera_select"); }

void SplitScreenCamItem::report(SplitScreenItemDelegate* delegate, int item, int section, bool flag)
{
    delegate->selectedCameraItem(item, section, flag);
}
