#include "ManagedObjects.h"

#include "CoreDataManager.h"
#include "GlobalObjects.h"
#include "LibraryTexts.h"
#include "PasswordHash.h"
#include "StoreQuery.h"
#include "UserRows.h"
#include "core/Singleton.h"

namespace {
// Google, Microsoft and guest sign-ins bring no password of their own; their rows get none, so a typed
// password can never open them.
bool bringsNoPassword(const QString& password, const QString& drivetype)
{
    return password.isEmpty() || drivetype == LibraryTexts::kGoogleDrive;
}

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
    QString error;
    if (!UserRows::fetchByEmail(currentEmail, &rows, &error)) {
        VLOG_ERROR(QStringLiteral("Failed ") + error);
        return false;
    }
    const Users* account = nullptr;
    for (const Users& row : rows) {
        if (!islogin || PasswordHash::verify(row.password, password)) {
            account = &row;
            break;
        }
    }
    if (!account)
        return false;
    if (islogin && !markSignedIn(*account))
        return false;
    applyDrives(*account, drivetype);
    return true;
}

QString ManagedObjects::entityDescriptionValues(const QString& forEntityName, const QString& username,
                                                const QString& email, const QString& password,
                                                const QString& drivetype, bool isLogOut)
{
    if (forEntityName != QLatin1String("Users")) {
        VLOG_ERROR(QStringLiteral("Accounts are kept in Users, not in ") + forEntityName);
        return QStringLiteral("fail");
    }
    const QString duplicate = QStringLiteral("duplicate");
    const bool external = bringsNoPassword(password, drivetype);
    if (isLogOut || !external) {
        if (predicateNamePassword(email, password, !isLogOut, drivetype)) {
            VLOG_DEBUG(QStringLiteral("******** Duplicate ***********"));
            return duplicate;
        }
    }
    QList<Users> rows;
    QString error;
    if (!UserRows::fetchByEmail(email, &rows, &error)) {
        VLOG_ERROR(QStringLiteral("Failed ") + error);
        VLOG_DEBUG(QStringLiteral("******** FAIL ***********"));
        return QStringLiteral("fail");
    }
    if (!rows.isEmpty()) {
        // A repeated Google, Microsoft or guest sign-in finds its own password-less row again.
        const Users& account = rows.first();
        if (external && account.password.isEmpty()) {
            if (!isLogOut && !markSignedIn(account))
                return QStringLiteral("fail");
            applyDrives(account, drivetype);
            VLOG_DEBUG(QStringLiteral("******** Duplicate ***********"));
            return duplicate;
        }
        // The e-mail belongs to another account (any letter case): one address, one account.
        VLOG_DEBUG(QStringLiteral("******** Duplicate ***********"));
        return duplicate;
    }

    const bool googleDrive = drivetype == LibraryTexts::kGoogleDrive;
    QString hash;
    if (!external) {
        hash = PasswordHash::hash(password);
        if (hash.isEmpty()) {
            VLOG_ERROR(QStringLiteral("Could not hash the password"));
            VLOG_DEBUG(QStringLiteral("******** FAIL ***********"));
            return QStringLiteral("fail");
        }
    }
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
        QString error;
        // Entity names are fixed texts here, never caller input.
        if (!StoreQuery::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(entity)), {}, &error))
            VLOG_ERROR(QStringLiteral("There was an error ") + error);
    }
}
