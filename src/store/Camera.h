#pragma once

#include <QString>

// One recorded Wi-Fi document camera, as stored.
struct Camera {
    qint64 id = 0;
    QString udn;
    QString name;
    QString model;
    QString ipAddress;
    QString ssid;
    QString location;
    QString serialNo;
    QString macAddress;
    QString version;
    bool isFavourite = false;
    QString bssid;
    QString bitRate;
};
