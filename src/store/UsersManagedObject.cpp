/*
 * Finds an account by its e-mail, then changes, deletes or returns it by its row id. Where several
 * rows match, the first one, with the lowest id, is the account used. Password changes pass two
 * gates, one that the row already has a local password and one that the new hash is not empty.
 * Writes report failure as false and log it, except deletion, which reports nothing.
 */
#include "UsersManagedObject.h"

#include "CoreDataManager.h"
#include "FileRows.h"
#include "PasswordHash.h"
#include "StoreQuery.h"
#include "UserRows.h"
#include "core/MainThread.h"
#include "core/Singleton.h"

UsersManagedObject& UsersManagedObject::shared()
{
    static UsersManagedObject object;
    return object;
}

UsersManagedObject::UsersManagedObject()
{
    CoreDataManager::shared().persistentContainer();
}

bool UsersManagedObject::existingUsersData(const QVariantMap& userInfo)
{
    QList<Users> rows;
    QString error;
    if (!UserRows::fetchByEmail(userInfo.value(QStringLiteral("email")).toString(), &rows, &error)) {
        VLOG_ERROR(QStringLiteral("Could not save. ") + error + QStringLiteral(", {}"));
        return false;
    }
    if (rows.isEmpty())
        return false;
    const Users& account = rows.first();
    // Maps each userInfo key to its column and present value. The column names are joined into the
    // SQL text below, so they must stay constants from this table and never come from userInfo.
    const struct {
        const char* key;
        const char* column;
        QString stored;
    } fields[] = {
        {"userName", "name", account.name},
        {"schoolName", "schoolName", account.schoolName},
        {"schoolLocation", "schoolLocation", account.schoolLocation},
        {"subject", "subject", account.subject},
        {"teacherof", "teacherof", account.teacherof},
    };
    // Only entries that are present and differ are written. A new userName and subject give "name
    // = ?, subject = ?" with the values name, subject and then the id.
    QStringList sets;
    QVariantList values;
    for (const auto& field : fields) {
        const QString key = QLatin1String(field.key);
        if (!userInfo.contains(key))
            continue;
        const QString value = userInfo.value(key).toString();
        if (value != field.stored) {
            sets << QLatin1String(field.column) + QStringLiteral(" = ?");
            values << value;
        }
    }
    // Nothing to change counts as success, without touching the store.
    if (sets.isEmpty())
        return true;
    // The id goes last because its placeholder stands after those of the SET list.
    values << account.id;
    if (!StoreQuery::exec(QStringLiteral("UPDATE Users SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                          values, &error)) {
        VLOG_ERROR(error);
        return false;
    }
    return true;
}

namespace {
// The row whose password may change: Google, Microsoft and guest accounts have no local password, and none can be
// given to them here.
std::optional<qint64> passwordRow(const QString& email)
{
    QList<Users> rows;
    QString error;
    if (!UserRows::fetchByEmail(email, &rows, &error)) {
        VLOG_ERROR(QStringLiteral("Could not save. ") + error + QStringLiteral(", {}"));
        return std::nullopt;
    }
    if (rows.isEmpty())
        return std::nullopt;
    if (rows.first().password.isEmpty()) {
        VLOG_ERROR(QStringLiteral("The account signs in without a local password"));
        return std::nullopt;
    }
    return rows.first().id;
}

// An empty hash is refused because an empty password column marks an account without a local
// password, and passwordRow would then turn down every later change.
bool storePasswordHash(qint64 id, const QString& hash)
{
    if (hash.isEmpty()) {
        VLOG_ERROR(QStringLiteral("Could not hash the password"));
        return false;
    }
    QString error;
    if (!StoreQuery::exec(QStringLiteral("UPDATE Users SET password = ? WHERE id = ?"), {hash, id}, &error)) {
        VLOG_ERROR(error);
        return false;
    }
    return true;
}
}

bool UsersManagedObject::updatePassword(const QString& email, const QString& password)
{
    const std::optional<qint64> id = passwordRow(email);
    // The hash is computed only when the row was found, since && stops at a missing id.
    return id && storePasswordHash(*id, PasswordHash::hash(password));
}

void UsersManagedObject::updatePassword(const QString& email, const QString& password, const QObject* context,
                                        std::function<void(bool)> done)
{
    // Checked before hashing, so an account that cannot change spares the costly work; the caller
    // still gets its answer through onMain.
    if (!passwordRow(email)) {
        onMain(context, [done] { done(false); });
        return;
    }
    PasswordHash::hashLater(password, context, [email, done](const QString& hash) {
        // Looked up again: the account may have gone while the hash was made.
        const std::optional<qint64> id = passwordRow(email);
        done(id && storePasswordHash(*id, hash));
    });
}

std::optional<Users> UsersManagedObject::fetchUser(const QString& email)
{
    QList<Users> rows;
    // A failed fetch and an unknown e-mail look the same to the caller.
    if (!UserRows::fetchByEmail(email, &rows) || rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

void UsersManagedObject::deleteUser(const QString& email)
{
    // Deletes by id, so just the first matching row goes if the e-mail has more than one.
    const std::optional<Users> account = fetchUser(email);
    if (!account)
        return;
    // The account's file records go with it (the relationship cascades).
    StoreQuery::exec(QStringLiteral("DELETE FROM Users WHERE id = ?"), {account->id});
}

QList<Users> UsersManagedObject::fetchAllUsers()
{
    QList<Users> rows;
    // The result is not checked, so callers cannot tell a failed fetch from a table without
    // accounts.
    UserRows::fetchAll(&rows);
    return rows;
}

QList<Files> UsersManagedObject::files(const Users& user)
{
    QList<Files> rows;
    FileRows::fetchOfUser(user.id, &rows);
    return rows;
}
