#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class BottomBarView;
class LibraryCollectionView;
class QObject;
class QWidget;

// What every library grid does with the local files the user selects for upload, and with its controls while an
// upload runs. Main thread only.
namespace UploadSelection {
// Adds or removes path in selection (the library session's upload list) and shows the count on the bar. A
// deselection of a path not in the selection clears the selection flag of every item of grid. Answers whether the
// bar is still wanted (false once the last selected file was deselected).
bool update(QVariantList& selection, BottomBarView* bar, const QString& path, bool isSelected,
            LibraryCollectionView* grid);
// The same for a grid's entry: an entry that is no local file (it lives on a drive) changes nothing and keeps the
// bar.
bool updateForEntry(QVariantList& selection, BottomBarView* bar, const QVariant& entry, bool isSelected,
                    LibraryCollectionView* grid);
// Clears the selection flag of every item of grid (the items keep their look until the grid reloads).
void clearSelectionFlags(QObject* grid);
// The answer to "DisableOrEnableBtnsForUpload": a non-zero integer enables the screen's controls and those of its
// grid's items; zero, nothing or anything else disables them.
void enableControlsForUpload(QWidget* screen, QWidget* grid, const QVariant& object);
}
