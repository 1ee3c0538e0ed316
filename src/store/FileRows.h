#pragma once

#include "Files.h"

#include <QList>
#include <QString>

// Reading file records, shared by the file and user access objects.
namespace FileRows {
// The account's rows, newest modification first (rows without a time last), then in store order.
bool fetchOfUser(qint64 userId, QList<Files>* out, QString* error = nullptr);
// Dates are kept as milliseconds since the epoch in UTC; an invalid date is stored as NULL.
QVariant toStored(const QDateTime& date);
}
