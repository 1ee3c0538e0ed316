/*
 * Turns rows of the Users table into account values. Both fetches use the same column list and row
 * reader, and append to the caller's list without clearing it. Ordering by id puts the row with
 * the lowest id first when an e-mail has several.
 */
#include "UserRows.h"

#include "StoreQuery.h"

#include <QSqlQuery>

namespace {
const QString kSelect = QStringLiteral(
    "SELECT id, driveType, email, logout, name, password, schoolName, schoolLocation, subject, teacherof FROM Users");

// Columns are read by position, so the indexes here must change together with the column order in
// kSelect.
Users readUser(const QSqlQuery& q)
{
    Users u;
    u.id = q.value(0).toLongLong();
    u.driveType = q.value(1).toString();
    u.email = q.value(2).toString();
    u.logout = q.value(3).toBool();
    u.name = q.value(4).toString();
    u.password = q.value(5).toString();
    u.schoolName = q.value(6).toString();
    u.schoolLocation = q.value(7).toString();
    u.subject = q.value(8).toString();
    u.teacherof = q.value(9).toString();
    return u;
}
}

namespace UserRows {

QString emailKey(const QString& email)
{
    return email.toCaseFolded();
}

bool fetchByEmail(const QString& email, QList<Users>* out, QString* error)
{
    return StoreQuery::select(kSelect + QStringLiteral(" WHERE emailKey = ? ORDER BY id"), {emailKey(email)},
                              [out](const QSqlQuery& q) { out->append(readUser(q)); }, error);
}

bool fetchAll(QList<Users>* out, QString* error)
{
    return StoreQuery::select(kSelect + QStringLiteral(" ORDER BY id"), {},
                              [out](const QSqlQuery& q) { out->append(readUser(q)); }, error);
}

}
