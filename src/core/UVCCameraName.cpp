/*
 * Matches a camera name against one strict pattern and returns its two decimal numbers, or nothing
 * plus an error that carries the name.
 */
#include "UVCCameraName.h"

#include <QRegularExpression>

QString CameraNameError::description() const
{
    return QStringLiteral("%1 error %2 (query: %3)").arg(domain).arg(code).arg(userInfo.value(kQueryKey).toString());
}

std::optional<UVCCameraIds> parseUVCCameraName(const QString& name, CameraNameError* error)
{
    // Anchored at both ends: "UVC Camera VendorID_12 ProductID_34" gives 12 and 34, while a name
    // with extra words fails.
    static const QRegularExpression pattern(
        QStringLiteral("^UVC\\s+Camera\\s+VendorID\\_([0-9]+)\\s+ProductID\\_([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (match.hasMatch()) {
        bool vendorOk = false;
        bool productOk = false;
        const qint64 vendor = match.captured(1).toLongLong(&vendorOk, 10);
        const qint64 product = match.captured(2).toLongLong(&productOk, 10);
        // The captures hold digits only, so a conversion fails just on overflow, as with
        // 9223372036854775808.
        if (vendorOk && productOk)
            return UVCCameraIds{vendor, product};
    }
    if (error)
        *error = CameraNameError{QString::fromLatin1(CameraNameError::kDomain), CameraNameError::kCode,
                                 QVariantMap{{QString::fromLatin1(CameraNameError::kQueryKey), name}}};
    return std::nullopt;
}
