/*
 * Finds or makes the app folder on Drive, renames, moves, deletes and downloads files, and fetches
 * thumbnails. A typical call hops to the main thread, checks that the client still exists, sends a
 * request through driveService() and reports from the reply lambda. The folder path runs from
 * getFilesFromUploadClicked() through getFoldersFromUploadClicked() and findFileFolderNames() to
 * keepAppFolder() or createFolder(), and leaves the identifier in m_folderIdentifier and in
 * Preferences. Downloads go either to memory through fetchBytes() or to a folder through
 * downloadInto().
 */
#include "GoogleAPI.h"

#include "CloudFileWriter.h"
#include "CloudItemRecord.h"
#include "CloudSettings.h"
#include "DriveQuery.h"
#include "FormEncoding.h"
#include "GoogleService.h"
#include "GoogleTransport.h"
#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "store/LibraryTexts.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <QFileInfo>

namespace {
// Builds the address of one file. An identifier "a/b" becomes "a%2Fb", so it cannot add a path
// level. The suffix is appended as it stands and must already be valid address text, such as
// "/export".
QUrl fileUrl(const QString& fileID, const QString& suffix = {}, const FormEncoding::Items& query = {})
{
    // The identifier is one path segment whatever it holds.
    QUrl url(CloudSettings::driveApi().toString() + QStringLiteral("/files/")
                 + QString::fromLatin1(QUrl::toPercentEncoding(fileID)) + suffix,
             QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(FormEncoding::encode(query)), QUrl::StrictMode);
    return url;
}

QByteArray jsonBody(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Goes with the POST and PATCH requests that carry a JSON body; the GET and DELETE requests here
// set no headers.
const GoogleRequest::Headers kJson{{"Content-Type", "application/json; charset=UTF-8"}};

// The time is taken in UTC, so the text ends in Z and needs no offset to be a valid RFC 3339 time
// for Drive's modifiedTime.
QString nowRfc3339()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Guards lastThumbnailAddress, which all clients in the process share.
QMutex thumbnailAddressLock;
// Empty before the first request and again after a null link.
std::optional<QString> lastThumbnailAddress;
}

// --- The app folder ----------------------------------------------------------------------------------------

void GoogleAPI::getFoldersFromUploadClicked(bool isUploadClicked, BoolDone completion)
{
    // The pointer turns null when the client is destroyed, so both the queued step and the later
    // reply test it before they touch a member.
    QPointer<GoogleAPI> self(this);
    onMainThread([self, isUploadClicked, completion = std::move(completion)] {
        if (!self)
            return;
        // An identifier that is already known makes the folder search needless, and the root is
        // listed instead.
        if (!self->m_folderIdentifier.isEmpty()) {
            self->getFilesFromSubFolder(false, false, false, QStringLiteral("root"));
            return;
        }
        // This listing leaves fileList alone: only its files matter.
        const std::optional<QJsonObject> keptList = self->m_fileList;
        const QString keptError = self->m_fileListFetchError;
        self->listFiles(DriveQuery::appFolder(), DriveQuery::allPagesWithKind(),
                        [self, isUploadClicked, completion, keptList, keptError](const std::optional<QJsonArray>& files) {
                            if (!self)
                                return;
                            // Both members go back before the answer is examined, so a failed
                            // search restores them just as a successful one does.
                            self->m_fileList = keptList;
                            self->m_fileListFetchError = keptError;
                            // No array means that the listing failed. That does not show the
                            // folder to be missing, so none is made. An empty array is a real
                            // answer and goes on to the search.
                            if (!files) {
                                if (completion)
                                    completion(false);
                                return;
                            }
                            self->findFileFolderNames(files, isUploadClicked, completion);
                        });
    });
}

// Settles the app folder from a finished listing. A folder found there is kept and reported at
// once; otherwise a new one is made and the completion waits for the server's reply.
void GoogleAPI::findFileFolderNames(const std::optional<QJsonArray>& files, bool isUploadClicked, BoolDone completion)
{
    Q_UNUSED(isUploadClicked);
    const QString found = appFolderIn(files);
    if (!found.isEmpty()) {
        keepAppFolder(found, std::move(completion));
        return;
    }
    // The listing holds every folder of the drive: a stored identifier that is not among them names a folder that
    // was deleted or renamed, so it is forgotten and the folder is made again.
    Preferences& preferences = Preferences::shared();
    // The old identifier is wiped before the new folder is requested, so a failed creation leaves
    // no preference that names a vanished folder.
    if (!preferences.stringForKey(LibraryTexts::kPreferenceName).isEmpty()) {
        VLOG_INFO(QStringLiteral("The stored app folder is gone from the drive; making a new one"));
        preferences.setValue(LibraryTexts::kPreferenceName, QString());
        preferences.synchronize();
    }
    VLOG_INFO(QStringLiteral("FOLDER IS ABOUT CREATED"));
    QPointer<GoogleAPI> self(this);
    // The name passed is appFolderName(), so createFolder() has run keepAppFolder() before it
    // reports, and m_folderIdentifier can be tested here.
    createFolder(appFolderName(), [self, completion](bool created) {
        // createFolder keeps the new identifier itself.
        if (completion)
            completion(created && self && !self->m_folderIdentifier.isEmpty());
    });
}

// Memory and preference change together, and the preference is synchronized before the completion
// runs, so the caller may rely on both.
void GoogleAPI::keepAppFolder(const QString& identifier, BoolDone completion)
{
    m_folderIdentifier = identifier;
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, identifier);
    Preferences::shared().synchronize();
    if (completion)
        completion(true);
}

void GoogleAPI::getFilesFromUploadClicked(bool isUploadClicked, BoolDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, isUploadClicked, completion = std::move(completion)]() mutable {
        if (!self)
            return;
        // Clearing the identifier forces a fresh search of the drive; otherwise
        // getFoldersFromUploadClicked() would take its short way and list the root.
        self->m_folderIdentifier.clear();
        // The same step serves both cases: it runs at once for a signed-in user, or after a
        // successful sign-in.
        auto check = [self, isUploadClicked, completion] {
            if (self)
                self->getFoldersFromUploadClicked(isUploadClicked, completion);
        };
        if (self->isSignedIn()) {
            check();
            return;
        }
        self->runSigninDrive([check](bool success) {
            if (success)
                check();
        });
    });
}

void GoogleAPI::createFolder(const QString& name, BoolDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, name, completion = std::move(completion)] {
        if (!self)
            return;
        const QJsonObject folder{{QStringLiteral("name"), name},
                                 {QStringLiteral("mimeType"), CloudItemRecord::kFolderMimeType}};
        QUrl url(CloudSettings::driveApi().toString() + QStringLiteral("/files"));
        // Limits the answer to the identifier, the one field read from the reply.
        url.setQuery(QStringLiteral("fields=id"));
        // No parents: the folder lands in the root of the drive. It stays private.
        self->m_editFileListTicket =
            driveService().send("POST", url, jsonBody(folder), kJson, [self, name, completion](const GoogleReply& reply) {
                if (!self)
                    return;
                // The request is over whatever its result, so the ticket is dropped before the
                // result is examined.
                self->m_editFileListTicket = nullptr;
                const QString identifier = reply.json().value(QStringLiteral("id")).toString();
                // A successful status without an identifier also counts as a failure, since there
                // would be nothing to keep.
                if (!reply.ok() || identifier.isEmpty()) {
                    VLOG_ERROR(QStringLiteral("Creating the folder failed: ") + reply.errorText);
                    if (completion)
                        completion(false);
                    return;
                }
                VLOG_INFO(QStringLiteral(" Folder Created"));
                // Folders with other names leave the stored app folder alone. The empty completion
                // matters: the caller is told once, just below, and passing its completion here
                // would run it twice.
                if (name == appFolderName())
                    self->keepAppFolder(identifier, {});
                if (completion)
                    completion(true);
            });
    });
}

// --- Rename, move, delete ----------------------------------------------------------------------------------

void GoogleAPI::editFileID(const QString& fileID, const QString& fileName, BoolDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, fileID, fileName, completion = std::move(completion)] {
        if (!self)
            return;
        // The first request only shows that the file can be reached; its body is not used. The
        // reply lambdas hold the strings and the completion but not the client, so they need no
        // check of self.
        driveService().send("GET", fileUrl(fileID), {}, {}, [fileID, fileName, completion](const GoogleReply& found) {
            if (!found.ok()) {
                if (completion)
                    completion(false);
                return;
            }
            const QJsonObject change{{QStringLiteral("name"), fileName}, {QStringLiteral("modifiedTime"), nowRfc3339()}};
            driveService().send("PATCH", fileUrl(fileID), jsonBody(change), kJson,
                                [completion](const GoogleReply& updated) {
                                    if (completion)
                                        completion(updated.ok());
                                });
        });
    });
}

void GoogleAPI::moveFileID(const QString& fileID, const QString& folderID, MoveDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, fileID, folderID, completion = std::move(completion)] {
        if (!self)
            return;
        // A move takes two requests, because the folders to leave must be known before they can be
        // named. Drive returns the parents only when the fields parameter asks for them.
        driveService().send(
            "GET", fileUrl(fileID, {}, {{QStringLiteral("fields"), QStringLiteral("parents")}}), {}, {},
            [fileID, folderID, completion](const GoogleReply& found) {
                if (!found.ok()) {
                    if (completion)
                        completion(false, found.errorText);
                    return;
                }
                QStringList parents;
                for (const QJsonValue& parent : found.json().value(QStringLiteral("parents")).toArray())
                    parents.append(parent.toString());
                // Drive does not accept a new parents list in the body of an update; the change of
                // folder goes into the query, and the body carries just the new time.
                const QUrl url = fileUrl(fileID, {},
                                         {{QStringLiteral("addParents"), folderID},
                                          {QStringLiteral("removeParents"), parents.join(QStringLiteral(", "))},
                                          {QStringLiteral("fields"), QStringLiteral("id, parents")}});
                const QJsonObject change{{QStringLiteral("modifiedTime"), nowRfc3339()}};
                driveService().send("PATCH", url, jsonBody(change), kJson, [completion](const GoogleReply& moved) {
                    // Callers must judge by the flag, not by whether the text is empty, since
                    // success also comes with a text.
                    if (completion)
                        completion(moved.ok(), moved.ok() ? QStringLiteral("(null)") : moved.errorText);
                });
            });
    });
}

void GoogleAPI::deleteFileID(const QString& fileID, BoolDone completion)
{
    // An empty identifier would give an address that ends in "/files/" and names no file. Nothing
    // is sent and the completion is not run.
    if (fileID.isEmpty())
        return;
    QPointer<GoogleAPI> self(this);
    onMainThread([self, fileID, completion = std::move(completion)] {
        if (!self)
            return;
        // Drive's DELETE removes the file for good and does not move it to the trash.
        self->m_editFileListTicket = driveService().send("DELETE", fileUrl(fileID), {}, {},
                                                         [self, completion](const GoogleReply& reply) {
                                                             // Only the ticket belongs to the client. The
                                                             // completion runs even when the client is gone,
                                                             // unlike in createFolder().
                                                             if (self)
                                                                 self->m_editFileListTicket = nullptr;
                                                             if (completion)
                                                                 completion(reply.ok());
                                                         });
    });
}

// --- Downloads and thumbnails ------------------------------------------------------------------------------

void GoogleAPI::fetchBytes(const QUrl& url, std::function<void(std::optional<QByteArray>, const QString&)> done)
{
    // Reads a whole answer into memory under the content limits. The callback is called without a
    // test, so it must not be empty.
    GoogleTransport::Call call;
    call.verb = "GET";
    call.url = url;
    call.limits = GoogleLimits::content();
    driveService().send(std::move(call), [done](const GoogleReply& reply) {
        // The optional tells a failure from an empty file: the latter arrives as a byte array of
        // length zero.
        if (reply.ok())
            done(reply.body, {});
        else
            done(std::nullopt, reply.errorText);
    });
}

void GoogleAPI::getFileFields(const QString& fileID, const QString& fields,
                              std::function<void(std::optional<QJsonObject>)> completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, fileID, fields, completion = std::move(completion)] {
        if (!self)
            return;
        // The fields text is passed on as Drive's field selection, for example "id,name", and
        // decides which keys the resulting object can hold.
        driveService().send("GET", fileUrl(fileID, {}, {{QStringLiteral("fields"), fields}}), {}, {},
                            [completion](const GoogleReply& reply) {
                                if (completion)
                                    completion(reply.ok() ? std::optional<QJsonObject>(reply.json()) : std::nullopt);
                            });
    });
}

void GoogleAPI::downloadContent(const QString& fileID, std::function<void(std::optional<QByteArray>)> completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, fileID, completion = std::move(completion)] {
        if (!self)
            return;
        // With alt=media Drive answers with the file's content; without it the same address
        // returns the metadata.
        self->fetchBytes(fileUrl(fileID, {}, {{QStringLiteral("alt"), QStringLiteral("media")}}),
                         [completion](std::optional<QByteArray> bytes, const QString& error) {
                             if (!bytes)
                                 VLOG_ERROR(QStringLiteral("Downloading a Drive file failed: ") + error);
                             if (completion)
                                 completion(std::move(bytes));
                         });
    });
}

void GoogleAPI::downloadInto(const QUrl& url, const QString& folder, const QString& name, FileDone completion)
{
    // This is the path the caller hopes for. It is reported on failure, while a success reports
    // the path really written, which differs when the name was already taken.
    const QString intended = CloudFileWriter::pathIn(folder, CloudFileWriter::safeComponent(name));
    // The folder must exist beforehand, as it is not created here. The failure is delivered
    // through onMain() and no request is sent.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        onMain([intended, completion] {
            if (completion)
                completion(intended, false);
        });
        return;
    }
    // The content streams into the folder on the transport's thread and takes a free name there.
    GoogleTransport::Call call;
    call.verb = "GET";
    call.url = url;
    call.limits = GoogleLimits::download();
    // With this kind of answer the reply names the written file in filePath, and that is what the
    // lambda below reads.
    call.answer = GoogleTransport::Answer::file;
    call.answerFolder = folder;
    call.answerName = name;
    driveService().send(std::move(call), [intended, completion](const GoogleReply& reply) {
        // A good status is not enough: the reply must also name a file.
        const bool written = reply.ok() && !reply.filePath.isEmpty();
        if (!written)
            VLOG_ERROR(QStringLiteral("Downloading a Drive file failed: ") + reply.errorText);
        if (completion)
            completion(written ? reply.filePath : intended, written);
    });
}

void GoogleAPI::downloadFile(const QJsonObject& file, bool isExportingToPDF, const QString& destinationFolder,
                             FileDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, file, isExportingToPDF, destinationFolder, completion = std::move(completion)] {
        if (!self)
            return;
        const QString original = file.value(QStringLiteral("originalFilename")).toString();
        // With originalFilename "IMG_1.jpg" and name "Holiday" the file is saved as "IMG_1.jpg".
        // Google's own document types have no originalFilename, so their name is used.
        const QString name = original.isEmpty() ? file.value(QStringLiteral("name")).toString() : original;
        const QString fileID = file.value(QStringLiteral("id")).toString();
        // Google's own documents have no stored bytes to fetch and must be converted through the
        // export address; ordinary files are fetched as they are.
        const QUrl url = isExportingToPDF
            ? fileUrl(fileID, QStringLiteral("/export"), {{QStringLiteral("mimeType"), QStringLiteral("application/pdf")}})
            : fileUrl(fileID, {}, {{QStringLiteral("alt"), QStringLiteral("media")}});
        self->downloadInto(url, destinationFolder, name, completion);
    });
}

void GoogleAPI::downloadImageWithFileID(const QString& fileID, const QString& fileName,
                                        const QString& destinationFolder, FileDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, fileID, fileName, destinationFolder, completion = std::move(completion)] {
        if (!self)
            return;
        self->downloadInto(fileUrl(fileID, {}, {{QStringLiteral("alt"), QStringLiteral("media")}}), destinationFolder,
                           fileName, completion);
    });
}

// The file's name stays out of the log, as Drive file names do.
void GoogleAPI::updateThumbnailImage(const QString& thumbnailLink, const QString& /*fileName*/,
                                     ThumbnailDone completion)
{
    {
        // One step, whatever thread asks: compare with the last address and replace it.
        QMutexLocker lock(&thumbnailAddressLock);
        // Only a null link counts as no address. A link that is empty but not null is still
        // treated as an address.
        const std::optional<QString> address =
            thumbnailLink.isNull() ? std::nullopt : std::optional<QString>(thumbnailLink);
        // A repeated address ends here without a request or a completion. For the links A, A, B, A
        // the first, third and fourth are fetched.
        if (address == lastThumbnailAddress)
            return;
        // Stored before the request starts, so a second call made during the download is already
        // seen as a repeat.
        lastThumbnailAddress = address;
        // A null link fetches nothing but resets the memory, so the link shown before it can be
        // fetched again.
        if (!address)
            return;
    }
    QPointer<GoogleAPI> self(this);
    onMainThread([self, thumbnailLink, completion = std::move(completion)] {
        if (!self)
            return;
        VLOG_DEBUG(QStringLiteral("Fetching a Drive thumbnail"));
        GoogleTransport::Call call;
        call.verb = "GET";
        call.url = QUrl(thumbnailLink);
        call.limits = GoogleLimits::thumbnail();
        call.answer = GoogleTransport::Answer::image;
        // The access token goes along only when the link is on a configured service host.
        driveService().send(std::move(call), [self, completion](const GoogleReply& reply) {
            if (!self)
                return;
            // The kept image is untouched on this path, and the completion receives the earlier
            // one together with the failure text.
            if (!reply.ok() || reply.body.isEmpty()) {
                if (completion)
                    completion(self->m_image, QStringLiteral("Failed to fetch thumbnail"));
                return;
            }
            // Content that arrived but could not be decoded gives a null image, which still
            // replaces the kept one; the text tells the two cases apart.
            const QImage image = reply.image;
            self->m_image = image;
            if (completion)
                completion(self->m_image, image.isNull() ? QStringLiteral("Failed to make image") : QStringLiteral("Success"));
        });
    });
}
