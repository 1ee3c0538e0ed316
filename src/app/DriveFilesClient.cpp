/*
 * Answers the file forms' requests by forwarding them to one GoogleAPI object made on demand.
 * Thumbnail, move, delete and rename carry their own callbacks, while the three listings go
 * through a Listing set as the client's delegate: raw files arrive there, become records, and
 * reach the caller's callback. Both the client and the current Listing belong to this object, and
 * the order in which they are replaced and destroyed matters, because the client is given a plain
 * pointer to the Listing.
 */
#include "DriveFilesClient.h"

#include "cloud/GoogleAPI.h"
#include "cloud/GoogleAPIDelegate.h"

// Receives the raw files of one listing and turns them into records.
class DriveFilesClient::Listing : public GoogleAPIDelegate {
public:
    Listing(GoogleAPI& client, ListingDone done) : m_client(client), m_done(std::move(done)) {}

    void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure) override
    {
        // The callback is taken out before it is used, because the caller may start a new listing
        // from inside it, and that destroys this object. After this only the local copy is called.
        ListingDone done = std::move(m_done);
        if (!done)
            return;
        if (isFailure) {
            done(false, {});
            return;
        }
        // An empty result answers false with an empty list, just as a failure does; true comes
        // with at least one record.
        m_client.getFileFolders(files, [done](const QVariantList& records) { done(!records.isEmpty(), records); });
    }

    void fail()
    {
        if (ListingDone done = std::move(m_done))
            done(false, {});
    }

private:
    GoogleAPI& m_client;
    ListingDone m_done;
};

DriveFilesClient::DriveFilesClient() = default;

DriveFilesClient::~DriveFilesClient()
{
    // m_listing is declared after m_client and is therefore destroyed first. Clearing the delegate
    // keeps the client from pointing at a listing that is gone.
    if (m_client)
        m_client->setDelegate(nullptr);
}

void DriveFilesClient::install()
{
    GoogleDriveFiles::setFactory([] { return std::make_unique<DriveFilesClient>(); });
}

GoogleAPI& DriveFilesClient::client() const
{
    // Made on first use, so a form that never touches Drive never reads the keychain for it.
    if (!m_client)
        m_client = std::make_unique<GoogleAPI>();
    return *m_client;
}

bool DriveFilesClient::isSignedIn() const
{
    return client().isSignedIn();
}

void DriveFilesClient::runSigninDrive(Done done)
{
    client().runSigninDrive(std::move(done));
}

void DriveFilesClient::listThroughDelegate(ListingDone done, const std::function<void(GoogleAPI&)>& request)
{
    GoogleAPI& api = client();
    // This assignment drops the earlier Listing together with its callback, which then gets no
    // answer from it. The delegate is set before the request is sent, so that an answer arriving
    // during the call finds the new Listing.
    m_listing = std::make_unique<Listing>(api, std::move(done));
    api.setDelegate(m_listing.get());
    request(api);
}

void DriveFilesClient::getFoldersForGoogleDrive(ListingDone done)
{
    listThroughDelegate(std::move(done), [this](GoogleAPI& api) {
        // With the app folder known the client lists the root at once; otherwise it finds or makes the folder
        // first and the root is listed here.
        Listing* listing = m_listing.get();
        api.getFoldersFromUploadClicked(false, [this, listing](bool found) {
            // The captured pointer is compared before it is followed: when another listing has
            // taken the place of this one, the late folder answer is ignored.
            if (m_listing.get() != listing)
                return;
            if (found)
                client().getFilesFromSubFolder(true, false, false, QStringLiteral("root"));
            else
                listing->fail();
        });
    });
}

void DriveFilesClient::getSubFoldersForGoogleDrive(const QString& identifier, ListingDone done)
{
    listThroughDelegate(std::move(done),
                        [identifier](GoogleAPI& api) { api.getFilesFromSubFolder(true, false, false, identifier); });
}

void DriveFilesClient::getOnlyFoldersForGoogleDrive(ListingDone done)
{
    listThroughDelegate(std::move(done), [](GoogleAPI& api) { api.getFoldersOnly(); });
}

void DriveFilesClient::downloadThumbnailFromGoogleDrive(const QString& thumbnailLink, const QString& fileName,
                                                        std::function<void(bool, const QImage&)> done)
{
    client().updateThumbnailImage(thumbnailLink, fileName, [done = std::move(done)](const QImage& image, const QString&) {
        // A null image is reported as false, so the caller need not test the picture itself.
        if (done)
            done(!image.isNull(), image);
    });
}

void DriveFilesClient::moveFileIDForGoogleDrive(const QString& fileID, const QString& folderID,
                                                std::function<void(bool, const QString&)> done)
{
    client().moveFileID(fileID, folderID, std::move(done));
}

void DriveFilesClient::deleteFileForGoogleDrive(const QString& fileID, Done done)
{
    client().deleteFileID(fileID, std::move(done));
}

void DriveFilesClient::editFileForGoogleDrive(const QString& fileID, const QString& fileName, Done done)
{
    client().editFileID(fileID, fileName, std::move(done));
}
