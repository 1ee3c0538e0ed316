#pragma once

class QWidget;

// The toasts the library's grids show over themselves.
namespace LibraryToasts {
// "File to File or Folder to File move is not supported", shown for a second over view, then faded out.
void showMoveRefused(QWidget* view);
}
