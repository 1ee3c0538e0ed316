#pragma once

#include <QVariant>

class GlobalObjects;

// The item the shared edit popover acts on. The rename sheet, the move browser and the delete read it from the
// shared state, where the grid whose item opened the popover records it.
namespace EditTarget {
// Records entry in shared: its file URL on the local drive; its Drive id, name and dotted extension ("NOT-PRESENT" for a
// folder) on Google Drive. Whatever the shared state named before is replaced, so an entry of the wrong kind (or
// none) leaves nothing to act on rather than the item edited last.
void record(GlobalObjects& shared, const QVariant& entry, bool onGoogleDrive);
}
