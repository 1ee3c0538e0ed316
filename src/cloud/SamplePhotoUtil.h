#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The cached picture of the signed-in Microsoft account.
class SamplePhotoUtil {
public:
    static const QString kLastPhotoCheckKey;
    static constexpr double kSecondsPerDay = 86400.0;

    static SamplePhotoUtil& shared();

    // Forgets the check time and the picture, and removes the picture's file of the signed-in account.
    void clearPhotoCache();
    // The picture file of an account: <caches>/<sample application>/userphoto/<identifier>; none when the
    // identifier cannot name one file there.
    static std::optional<QString> photoPath(const QString& homeAccountId);

    std::optional<QImage> currentUserPhoto;
};
