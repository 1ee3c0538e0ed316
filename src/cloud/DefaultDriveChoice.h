#pragma once

#include <QString>

class GlobalObjects;

// The default drive of the signed-in account: the drive captures are uploaded to and whose favourites the live
// window offers. A Google or Microsoft sign-in keeps it in the preference "lastLoginAccountStatusForDefaultDrive",
// a local account on its account row.
class DefaultDriveChoice {
public:
    // Makes drive the shown and the default drive of the library session objects and stores it for the account the preference "LoginType"
    // names (1 Google, 2 Microsoft, 3 local); any other sign-in stores nothing.
    static void apply(GlobalObjects& objects, const QString& drive);
    // At start-up: the stored default drive of a Google or Microsoft sign-in becomes the shown and the default
    // drive of objects again. Local accounts get theirs when they sign in.
    static void restore(GlobalObjects& objects);
};
