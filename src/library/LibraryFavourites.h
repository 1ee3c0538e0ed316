#pragma once

#include <QString>
#include <QVariant>

// The favourite rows the library's grids write when the user stars or unstars an entry.
namespace LibraryFavourites {
// A local entry (a file URL): the row of the signed-in user, or of the guest, on "My Drive", with the file's dates.
// Any other entry writes nothing.
void setLocal(const QVariant& entry, bool isFavourite);
// A Drive record: the row of email (the signed-in account) on "G Drive", deleted when unstarred. The Drive file's
// own star is not touched.
void setGoogleDrive(const QString& email, const QVariant& record, bool isFavourite);
}
