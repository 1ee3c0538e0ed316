/*
 * Holds the notification names as shared constants, so that poster and observer use the same text;
 * a misspelt literal would simply never be matched.
 */
#pragma once

#include <QString>

// The notifications the file forms post and observe, and the drive names they act on.
namespace FileOperationNames {
// inline gives the whole program one object per name instead of a copy in each source file.
inline const QString kMenuOptionsDismiss = QStringLiteral("FileFolderMenuOptionsDismissNotification");
inline const QString kShowEditName = QStringLiteral("ShowFileFolderEditNameNotification");
inline const QString kMoveFileFolder = QStringLiteral("MoveFileFolderNotification");
inline const QString kReloadForDelete = QStringLiteral("reloadCollectionViewForDeleteOperation");
inline const QString kCloseNestedPopOver = QStringLiteral("closeNestedPopOverForEditOperation");
inline const QString kEditReload = QStringLiteral("editReloadCollectionView");
inline const QString kCancelEdit = QStringLiteral("CancelEditOperationNotification");
inline const QString kReload = QStringLiteral("reloadCollectionView");
inline const QString kReloadForMoveCancelled = QStringLiteral("reloadCollectionViewForMoveOperationCancelled");
// The move browser observes this name and the next one only while it is on screen.
inline const QString kSortOnDateAdded = QStringLiteral("kSortCollectionElementsOnDateAdded");
inline const QString kSortOnAlphabetic = QStringLiteral("kSortCollectionElementsOnAlphabetic");
}
