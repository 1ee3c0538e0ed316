#pragma once

#include "CaptureDevice.h"

#include <QList>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class USBDeviceControl;

// Shared helpers about USB video devices: which attached devices are the maker's cameras, their product ids,
// resolutions, model names and the camera-mode vocabulary.
class UVCUtils {
public:
    static UVCUtils& shared();

    // The video data output the live window keeps here.
    QPointer<QObject> uvcOutput;

    // The camera the live view shows, when it is a USB camera; the shared application state registers it.
    using SelectedCameraProvider = std::function<USBDeviceControl*()>;
    void setSelectedCameraProvider(SelectedCameraProvider provider);

    QList<CaptureDevice> collectVideoDevices();
    QList<qint64> collectArrayOfVIDPID();
    QString currentResolution(const QString& uniqueID);
    QStringList supportedResolutions();
    QStringList supportedResolutions(const USBDeviceControl* selectedCamera);

    QString cameraModeName(int profile) const;
    quint16 cameraModeWord(const QString& modeTag) const;

    // The model table, one {"pid", "name"} row per known product id.
    static const QList<QVariantMap>& usbCameraModels();
    QString modelName(const QString& forProductID) const;

    // Localisation keys of the camera modes, numbered from 1.
    static const QStringList& cameraModeKeys();

private:
    UVCUtils() = default;
    SelectedCameraProvider m_selectedCameraProvider;
};
