#pragma once

#include "SplitScreenCell.h"

// A cell of the split-screen camera list: "camera_unselect" unchecked, "camera_select" checked; reports
// selectedCameraItem.
class SplitScreenCamItem : public SplitScreenCell {
    Q_OBJECT
public:
    // list: the list the cell is shown in.
    explicit SplitScreenCamItem(SplitScreenCollectionView* list = nullptr, QWidget* parent = nullptr);

protected:
    QString uncheckedImage() const override;
    QString checkedImage() const override;
    void report(SplitScreenItemDelegate* delegate, int item, int section, bool flag) override;
};
