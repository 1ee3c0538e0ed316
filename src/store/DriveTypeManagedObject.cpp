/*
 * Reads and writes the driveType value on an account's Users row. Both operations look the account
 * up by e-mail and use the first match. With an unknown e-mail or a failed lookup, saving changes
 * nothing and fetching gives an empty string.
 */
#include "DriveTypeManagedObject.h"

#include "CoreDataManager.h"
#include "StoreQuery.h"
#include "UserRows.h"
#include "core/Singleton.h"

#include <cstdio>

DriveTypeManagedObject& DriveTypeManagedObject::shared()
{
    static DriveTypeManagedObject object;
    return object;
}

DriveTypeManagedObject::DriveTypeManagedObject()
{
    // Opening the store here has it migrated before this object's first query.
    CoreDataManager::shared().persistentContainer();
}

void DriveTypeManagedObject::saveDefaultDrive(const QString& email, const QString& driveType)
{
    QList<Users> rows;
    if (!UserRows::fetchByEmail(email, &rows) || rows.isEmpty())
        return;
    if (!StoreQuery::exec(QStringLiteral("UPDATE Users SET driveType = ? WHERE id = ?"), {driveType, rows.first().id}))
        std::puts("There was an error");
}

QString DriveTypeManagedObject::fetchDefaultDrive(const QString& email)
{
    VLOG_INFO(QStringLiteral("email:- ") + email);
    QList<Users> rows;
    if (!UserRows::fetchByEmail(email, &rows) || rows.isEmpty())
        return {};
    return rows.first().driveType;
}
