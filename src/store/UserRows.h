#pragma once

#include "Users.h"

#include <QList>
#include <QString>

// Reading account rows, shared by the user access objects. E-mail addresses are matched on their Unicode case
// fold, so "ÉLÈVE@x" and "élève@x" are one account.
namespace UserRows {
QString emailKey(const QString& email);
// Every row of the e-mail in store order; false when the fetch failed.
bool fetchByEmail(const QString& email, QList<Users>* out, QString* error = nullptr);
bool fetchAll(QList<Users>* out, QString* error = nullptr);
}
