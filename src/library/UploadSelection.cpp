/*
 * Keeps the list of files chosen for upload in step with the selection bar and the grid. Callers
 * pass the list, the bar and the grid in, as nothing is stored here; updateForEntry() turns a URL
 * entry into a local path and hands it to update().
 */
#include "UploadSelection.h"

#include "LibraryCollectionView.h"
#include "LibraryItem.h"

#include "store/Utilize.h"
#include "widgets/BottomBarView.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace UploadSelection {

bool update(QVariantList& selection, BottomBarView* bar, const QString& path, bool isSelected,
            LibraryCollectionView* grid)
{
    bar->uploadBtn()->setEnabled(true);
    bar->deleteBtnView()->hide();
    bar->cancelBtn()->show();
    if (isSelected) {
        selection.append(path);
    } else if (selection.contains(QVariant(path))) {
        // Every copy of the path goes, since selecting appends without looking for duplicates.
        // With two files selected, dropping one shows 1 and returns true; dropping the other shows
        // 0 and returns false.
        selection.removeAll(QVariant(path));
        bar->numberLbl()->setText(QString::number(selection.size()));
        return !selection.isEmpty();
    } else {
        // The path was not in the list, so the count stays as it was and the bar is kept; only the
        // cells' flags are cleared.
        clearSelectionFlags(grid);
    }
    bar->numberLbl()->setText(QString::number(selection.size()));
    return true;
}

bool updateForEntry(QVariantList& selection, BottomBarView* bar, const QVariant& entry, bool isSelected,
                    LibraryCollectionView* grid)
{
    if (entry.typeId() != QMetaType::QUrl)
        return true;
    return update(selection, bar, entry.toUrl().toLocalFile(), isSelected, grid);
}

void clearSelectionFlags(QObject* grid)
{
    auto* view = qobject_cast<LibraryCollectionView*>(grid);
    if (!view)
        return;
    for (int s = 0; s < view->numberOfSections(); ++s)
        for (int i = 0; i < view->numberOfItems(s); ++i)
            if (LibraryItem* cell = view->item(IndexPath{s, i}))
                cell->isItemSelected = false;
}

void enableControlsForUpload(QWidget* screen, QWidget* grid, const QVariant& object)
{
    bool isInteger = false;
    // Strings are ruled out first because QVariant would convert the text "1" to an integer and
    // enable the controls.
    const int value = object.isValid() && object.typeId() != QMetaType::QString ? object.toInt(&isInteger) : 0;
    Utilize& utilize = Utilize::shared();
    if (isInteger && value != 0) {
        utilize.enableControls(screen);
        utilize.enableNestedControls(grid);
    } else {
        utilize.disableControls(screen);
        utilize.disableNestedControls(grid);
    }
}
}
