/*
 * Takes the shared connection, prepares a statement on it, binds the values by position and
 * executes it. Reading and changing rows both check first that the database is open, then go
 * through the same prepare, bind and execute step. A failure returns false and fills the error
 * text only when the caller gave a pointer for it.
 */
#include "StoreQuery.h"

#include "CoreDataManager.h"

namespace StoreQuery {

QSqlDatabase db()
{
    return CoreDataManager::shared().persistentContainer();
}

bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (!query.prepare(sql)) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    return true;
}

bool select(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& onRow,
            QString* error)
{
    QSqlDatabase database = db();
    if (!database.isOpen()) {
        if (error)
            *error = QStringLiteral("The store is not open");
        return false;
    }
    QSqlQuery query(database);
    // Rows are walked once from first to last, so onRow must not move the query backwards.
    query.setForwardOnly(true);
    if (!run(query, sql, values, error))
        return false;
    while (query.next())
        onRow(query);
    return true;
}

bool exec(const QString& sql, const QVariantList& values, QString* error)
{
    QSqlDatabase database = db();
    if (!database.isOpen()) {
        if (error)
            *error = QStringLiteral("The store is not open");
        return false;
    }
    QSqlQuery query(database);
    return run(query, sql, values, error);
}

}
