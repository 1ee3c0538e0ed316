#pragma once

#include "Files.h"
#include "Users.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QObject;

// Profiles, passwords and whole accounts. Main thread only.
class UsersManagedObject {
public:
    static UsersManagedObject& shared();

    // userInfo holds "email", "userName", "schoolName", "schoolLocation", "subject" and "teacherof"; an entry
    // that is missing leaves its stored value as it was. False when there is no such account or the write failed.
    bool existingUsersData(const QVariantMap& userInfo);
    bool updatePassword(const QString& email, const QString& password);
    // The same with the hashing on a worker; done answers on the main thread unless context is gone by then.
    void updatePassword(const QString& email, const QString& password, const QObject* context,
                        std::function<void(bool)> done);
    std::optional<Users> fetchUser(const QString& email);
    void deleteUser(const QString& email);
    QList<Users> fetchAllUsers();
    // The account's file records (its files relationship), in store order.
    QList<Files> files(const Users& user);

private:
    UsersManagedObject();
};
