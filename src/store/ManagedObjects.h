#pragma once

#include <QString>

// Account creation with its duplicate check, the sign-in check, the logout flag and the first-launch wipe.
// Main thread only.
class ManagedObjects {
public:
    static ManagedObjects& shared();

    // "duplicate", "Success" or "fail".
    QString entityDescriptionValues(const QString& forEntityName, const QString& username, const QString& email,
                                    const QString& password, const QString& drivetype, bool isLogOut);
    bool predicateNamePassword(const QString& currentEmail, const QString& password, bool islogin,
                               const QString& drivetype);
    bool logoutSuccessUpdateEntity(const QString& email, bool value, const QString& driveType);
    void deleteAllData();

private:
    ManagedObjects() = default;
};
