/*
 * Keeps the session's shown and default drive in step with what is stored. Setting a drive changes
 * the session first and then stores it by login type; restoring reads the stored entry back at
 * start-up and puts it into the same two session fields.
 */
#include "DefaultDriveChoice.h"

#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/DriveTypeManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"

namespace {
QString key(const char* name)
{
    return QString::fromLatin1(name);
}
}

void DefaultDriveChoice::apply(GlobalObjects& objects, const QString& drive)
{
    objects.userSelectedDrive = drive;
    objects.defaultSelectedDrive = drive;
    Preferences& preferences = Preferences::shared();
    if (!preferences.contains(key(PreferenceKeys::kLoginType)))
        return;
    const int loginType = preferences.integerForKey(key(PreferenceKeys::kLoginType));
    if (loginType == 3) {
        // The row is found by the session's email, so that must be set before this call.
        DriveTypeManagedObject::shared().saveDefaultDrive(objects.emailString, drive);
        return;
    }
    if (loginType != 1 && loginType != 2)
        return;
    // After the check above only 1 and 2 get here: 2 picks the Microsoft name, 1 the Google one.
    const QString account = key(loginType == 2 ? PreferenceKeys::kAccountMicrosoft : PreferenceKeys::kAccountGoogle);
    preferences.setValue(LibraryTexts::kLastLoginAccountStatusForDefaultDrive,
                         QVariantMap{{key(PreferenceKeys::kAccountNameKey), account},
                                     {key(PreferenceKeys::kDefaultDriveKey), drive}});
    preferences.synchronize();
}

void DefaultDriveChoice::restore(GlobalObjects& objects)
{
    Preferences& preferences = Preferences::shared();
    const int loginType = preferences.integerForKey(key(PreferenceKeys::kLoginType));
    if (loginType != 1 && loginType != 2)
        return;
    const QVariantMap status = preferences.dictionaryForKey(LibraryTexts::kLastLoginAccountStatusForDefaultDrive);
    const QString drive = status.value(key(PreferenceKeys::kDefaultDriveKey)).toString();
    // A missing entry reads as an empty string and stops here too, so the session keeps the drives
    // it had.
    if (drive != LibraryTexts::kMyDrive && drive != LibraryTexts::kGoogleDrive)
        return;
    objects.defaultSelectedDrive = drive;
    objects.userSelectedDrive = drive;
}
