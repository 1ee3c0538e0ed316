#pragma once

#include "files/GoogleDriveFiles.h"

#include <memory>

class GoogleAPI;

// The file forms' way to Google Drive, on a Drive client of its own: sign-in, the listings of the move browser and
// the folder list as cloud item records, thumbnails, move, delete and rename. One listing at a time: a new one
// replaces the answer an earlier one was waiting for.
class DriveFilesClient : public GoogleDriveFiles {
public:
    DriveFilesClient();
    ~DriveFilesClient() override;

    bool isSignedIn() const override;
    void runSigninDrive(Done done) override;
    void getFoldersForGoogleDrive(ListingDone done) override;
    void getSubFoldersForGoogleDrive(const QString& identifier, ListingDone done) override;
    void getOnlyFoldersForGoogleDrive(ListingDone done) override;
    void downloadThumbnailFromGoogleDrive(const QString& thumbnailLink, const QString& fileName,
                                          std::function<void(bool, const QImage&)> done) override;
    void moveFileIDForGoogleDrive(const QString& fileID, const QString& folderID,
                                  std::function<void(bool, const QString&)> done) override;
    void deleteFileForGoogleDrive(const QString& fileID, Done done) override;
    void editFileForGoogleDrive(const QString& fileID, const QString& fileName, Done done) override;

    // Registers this client as the one the file forms create.
    static void install();

private:
    class Listing;
    GoogleAPI& client() const;
    // Starts a listing whose raw files come back through the client's delegate.
    void listThroughDelegate(ListingDone done, const std::function<void(GoogleAPI&)>& request);

    mutable std::unique_ptr<GoogleAPI> m_client;
    std::unique_ptr<Listing> m_listing;
};
