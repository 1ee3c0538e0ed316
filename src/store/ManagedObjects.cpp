/*
 * Keeps account rows in the Users table and answers sign-up, sign-in and sign-out against them.
 * Each path fetches the rows for an e-mail first, then checks a password or inserts a row, and an
 * accepted account also sets the drives in the shared GlobalObjects. The blocking and the callback
 * forms share the helpers below; the callback forms hand hashing and verifying to PasswordHash and
 * go on with the rows once it answers. Failures are logged here and reach the caller only as false
 * or "fail".
 */
#include "ManagedObjects.h"

#include "CoreDataManager.h"
#include "GlobalObjects.h"
#include "LibraryTexts.h"
#include "PasswordHash.h"
#include "StoreQuery.h"
#include "UserRows.h"
#include "core/MainThread.h"
#include "core/Singleton.h"

namespace {
// Google, Microsoft and guest sign-ins bring no password of their own; their rows get none, so a typed
// password can never open them.
bool bringsNoPassword(const QString& password, const QString& drivetype)
{
    // A password passed along with the Google drive type is ignored, not stored.
    return password.isEmpty() || drivetype == LibraryTexts::kGoogleDrive;
}

// The drive stored in the row wins over the one the caller asked for; the fallback counts only
// when the row has none.
void applyDrives(const Users& account, const QString& fallback)
{
    const QString drive = account.driveType.isEmpty() ? fallback : account.driveType;
    GlobalObjects::shared().defaultSelectedDrive = drive;
    GlobalObjects::shared().userSelectedDrive = drive;
}

bool markSignedIn(const Users& account)
{
    QString error;
    if (!StoreQuery::exec(QStringLiteral("UPDATE Users SET logout = 0 WHERE id = ?"), {account.id}, &error)) {
        VLOG_ERROR(QStringLiteral("Failed ") + error);
        return false;
    }
    return true;
}

// The flag is written before the drives change, so a failed update leaves the session on the
// drives it had. Without islogin the row stays untouched and the answer is always true.
bool acceptAccount(const Users& account, bool islogin, const QString& drivetype)
{
    if (islogin && !markSignedIn(account))
        return false;
    applyDrives(account, drivetype);
    return true;
}

// False means the query failed; an address without an account is true with an empty list, and
// callers must keep the two apart.
bool fetchAccounts(const QString& email, QList<Users>* rows)
{
    QString error;
    if (UserRows::fetchByEmail(email, rows, &error))
        return true;
    VLOG_ERROR(QStringLiteral("Failed ") + error);
    return false;
}

// Keeps the order of the rows, because the index that verifyLater() answers is used to pick the
// row. Rows without a password stay in as empty text, which never matches.
QStringList hashesOf(const QList<Users>& rows)
{
    QStringList hashes;
    for (const Users& row : rows)
        hashes.append(row.password);
    return hashes;
}

// Expects the caller to have found the address free. An empty hash marks a row that no typed
// password opens. Google rows take the e-mail as their name.
QString insertAccount(const QString& username, const QString& email, const QString& hash, const QString& drivetype,
                      bool isLogOut)
{
    const bool googleDrive = drivetype == LibraryTexts::kGoogleDrive;
    QString error;
    const bool ok = StoreQuery::exec(
        QStringLiteral("INSERT INTO Users (email, emailKey, driveType, logout, name, password, schoolName, "
                       "schoolLocation, subject, teacherof) VALUES (?, ?, ?, ?, ?, ?, '', '', '', '')"),
        {email, UserRows::emailKey(email), drivetype, isLogOut, googleDrive ? email : username, hash}, &error);
    if (!ok) {
        VLOG_ERROR(error);
        VLOG_DEBUG(QStringLiteral("******** FAIL ***********"));
        return QStringLiteral("fail");
    }
    VLOG_DEBUG(QStringLiteral("******** Sucess ***********"));
    return QStringLiteral("Success");
}

QString hashFailed()
{
    VLOG_ERROR(QStringLiteral("Could not hash the password"));
    VLOG_DEBUG(QStringLiteral("******** FAIL ***********"));
    return QStringLiteral("fail");
}

QString duplicateFound()
{
    VLOG_DEBUG(QStringLiteral("******** Duplicate ***********"));
    return QStringLiteral("duplicate");
}
}

ManagedObjects& ManagedObjects::shared()
{
    static ManagedObjects object;
    return object;
}

bool ManagedObjects::predicateNamePassword(const QString& currentEmail, const QString& password, bool islogin,
                                           const QString& drivetype)
{
    QList<Users> rows;
    if (!fetchAccounts(currentEmail, &rows))
        return false;
    const Users* account = nullptr;
    for (const Users& row : rows) {
        // Without islogin the first row is taken and the password is not looked at; this is how a
        // sign-up that stays signed out detects an existing account.
        if (!islogin || PasswordHash::verify(row.password, password)) {
            account = &row;
            break;
        }
    }
    // account points into rows, so it must be used before rows goes out of scope.
    return account && acceptAccount(*account, islogin, drivetype);
}

void ManagedObjects::predicateNamePassword(const QString& currentEmail, const QString& password,
                                           const QString& drivetype, const QObject* context,
                                           std::function<void(bool)> done)
{
    QList<Users> rows;
    if (!fetchAccounts(currentEmail, &rows)) {
        onMain(context, [done] { done(false); });
        return;
    }
    // The rows are captured by value because this call returns before the answer comes. A match of
    // -1 must be tested before rows.at().
    PasswordHash::verifyLater(hashesOf(rows), password, context, [rows, drivetype, done](int match) {
        done(match >= 0 && acceptAccount(rows.at(match), true, drivetype));
    });
}

QString ManagedObjects::entityDescriptionValues(const QString& forEntityName, const QString& username,
                                                const QString& email, const QString& password,
                                                const QString& drivetype, bool isLogOut)
{
    if (forEntityName != QLatin1String("Users")) {
        VLOG_ERROR(QStringLiteral("Accounts are kept in Users, not in ") + forEntityName);
        return QStringLiteral("fail");
    }
    const bool external = bringsNoPassword(password, drivetype);
    // A passwordless sign-in skips this check, since verify() could not match its empty hash; the
    // row lookup below handles it. The guest start passes isLogOut as true with an empty password:
    // the first run finds no row and inserts one ("Success"), later runs stop here with
    // "duplicate" and the drives set from the row.
    if (isLogOut || !external) {
        if (predicateNamePassword(email, password, !isLogOut, drivetype))
            return duplicateFound();
    }
    QList<Users> rows;
    if (!fetchAccounts(email, &rows)) {
        VLOG_DEBUG(QStringLiteral("******** FAIL ***********"));
        return QStringLiteral("fail");
    }
    if (!rows.isEmpty()) {
        // A repeated Google, Microsoft or guest sign-in finds its own password-less row again.
        const Users& account = rows.first();
        // Both conditions matter: a Google sign-in whose e-mail belongs to a row with a password
        // is not let into that account, and only gets "duplicate".
        if (external && account.password.isEmpty() && !acceptAccount(account, !isLogOut, drivetype))
            return QStringLiteral("fail");
        // Otherwise the e-mail belongs to another account (any letter case): one address, one account.
        return duplicateFound();
    }

    QString hash;
    if (!external) {
        hash = PasswordHash::hash(password);
        // An empty hash must not reach the insert, where it would look like an account without a
        // password.
        if (hash.isEmpty())
            return hashFailed();
    }
    return insertAccount(username, email, hash, drivetype, isLogOut);
}

void ManagedObjects::entityDescriptionValues(const QString& username, const QString& email, const QString& password,
                                             const QString& drivetype, bool isLogOut, const QObject* context,
                                             std::function<void(QString)> done)
{
    // Sends results that are ready at once through onMain() with context, like the failure answer
    // of the callback sign-in check.
    const auto answer = [context, done](const QString& result) { onMain(context, [done, result] { done(result); }); };
    // Google, Microsoft and guest rows hold no password: nothing to hash or verify.
    if (bringsNoPassword(password, drivetype)) {
        answer(entityDescriptionValues(QStringLiteral("Users"), username, email, password, drivetype, isLogOut));
        return;
    }
    QList<Users> rows;
    if (!fetchAccounts(email, &rows)) {
        VLOG_DEBUG(QStringLiteral("******** FAIL ***********"));
        answer(QStringLiteral("fail"));
        return;
    }
    if (!rows.isEmpty()) {
        // The address is taken either way; a matching password still signs its account in, as it always has.
        if (isLogOut) {
            // With islogin false this only takes over the drives of the first row; the logout flag
            // stays as it is.
            acceptAccount(rows.first(), false, drivetype);
            answer(duplicateFound());
            return;
        }
        // "duplicate" is the answer whether or not the password matched, so the caller cannot tell
        // from it that the account was signed in.
        PasswordHash::verifyLater(hashesOf(rows), password, context, [rows, drivetype, done](int match) {
            if (match >= 0)
                acceptAccount(rows.at(match), true, drivetype);
            done(duplicateFound());
        });
        return;
    }
    PasswordHash::hashLater(password, context, [username, email, drivetype, isLogOut, done](const QString& hash) {
        if (hash.isEmpty()) {
            done(hashFailed());
            return;
        }
        // Another sign-up may have taken the address while the hash was made.
        QList<Users> now;
        // This lookup and the insert run in one go on the main thread, with no return to the event
        // loop between them.
        if (!fetchAccounts(email, &now)) {
            done(QStringLiteral("fail"));
            return;
        }
        done(now.isEmpty() ? insertAccount(username, email, hash, drivetype, isLogOut) : duplicateFound());
    });
}

// False also when no row has this e-mail. The first failing update ends the loop, so the rows
// after it are not updated. driveType is only logged.
bool ManagedObjects::logoutSuccessUpdateEntity(const QString& email, bool value, const QString& driveType)
{
    VLOG_INFO(email + QStringLiteral(" ") + driveType);
    QList<Users> rows;
    QString error;
    if (!UserRows::fetchByEmail(email, &rows, &error)) {
        VLOG_ERROR(QStringLiteral("Failed ") + error);
        return false;
    }
    if (rows.isEmpty())
        return false;
    for (const Users& row : rows) {
        if (!StoreQuery::exec(QStringLiteral("UPDATE Users SET logout = ? WHERE id = ?"), {value, row.id}, &error)) {
            VLOG_ERROR(QStringLiteral("Failed ") + error);
            return false;
        }
    }
    return true;
}

void ManagedObjects::deleteAllData()
{
    for (const char* entity : {"Camera", "CameraFav", "DriveType", "Favorite", "Files", "Users"}) {
        // Declared inside the loop so that each table starts with no error text; a table that
        // fails is logged and the others are still emptied.
        QString error;
        // Entity names are fixed texts here, never caller input.
        if (!StoreQuery::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(entity)), {}, &error))
            VLOG_ERROR(QStringLiteral("There was an error ") + error);
    }
}
