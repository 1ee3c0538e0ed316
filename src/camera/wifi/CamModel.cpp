/*
 * Copies a device-description dictionary into text fields and hands the stored subset on as a
 * CamModelRecord.
 */
#include "CamModel.h"

// Key and field names differ in places: cameraUdn comes from "deviceUDID" and cameraFwVer from
// "deviceFirmwareVersion".
CamModel::CamModel(const QVariantMap& deviceInfo)
    : cameraName(deviceInfo.value(QStringLiteral("deviceName")).toString())
    , cameraIPAddress(deviceInfo.value(QStringLiteral("deviceIPAddress")).toString())
    , cameraIsConnected(deviceInfo.value(QStringLiteral("deviceIsConnected")).toString())
    , cameraLocation(deviceInfo.value(QStringLiteral("deviceLocation")).toString())
    , cameraManufacturer(deviceInfo.value(QStringLiteral("deviceManufacturer")).toString())
    , cameraModelName(deviceInfo.value(QStringLiteral("deviceModelName")).toString())
    , cameraUdn(deviceInfo.value(QStringLiteral("deviceUDID")).toString())
    , cameraBSSID(deviceInfo.value(QStringLiteral("deviceBSSID")).toString())
    , cameraMacAddress(deviceInfo.value(QStringLiteral("deviceMacAddress")).toString())
    , cameraFwVer(deviceInfo.value(QStringLiteral("deviceFirmwareVersion")).toString())
{
}

// Connection state, location and manufacturer are left out, so a model rebuilt from the record
// lacks them.
CamModelRecord CamModel::record() const
{
    CamModelRecord r;
    r.cameraUdn = cameraUdn;
    r.cameraName = cameraName;
    r.cameraIPAddress = cameraIPAddress;
    r.cameraModelName = cameraModelName;
    r.cameraMacAddress = cameraMacAddress;
    r.cameraBSSID = cameraBSSID;
    r.cameraFwVer = cameraFwVer;
    return r;
}
