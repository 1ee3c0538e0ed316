#pragma once

#include <QVariant>

class QWidget;

// How the library's grids open an entry in a viewer over presenter, which becomes the viewer's delegate.
namespace ItemViewers {
// A Drive record's web page; nothing without a "weblink" text.
void presentWebLink(QWidget* presenter, const QVariant& entry);
// A local movie in the player, recorded in quick access first; nothing for an entry that is not a file URL.
void playLocalMovie(QWidget* presenter, const QVariant& entry);
}
