#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// Runs one statement on the store with bound parameters only; caller text never becomes part of the SQL.
namespace StoreQuery {
QSqlDatabase db();
// Prepares and runs sql with the values bound in order; false (with the error in *error) when it fails.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error = nullptr);
// Runs a SELECT and hands each row to onRow; false when the statement failed.
bool select(const QString& sql, const QVariantList& values, const std::function<void(const QSqlQuery&)>& onRow,
            QString* error = nullptr);
// Runs a statement that changes rows.
bool exec(const QString& sql, const QVariantList& values, QString* error = nullptr);
}
