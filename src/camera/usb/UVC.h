#pragma once

#include "CaptureDevice.h"
#include "USBPlugInInterface.h"
#include "USBRegistry.h"
#include "UVCTransport.h"

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>
#include <stdexcept>
#include <utility>

// A capture device's model id that names no USB identity.
class UVCError : public std::runtime_error {
public:
    UVCError(const QString& domain, int code, const QVariantMap& userInfo);
    QString domain;
    int code;
    QVariantMap userInfo;
    QString description() const;
};

// Ties one capture device to its USB device: finds the USB device with the same vendor, product and location,
// prepares its control channel (opened only while a camera is being added) and names the camera.
class UVC {
public:
    static constexpr int kErrorCode = 212;
    static const QString kErrorDomain;

    // isC615 is accepted and ignored. openDevice is the application's "USB camera being added" flag: only then
    // is the channel made and opened. Throws UVCError when the model id names no USB identity.
    UVC(const CaptureDevice& device, bool isC615, bool openDevice, USBRegistry& registry = USBRegistry::shared());

    // (vendor, product) from a model id of the form "UVC Camera VendorID_<dec> ProductID_<dec>"; throws UVCError.
    static std::pair<qint64, qint64> parseModelID(const QString& modelID);

    quint64 locationId = 0;
    quint16 vendorId = 0;
    quint16 productId = 0;
    quint16 deviceSpeed = 2;
    std::shared_ptr<UVCTransport> deviceInterfaceValue;
    std::shared_ptr<USBPlugInInterface> plugInInterfaceValue;
    QString cameraName;
    QString cameraModelName;
    QString uniqueID;
    QString bcdDevice;

private:
    void nameCamera(const QString& registryName);
};
