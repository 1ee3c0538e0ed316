/*
 * Hands out the provider that performs drive uploads. create asks the registered factory first and
 * otherwise returns a fallback that logs each request. The fallback runs its callbacks before the
 * call returns, so a caller must be ready for its completion to run synchronously.
 */
#include "DriveProvider.h"

#include "core/Singleton.h"

namespace {
class UnavailableDriveProvider : public DriveProvider {
public:
    bool isSignedIn() const override { return false; }
    void runSigninDrive(std::function<void()> done) override
    {
        VLOG_ERROR(QStringLiteral("Google Drive sign-in is not available in this build"));
        if (done)
            done();
    }
    void uploadFilesToGoogleDrive(bool, Completion completion) override
    {
        VLOG_ERROR(QStringLiteral("Google Drive upload is not available in this build"));
        if (completion)
            completion(false);
    }
    void uploadFilesToGoogleDriveFolder(const QString& path, Completion completion) override
    {
        VLOG_ERROR(QStringLiteral("Google Drive upload is not available in this build: ") + path);
        if (completion)
            completion(false);
    }
};

// The static is built on first use, so a factory can be registered during the start-up of another
// source file.
DriveProvider::Factory& factory()
{
    static DriveProvider::Factory f;
    return f;
}
}

void DriveProvider::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<DriveProvider> DriveProvider::create(GlobalObjects& objects)
{
    // A factory that returns null leads to the fallback just as an unset one does, so callers
    // always receive a provider.
    if (factory())
        if (auto provider = factory()(objects))
            return provider;
    return std::make_unique<UnavailableDriveProvider>();
}
