/*
 * Reads the administrator credential from the installation settings, registers its text as a
 * secret and decodes it to 56 bytes.
 */
#include "AdminCredential.h"

#include "CameraInstallKeys.h"

#include "core/InstallSettings.h"
#include "core/Singleton.h"

#include <QRegularExpression>

QByteArray AdminCredential::value()
{
    const QString hex = InstallSettings::shared().string(QString(CameraInstallKeys::kAdminCredentialHex));
    // Checked before decoding because QByteArray::fromHex skips characters that are not hex digits
    // and would return a shorter block.
    static const QRegularExpression wellFormed(QStringLiteral("^[0-9A-Fa-f]{112}$"));
    if (!wellFormed.match(hex).hasMatch()) {
        if (!hex.isEmpty())
            VLOG_ERROR(QStringLiteral("The installation's administrator credential is not 56 bytes of hex"));
        return QByteArray(kSize, '\0');
    }
    Singleton::shared().registerSecret(hex);
    return QByteArray::fromHex(hex.toLatin1());
}
