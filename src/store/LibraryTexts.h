#pragma once

#include "core/PreferenceKeys.h"
#include "core/TextEnumerations.h"

#include <QCoreApplication>
#include <QString>

// The drive names and preference keys that the shared state, the utilities and the user records compare and
// store, taken from the application's vocabulary.
namespace LibraryTexts {
inline const QString kMyDrive = rawValue(DriveName::myDrive);
inline const QString kGoogleDrive = rawValue(DriveName::googleDrive);
inline const QString kOneDrive = rawValue(DriveName::oneDrive);

inline const QString kLastLoginAccountStatusForDefaultDrive =
    QLatin1String(PreferenceKeys::kLastLoginAccountStatusForDefaultDrive);
inline const QString kAccountName = QLatin1String(PreferenceKeys::kAccountNameKey);
inline const QString kAccountGoogle = QLatin1String(PreferenceKeys::kAccountGoogle);
inline const QString kLoginType = QLatin1String(PreferenceKeys::kLoginType);
inline const QString kPreferenceName = QLatin1String(PreferenceKeys::kPreferenceName);
inline const QString kLibrarySortKey = QLatin1String(PreferenceKeys::kLibrarySortKey);
inline const QString kToolbarItems = QLatin1String(PreferenceKeys::kToolbarItems);

// Texts shown or stored through the localisation table, keyed by their English form.
inline QString localized(const char* english)
{
    return QCoreApplication::translate(kTextContext, english);
}
}
