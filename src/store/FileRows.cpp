/*
 * Turns rows of the Files table into Files values and converts dates in both directions. An
 * invalid date and a NULL column stand for each other, so a missing time survives being stored and
 * read back.
 */
#include "FileRows.h"

#include "StoreQuery.h"

#include <QSqlQuery>

namespace {
QDateTime fromStored(const QVariant& value)
{
    // Without the NULL test a missing date would convert to 0 and appear as the start of 1970.
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}
}

namespace FileRows {

QVariant toStored(const QDateTime& date)
{
    return date.isValid() ? QVariant(date.toMSecsSinceEpoch()) : QVariant(QMetaType(QMetaType::LongLong));
}

bool fetchOfUser(qint64 userId, QList<Files>* out, QString* error)
{
    // The IS NULL term is 0 for dated rows and 1 for undated ones, which puts the undated last:
    // times 500, NULL and 900 come back as 900, 500, NULL. Equal times are ordered by higher id
    // first.
    return StoreQuery::select(
        QStringLiteral("SELECT id, createdDateTime, drivetype, identifier, isFavourite, modifiedDateTime, parentID, "
                       "url, fileExtension, isQuickAcess, name, user FROM Files WHERE user = ? "
                       "ORDER BY modifiedDateTime IS NULL, modifiedDateTime DESC, id DESC"),
        {userId},
        [out](const QSqlQuery& q) {
            // The numbers are positions in the SELECT list above, so a column added or moved there
            // must be matched here.
            Files f;
            f.id = q.value(0).toLongLong();
            f.createdDateTime = fromStored(q.value(1));
            f.drivetype = q.value(2).toString();
            f.identifier = q.value(3).toString();
            f.isFavourite = q.value(4).toBool();
            f.modifiedDateTime = fromStored(q.value(5));
            f.parentID = q.value(6).toString();
            f.url = q.value(7).toString();
            f.fileExtension = q.value(8).toString();
            f.isQuickAcess = q.value(9).toBool();
            f.name = q.value(10).toString();
            f.user = q.value(11).toLongLong();
            out->append(f);
        },
        error);
}

}
