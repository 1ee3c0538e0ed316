// The guest start of the shared state: every run, and every skipped sign-in, begins as a guest.
#include "GlobalObjects.h"

#include "LibraryTexts.h"
#include "ManagedObjects.h"
#include "core/Preferences.h"

namespace {
constexpr int kGuestLoginType = 4;

bool isTextDictionary(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = value.toMap();
    for (const QVariant& v : map)
        if (v.typeId() != QMetaType::QString)
            return false;
    return true;
}
}

void GlobalObjects::startGuestSession()
{
    const QString guest = LibraryTexts::localized("Guest");
    emailString = guest;
    // A guest row that already exists answers "duplicate"; either way the guest start goes on.
    ManagedObjects::shared().entityDescriptionValues(QStringLiteral("Users"), LibraryTexts::localized("Username"),
                                                     guest, QString(), LibraryTexts::kMyDrive, true);
    isFromLoginSignIn = true;
    isApplicationLogin = false;
    Preferences& prefs = Preferences::shared();
    if (isTextDictionary(prefs.objectForKey(LibraryTexts::kLastLoginAccountStatusForDefaultDrive))) {
        prefs.removeObjectForKey(LibraryTexts::kLastLoginAccountStatusForDefaultDrive);
        prefs.synchronize();
    }
    defaultSelectedDrive = LibraryTexts::kMyDrive;
    userSelectedDrive = LibraryTexts::kMyDrive;
    prefs.setValue(LibraryTexts::kLoginType, kGuestLoginType);
    prefs.synchronize();
}
