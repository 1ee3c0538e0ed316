#pragma once

#include "store/DriveProvider.h"

#include <memory>

class DataProvider;
class GlobalObjects;

// The shared state's way to Google Drive: sign-in state and the two uploads into the app folder, through a data
// provider of its own, for the library session objects that own it. Main thread.
class GoogleDriveProvider : public DriveProvider {
public:
    explicit GoogleDriveProvider(GlobalObjects& objects);
    ~GoogleDriveProvider() override;

    bool isSignedIn() const override;
    void runSigninDrive(std::function<void()> done) override;
    void uploadFilesToGoogleDrive(bool flag, Completion completion) override;
    void uploadFilesToGoogleDriveFolder(const QString& path, Completion completion) override;
    void signOut() override;
    QString getUserEmail() const override;

    // Registers this provider as the one the shared state creates.
    static void install();

private:
    GlobalObjects& m_objects;
    std::unique_ptr<DataProvider> m_provider;
};
