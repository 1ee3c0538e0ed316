#pragma once

#include <QString>

// The default drive of the signed-in account: the drive captures are uploaded to and whose favourites the live
// window offers. A Google or Microsoft sign-in keeps it in the preference "lastLoginAccountStatusForDefaultDrive",
// a local account on its account row.
class DefaultDriveChoice {
public:
    // Makes drive the shown and the default drive and stores it for the account the preference "LoginType"
    // names (1 Google, 2 Microsoft, 3 local); any other sign-in stores nothing.
    static void apply(const QString& drive);
    // At start-up: the stored default drive of a Google or Microsoft sign-in becomes the shown and the default
    // drive again. Local accounts get theirs when they sign in.
    static void restore();
};
