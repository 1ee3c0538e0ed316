#pragma once

#include <QDateTime>
#include <QString>

// One favourite or quick-access file of an account; user is the owning account's row id.
struct Files {
    qint64 id = 0;
    QDateTime createdDateTime;
    QString drivetype;
    QString identifier;
    bool isFavourite = false;
    QDateTime modifiedDateTime;
    QString parentID;
    QString url;
    QString fileExtension;
    bool isQuickAcess = false;
    QString name;
    qint64 user = 0;
};
