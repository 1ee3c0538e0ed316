#pragma once

#include <QString>

// Where the application keeps and finds its files. Everything derives from the home folder and the XDG
// variables, so tests that point HOME and XDG_* at a temporary folder never touch a real home.
class Paths {
public:
    static QString home();
    // The user's Documents folder (XDG documents directory, else ~/Documents).
    static QString documents();
    // The application's configuration folder: preferences, the log-level file, installation settings.
    static QString configDir();
    // The application's data folder: the store.
    static QString dataDir();
    static QString cacheDir();

    // Tests redirect the home folder; every other folder then lies below it.
    static void setHomeOverride(const QString& path);
    static void clearOverride();
};
