/*
 * Looks the passphrase up in the installation settings at each call, keeping no copy.
 */
#include "APWizardServices.h"

#include "core/InstallSettings.h"

QString APWizardServices::accessPointPassphrase()
{
    return InstallSettings::shared().string(QStringLiteral("provisioning/accessPointPassphrase"));
}
