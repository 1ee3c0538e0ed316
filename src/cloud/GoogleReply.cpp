/*
 * Parses the body unless that was done already; anything but an object gives an empty one.
 */
#include "GoogleReply.h"

#include <QJsonDocument>

QJsonObject GoogleReply::json() const
{
    return isParsed ? parsed : QJsonDocument::fromJson(body).object();
}
