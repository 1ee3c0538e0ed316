#pragma once

#include <QString>

#include <functional>

class QObject;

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

    // The screens' forms of the two above: hashing and verifying run on a worker, the rows are read and written
    // here on the main thread, and done answers there too, unless context is gone by then.
    void entityDescriptionValues(const QString& username, const QString& email, const QString& password,
                                 const QString& drivetype, bool isLogOut, const QObject* context,
                                 std::function<void(QString)> done);
    void predicateNamePassword(const QString& currentEmail, const QString& password, const QString& drivetype,
                               const QObject* context, std::function<void(bool)> done);

    bool logoutSuccessUpdateEntity(const QString& email, bool value, const QString& driveType);
    void deleteAllData();

private:
    ManagedObjects() = default;
};
