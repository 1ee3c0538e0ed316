#pragma once

#include <QCoreApplication>
#include <QString>

// The drive names and preference keys that the shared state, the utilities and the user records compare and
// store; they are the system's own texts and must stay exactly as written.
namespace LibraryTexts {
inline const QString kMyDrive = QStringLiteral("My Drive");
inline const QString kGoogleDrive = QStringLiteral("G Drive");
inline const QString kOneDrive = QStringLiteral("One Drive");

inline const QString kLastLoginAccountStatusForDefaultDrive = QStringLiteral("lastLoginAccountStatusForDefaultDrive");
inline const QString kLoginType = QStringLiteral("LoginType");
inline const QString kPreferenceName = QStringLiteral("preferenceName");
inline const QString kLibrarySortKey = QStringLiteral("kLibrarySortKey");
inline const QString kToolbarItems = QStringLiteral("toolbarItems");

// Texts shown or stored through the localisation table, keyed by their English form.
inline QString localized(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}
}
