#pragma once

#include <QString>
#include <QVariantMap>

#include "store/CamModelRecord.h"

// The record of one discovered camera, built from a device-description dictionary.
struct CamModel {
    CamModel() = default;
    // Each field from its key of the dictionary; a missing key gives the empty text.
    explicit CamModel(const QVariantMap& deviceInfo);

    QString cameraName;
    QString cameraIPAddress;
    QString cameraIsConnected;
    QString cameraLocation;
    QString cameraManufacturer;
    QString cameraModelName;
    QString cameraUdn;
    QString cameraBSSID;
    QString cameraMacAddress;
    QString cameraFwVer;

    // The fields the camera store keeps.
    CamModelRecord record() const;

    friend bool operator==(const CamModel&, const CamModel&) = default;
};
