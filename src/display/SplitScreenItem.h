#pragma once

#include "SplitScreenCell.h"

// A cell of the split-screen file list: "radio_off" unchecked, "splitIcon" checked; reports selectedItem.
class SplitScreenItem : public SplitScreenCell {
    Q_OBJECT
public:
    // list: the list the cell is shown in.
    explicit SplitScreenItem(SplitScreenCollectionView* list = nullptr, QWidget* parent = nullptr);

protected:
    QString uncheckedImage() const override;
    QString checkedImage() const override;
    void report(SplitScreenItemDelegate* delegate, int item, int section, bool flag) override;
};
