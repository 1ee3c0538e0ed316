#pragma once

#include "Camera.h"
#include "CamModelRecord.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The recorded Wi-Fi cameras, keyed by unique device name. Main thread only.
class CameraManagedObject {
public:
    static CameraManagedObject& shared();

    // Tests replace where the current Wi-Fi network name comes from; by default the module variable wifiSSID.
    static void setCurrentSsidSource(std::function<QString()> source);

    void addCameraDetails(const CamModelRecord& camObject);
    void updateCameraValues(const CamModelRecord& camObject, const QString& location, const QString& serialNo,
                            const QString& version);
    void updateBitRateOfCamera(const QString& udid, const QString& value);
    bool checkStatusCameraWithID(const QString& id);
    std::optional<Camera> fetchTheCameraWithID(const QString& id);
    void deleteCamera(const QString& id);
    bool isFavouriteCamera(const QString& id);
    void makeCameraFovouriteUnFavourite(const QString& id, bool status);
    QList<Camera> fetchFavouriteCameras();

private:
    CameraManagedObject();
    static QString currentSsid();
};
