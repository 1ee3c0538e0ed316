#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// One posted notification: its name, the object it concerns and its user info.
struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};
