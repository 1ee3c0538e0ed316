#include "GoogleReply.h"

#include <QJsonDocument>

QJsonObject GoogleReply::json() const
{
    return QJsonDocument::fromJson(body).object();
}
