#pragma once

#include <QString>

#include <functional>
#include <memory>

class GlobalObjects;

// What the shared state needs of the cloud-drive facade: the Google Drive sign-in state and the two uploads.
// The cloud side registers a factory for its implementation at start-up; until then every upload logs and
// reports failure, and the client is never signed in.
class DriveProvider {
public:
    using Completion = std::function<void(bool)>;
    // The provider of the library session objects, which owns it.
    using Factory = std::function<std::unique_ptr<DriveProvider>(GlobalObjects& objects)>;

    virtual ~DriveProvider() = default;

    // The Google Drive client holds a signed-in authorisation.
    virtual bool isSignedIn() const = 0;
    // Runs the Google Drive sign-in and calls done when it has ended, however it ended.
    virtual void runSigninDrive(std::function<void()> done) = 0;
    // Uploads the entries of the upload list of the provider's library session into the drive's app folder.
    virtual void uploadFilesToGoogleDrive(bool flag, Completion completion) = 0;
    // Uploads one file, by path, into the drive's app folder.
    virtual void uploadFilesToGoogleDriveFolder(const QString& path, Completion completion) = 0;
    // Forgets the stored Google authorisation; the client is signed out afterwards.
    virtual void signOut() {}
    // The e-mail of the signed-in Google account; empty when none.
    virtual QString getUserEmail() const { return {}; }

    static void setFactory(Factory factory);
    static std::unique_ptr<DriveProvider> create(GlobalObjects& objects);
};
