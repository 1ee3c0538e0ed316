/*
 * Chooses which Drive client the forms get and puts a sign-in in front of their requests. create()
 * asks the registered factory and falls back to a client that refuses everything, so callers never
 * receive null. whenSignedIn works on top of either one through the virtual calls.
 */
#include "GoogleDriveFiles.h"

#include "core/Singleton.h"

namespace {
// Each completion here runs before the call returns, so callers must cope with an answer that
// arrives at once.
class UnavailableGoogleDriveFiles : public GoogleDriveFiles {
public:
    // Being signed out sends whenSignedIn through runSigninDrive, which fails, so its request
    // never runs.
    bool isSignedIn() const override { return false; }
    void runSigninDrive(Done done) override { fail(QStringLiteral("sign-in"), std::move(done)); }
    void getFoldersForGoogleDrive(ListingDone done) override { failListing(std::move(done)); }
    void getSubFoldersForGoogleDrive(const QString&, ListingDone done) override { failListing(std::move(done)); }
    void getOnlyFoldersForGoogleDrive(ListingDone done) override { failListing(std::move(done)); }
    void downloadThumbnailFromGoogleDrive(const QString&, const QString&,
                                          std::function<void(bool, const QImage&)> done) override
    {
        if (done)
            done(false, {});
    }
    void moveFileIDForGoogleDrive(const QString&, const QString&,
                                  std::function<void(bool, const QString&)> done) override
    {
        VLOG_ERROR(QStringLiteral("Google Drive move is not available in this build"));
        if (done)
            done(false, QStringLiteral("Google Drive is not available"));
    }
    void deleteFileForGoogleDrive(const QString&, Done done) override { fail(QStringLiteral("delete"), std::move(done)); }
    void editFileForGoogleDrive(const QString&, const QString&, Done done) override
    {
        fail(QStringLiteral("rename"), std::move(done));
    }

private:
    static void fail(const QString& what, Done done)
    {
        VLOG_ERROR(QStringLiteral("Google Drive %1 is not available in this build").arg(what));
        if (done)
            done(false);
    }
    static void failListing(ListingDone done)
    {
        if (done)
            done(false, {});
    }
};

GoogleDriveFiles::Factory& factory()
{
    // A function-local static exists from its first use, so a factory can be registered even
    // during static initialisation.
    static GoogleDriveFiles::Factory f;
    return f;
}
}

void GoogleDriveFiles::whenSignedIn(std::function<void()> request, std::function<void()> failed)
{
    if (isSignedIn()) {
        // request is called unchecked on both paths and must not be empty; failed may be.
        request();
        return;
    }
    runSigninDrive([request = std::move(request), failed = std::move(failed)](bool signedIn) {
        if (signedIn)
            request();
        else if (failed)
            failed();
    });
}

void GoogleDriveFiles::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<GoogleDriveFiles> GoogleDriveFiles::create()
{
    // The first call only tests whether a factory is set; the doubled parentheses then invoke it,
    // and a null result falls through to the refusing client.
    if (factory())
        if (auto files = factory()())
            return files;
    return std::make_unique<UnavailableGoogleDriveFiles>();
}
