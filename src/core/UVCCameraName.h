#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Vendor and product numbers of a generic camera that the system names by its identifiers.
struct UVCCameraIds {
    qint64 vendorID = 0;
    qint64 productID = 0;
    bool operator==(const UVCCameraIds&) const = default;
};

struct CameraNameError {
    static constexpr int kCode = 568;
    static constexpr char kDomain[] = "UVCCameraNameParser";
    static constexpr char kQueryKey[] = "query";

    QString domain;
    int code = 0;
    QVariantMap userInfo; // kQueryKey: the name that could not be read
    QString description() const;
};

// Reads "UVC Camera VendorID_<decimal> ProductID_<decimal>". Any other name, or a number beyond 64 bits, gives
// nothing and fills error when one is passed; callers treat such a name as a device that is no camera.
std::optional<UVCCameraIds> parseUVCCameraName(const QString& name, CameraNameError* error = nullptr);
