/*
 * Keeps favourite and quick-access marks on Files rows, where one row can carry both marks for a
 * file. Operations go from the e-mail to the first matching account, load that account's rows and
 * pick the wanted ones by identifier in memory. favoriteEntity and qucikAccess insert a row when
 * none matches and otherwise update the newest match. Store failures are logged or printed, not
 * returned, so a caller cannot tell a failed fetch from an empty list.
 */
#include "FilesManagedObject.h"

#include "CoreDataManager.h"
#include "FileRows.h"
#include "StoreQuery.h"
#include "UserRows.h"
#include "core/Singleton.h"

#include <cstdio>

namespace {
// Formats rows for the log, with flags as 1 or 0: one favourite with identifier a gives
// [{identifier: a, isFavourite: 1, isQuickAcess: 0}], and no rows give [].
QString describe(const QList<Files>& rows)
{
    QStringList parts;
    // The three values go through a single arg call, so an identifier that itself contains text
    // such as %2 is not taken for a placeholder.
    for (const Files& f : rows)
        parts << QStringLiteral("{identifier: %1, isFavourite: %2, isQuickAcess: %3}")
                     .arg(f.identifier, f.isFavourite ? QStringLiteral("1") : QStringLiteral("0"),
                          f.isQuickAcess ? QStringLiteral("1") : QStringLiteral("0"));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The first account of the e-mail and its rows, newest first; false when there is no account or a fetch failed.
bool accountRows(const QString& email, Users* account, QList<Files>* rows)
{
    QList<Users> users;
    QString error;
    if (!UserRows::fetchByEmail(email, &users, &error)) {
        VLOG_ERROR(error);
        return false;
    }
    // An unknown e-mail is an ordinary outcome and is not logged, unlike a failed fetch.
    if (users.isEmpty())
        return false;
    *account = users.first();
    if (!FileRows::fetchOfUser(account->id, rows, &error)) {
        VLOG_ERROR(error);
        return false;
    }
    return true;
}

// Compares identifiers exactly, including case, and keeps the incoming order. Given rows from
// accountRows, the first element of the result is therefore the most recently modified match.
QList<Files> withIdentifier(const QList<Files>& rows, const QString& identifier)
{
    QList<Files> out;
    for (const Files& f : rows)
        if (f.identifier == identifier)
            out.append(f);
    return out;
}
}

FilesManagedObject& FilesManagedObject::shared()
{
    static FilesManagedObject object;
    return object;
}

FilesManagedObject::FilesManagedObject()
{
    CoreDataManager::shared().persistentContainer();
}

// Chooses one of three selections over the account's rows. An identifier lookup takes precedence
// and ignores both flags; with neither flag set all rows are returned; otherwise the flags filter.
// The newest-first order is kept in each case.
QList<Files> FilesManagedObject::fetchFiles(const QString& email, bool byIdentifier, const QString& identifier,
                                            bool quickAccess, bool favourite)
{
    Users account;
    QList<Files> rows;
    if (!accountRows(email, &account, &rows))
        return {};
    if (byIdentifier)
        return withIdentifier(rows, identifier);
    if (!quickAccess && !favourite)
        return rows;
    QList<Files> out;
    for (const Files& f : rows) {
        // With both flags set a row needs only one of the marks, so a favourite without quick
        // access is kept. At least one flag is set by now, so the last branch means favourites
        // only.
        const bool keep = quickAccess && favourite ? (f.isQuickAcess || f.isFavourite)
                          : quickAccess            ? f.isQuickAcess
                                                   : f.isFavourite;
        if (keep)
            out.append(f);
    }
    return out;
}

// Adds one row for each account passed in, so an e-mail shared by two Users rows gets two Files
// rows, each tied to its own account id. A failed insert is logged and the loop goes on to the
// next account.
void FilesManagedObject::insertFavourite(const QList<Users>& results, const QDateTime& createdDateTime,
                                         const QString& drivetype, const QString& identifier, bool isFavourite,
                                         const QDateTime& modifiedDateTime, const QString& parentID,
                                         const QString& thumURL, const QString& fileExtension, const QString& name,
                                         bool quickAccess)
{
    for (const Users& account : results) {
        QString error;
        // Values are bound by position, so their order must follow the column list; isQuickAcess
        // comes after name here, unlike in the SELECT of FileRows.
        const bool ok = StoreQuery::exec(
            QStringLiteral("INSERT INTO Files (createdDateTime, drivetype, identifier, isFavourite, modifiedDateTime, "
                           "parentID, url, fileExtension, name, isQuickAcess, user) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {FileRows::toStored(createdDateTime), drivetype, identifier, isFavourite,
             FileRows::toStored(modifiedDateTime), parentID, thumURL, fileExtension, name, quickAccess, account.id},
            &error);
        if (!ok)
            VLOG_ERROR(QStringLiteral("Could not save. ") + error + QStringLiteral(", {}"));
    }
}

void FilesManagedObject::favoriteEntity(const QDateTime& createdDateTime, const QString& drivetype,
                                        const QString& identifier, bool isFavourite, const QDateTime& modifiedDateTime,
                                        const QString& parentID, const QString& email, const QString& thumURL,
                                        const QString& fileExtension, const QString& name)
{
    // The lookup ignores the marks, so a file already recorded for quick access is found too and
    // gains the favourite mark on its existing row instead of a second row.
    const QList<Files> found = fetchFiles(email, true, identifier, false, false);
    VLOG_INFO(QStringLiteral("favorites") + describe(found));
    if (found.isEmpty()) {
        QList<Users> users;
        if (UserRows::fetchByEmail(email, &users) && !users.isEmpty())
            insertFavourite(users, createdDateTime, drivetype, identifier, isFavourite, modifiedDateTime, parentID,
                            thumURL, fileExtension, name, false);
        return;
    }
    // Only the mark is written. The dates, parent, name and the other details passed in are used
    // just when a new row is inserted.
    if (StoreQuery::exec(QStringLiteral("UPDATE Files SET isFavourite = ? WHERE id = ?"),
                         {isFavourite, found.first().id}))
        VLOG_DEBUG(QStringLiteral("Success"));
    else
        VLOG_ERROR(QStringLiteral("There was an error"));
}

// Works like favoriteEntity for the quick-access mark, but an update also stores the new
// modification time, which changes the row's place in the newest-first lists. A newly inserted row
// starts as not favourite.
void FilesManagedObject::qucikAccess(const QDateTime& createdDateTime, const QString& drivetype,
                                     const QString& identifier, bool isQuickAcess, const QDateTime& modifiedDateTime,
                                     const QString& parentID, const QString& email, const QString& thumURL,
                                     const QString& fileExtension, const QString& name)
{
    QList<Files> found = fetchFiles(email, true, identifier, false, false);
    VLOG_INFO(QStringLiteral("favorites ") + describe(found));
    if (found.isEmpty()) {
        QList<Users> users;
        if (UserRows::fetchByEmail(email, &users) && !users.isEmpty())
            insertFavourite(users, createdDateTime, drivetype, identifier, false, modifiedDateTime, parentID, thumURL,
                            fileExtension, name, isQuickAcess);
        return;
    }
    // The count covers rows with this identifier, not the whole quick-access list. Clearing the
    // list can delete rows held in found, so they are fetched again before the update below uses
    // the first one's id.
    if (found.size() >= kExcessQuickAccessRows) {
        deleteExcessQuickAccess(email, drivetype);
        found = fetchFiles(email, true, identifier, false, false);
        if (found.isEmpty())
            return;
    }
    // The success message prints found as it was read before this update, so it shows the previous
    // mark.
    if (StoreQuery::exec(QStringLiteral("UPDATE Files SET isQuickAcess = ?, modifiedDateTime = ? WHERE id = ?"),
                         {isQuickAcess, FileRows::toStored(modifiedDateTime), found.first().id}))
        VLOG_INFO(QStringLiteral("QUICK ACCESS :- **** ") + describe(found));
    else
        VLOG_ERROR(QStringLiteral("There was an error"));
}

// Stores the given value on all of the account's rows with the identifier, so duplicates change
// together, where favoriteEntity changes only the newest. The rows loaded first supply the account
// id and the log text. The rows themselves stay, along with any quick-access mark.
void FilesManagedObject::unFavorites(const QString& email, const QString& /*drivetype*/, const QString& identifier,
                                     bool isFavorite)
{
    Users account;
    QList<Files> rows;
    if (!accountRows(email, &account, &rows))
        return;
    VLOG_INFO(QStringLiteral("UN FAVOURITE DATA SOURCE ") + describe(withIdentifier(rows, identifier)));
    if (!StoreQuery::exec(QStringLiteral("UPDATE Files SET isFavourite = ? WHERE user = ? AND identifier = ?"),
                          {isFavorite, account.id, identifier}))
        std::puts("There was an error");
}

// Removes the matching rows as a whole, so a quick-access mark on them goes too; unFavorites is
// the call that keeps the row. Each row has its own statement, and a failure on one does not stop
// the rest.
void FilesManagedObject::deleteFavorites(const QString& email, const QString& /*driveType*/,
                                         const QString& identifier)
{
    Users account;
    QList<Files> rows;
    if (!accountRows(email, &account, &rows))
        return;
    for (const Files& f : withIdentifier(rows, identifier)) {
        VLOG_INFO(QStringLiteral("Delete ") + f.identifier);
        if (!StoreQuery::exec(QStringLiteral("DELETE FROM Files WHERE id = ?"), {f.id}))
            VLOG_ERROR(QStringLiteral("There was an error"));
    }
}

// Removes the same rows as deleteFavorites, without logging each identifier.
void FilesManagedObject::deleteFile(const QString& email, const QString& identifier)
{
    Users account;
    QList<Files> rows;
    if (!accountRows(email, &account, &rows))
        return;
    for (const Files& f : withIdentifier(rows, identifier))
        if (!StoreQuery::exec(QStringLiteral("DELETE FROM Files WHERE id = ?"), {f.id}))
            std::puts("There was an error");
}

// Rewrites the identifier of the account's matching rows, so later lookups must use newPath. The
// marks, name and dates are left alone, which means a moved file keeps its favourite state and its
// place in the lists.
void FilesManagedObject::moveFile(const QString& identifier, const QString& newPath, const QString& email)
{
    Users account;
    QList<Files> rows;
    if (!accountRows(email, &account, &rows))
        return;
    if (!StoreQuery::exec(
            QStringLiteral("UPDATE Files SET identifier = ?, url = ?, parentID = ? WHERE user = ? AND identifier = ?"),
            {newPath, newPath, newPath, account.id, identifier}))
        std::puts("There was an error");
}

// Takes the quick-access mark off all of the account's rows, however many there are and whichever
// file they belong to.
void FilesManagedObject::deleteExcessQuickAccess(const QString& email, const QString& /*driveType*/)
{
    Users account;
    QList<Files> rows;
    if (!accountRows(email, &account, &rows))
        return;
    // The loop runs over a list already loaded, so deleting rows in the store does not disturb it.
    for (const Files& f : rows) {
        if (!f.isQuickAcess)
            continue;
        // This row also records a favourite, which deleting it would lose, so only the
        // quick-access mark is cleared.
        if (f.isFavourite) {
            if (!StoreQuery::exec(QStringLiteral("UPDATE Files SET isQuickAcess = 0 WHERE id = ?"), {f.id}))
                VLOG_ERROR(QStringLiteral("ERROR UPDATING QUICK ACCESS"));
        } else if (!StoreQuery::exec(QStringLiteral("DELETE FROM Files WHERE id = ?"), {f.id})) {
            VLOG_ERROR(QStringLiteral("ERROR REMOVING QUICK ACCESS"));
        }
    }
}
