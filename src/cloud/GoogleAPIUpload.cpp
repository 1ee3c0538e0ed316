/*
 * Sends local files to Drive and videos to YouTube as resumable uploads, and maps file names to
 * media types and back. uploadFileAtPath() lists the target folder through sortDuplicateFiles(),
 * turns away a name that is already there and then calls startUpload(). uploadVideoFile() signs in
 * to YouTube, builds the metadata and reaches the same startUpload() through uploadVideo(). The
 * newest upload is held in m_uploadFileTicket until it finishes.
 */
#include "GoogleAPI.h"

#include "CloudSettings.h"
#include "DriveQuery.h"
#include "FormEncoding.h"
#include "GoogleService.h"
#include "ResumableUpload.h"
#include "core/MainThread.h"
#include "core/Singleton.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace {
// Used for a Drive upload when the file name gives no known type; videos fall back to the next
// constant instead.
const QString kDefaultUploadType = QStringLiteral("binary/octet-stream");
const QString kDefaultVideoType = QStringLiteral("video/mp4");
const QString kVideoDescription = QStringLiteral("Velmo_video");

// The media the application makes and shows, before the desktop's own registry.
const QHash<QString, QString>& knownTypes()
{
    // Keys are in lower case because MIMETypeForFilename() lowers the extension before it looks
    // here. Two keys share image/jpeg, which the reverse search has to allow for.
    static const QHash<QString, QString> types{
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},  {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},   {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")}, {QStringLiteral("m4v"), QStringLiteral("video/x-m4v")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")}};
    return types;
}

QString describeFailure(const GoogleReply& reply)
{
    // A positive status means that a server answered: status 403 with the text "quota" gives "HTTP
    // 403: quota". The error text is inserted last, so a "%1" inside it is not taken for a place
    // marker.
    if (reply.status > 0)
        return QStringLiteral("HTTP %1: %2").arg(reply.status).arg(reply.errorText);
    return reply.errorText.isEmpty() ? QStringLiteral("The upload failed") : reply.errorText;
}
}

// The comparison is exact, so "Photo.jpg" and "photo.jpg" count as different files.
bool GoogleAPI::findFileNames(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseSensitive);
}

// "CLIP.MOV" has the suffix "MOV", is looked up as "mov" and gives video/quicktime. A name without
// an extension, such as "notes", gets the default.
QString GoogleAPI::MIMETypeForFilename(const QString& fileName, const QString& defaultMIMEType)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty())
        return defaultMIMEType;
    const auto known = knownTypes().constFind(extension.toLower());
    if (known != knownTypes().constEnd())
        return *known;
    const QList<QMimeType> registered = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + extension);
    return registered.isEmpty() ? defaultMIMEType : registered.first().name();
}

std::optional<QString> GoogleAPI::extensionForMIMEType(const QString& mimeType)
{
    // The hash has no fixed order, so "jpeg" is skipped to make image/jpeg give "jpg" every time.
    // The result carries no leading dot.
    for (auto it = knownTypes().constBegin(); it != knownTypes().constEnd(); ++it)
        if (it.value() == mimeType && it.key() != QLatin1String("jpeg"))
            return it.key();
    const QMimeType registered = QMimeDatabase().mimeTypeForName(mimeType);
    if (!registered.isValid() || registered.preferredSuffix().isEmpty())
        return std::nullopt;
    return registered.preferredSuffix();
}

void GoogleAPI::sortDuplicateFiles(const QString& fileName, const QString& folderID, FilesDone completion)
{
    Q_UNUSED(fileName);
    QPointer<GoogleAPI> self(this);
    onMainThread([self, folderID, completion = std::move(completion)] {
        if (!self)
            return;
        // The previous listing and its error are dropped before the new one starts; the app folder
        // search, by contrast, puts them back.
        self->m_fileList.reset();
        self->m_fileListFetchError.clear();
        // The trashed field is requested because the listing may hold trashed files, which
        // uploadFileAtPath() filters out. Drive sends nextPageToken only if it is named here, and
        // without it a long listing could not be continued.
        self->listFiles(DriveQuery::inParents(folderID), QStringLiteral("kind,nextPageToken,files(mimeType,id,name,trashed)"),
                        [completion](const std::optional<QJsonArray>& files) {
                            if (completion)
                                completion(files);
                        });
    });
}

void GoogleAPI::startUpload(GoogleService& service, const QUrl& initiation, const QJsonObject& metadata,
                            const QString& path, const QString& contentType,
                            std::function<void(const GoogleReply&)> done)
{
    // A second upload replaces the handle; pause and stop then act on the newest one.
    QPointer<GoogleAPI> self(this);
    // The callback has to know its own upload, but the pointer exists only once the constructor
    // has returned. The shared cell is filled after that and read when the upload ends.
    auto made = std::make_shared<ResumableUpload*>(nullptr);
    auto* upload = new ResumableUpload(service, initiation, metadata, path, contentType,
                                       [self, done, made](const GoogleReply& reply) {
                                           // If upload B starts while A is running, the ticket
                                           // holds B. The end of A then leaves it alone, and only
                                           // the end of B clears it.
                                           if (self && self->m_uploadFileTicket == *made)
                                               self->m_uploadFileTicket = nullptr;
                                           done(reply);
                                       },
                                       this);
    *made = upload;
    const QString name = QFileInfo(path).fileName();
    // Naming this as the context object makes Qt drop the connection when the client is destroyed,
    // so the lambda may use it without a check.
    connect(upload, &ResumableUpload::progress, this, [this, name](qint64 sent, qint64 total) {
        VLOG_DEBUG(QStringLiteral("file name progress %1 Read = %2 length = %3").arg(name).arg(sent).arg(total));
        emit uploadProgress(name, sent, total);
    });
    m_uploadFileTicket = upload;
    // Starting comes last, so the progress signal is connected and the ticket set before anything
    // can be reported.
    upload->start();
}

void GoogleAPI::uploadFileAtPath(const QString& path, const QString& folderID, UploadDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, path, folderID, completion = std::move(completion)] {
        if (!self)
            return;
        const QString name = QFileInfo(path).fileName();
        // Each failure reaches the caller in this one form; the details of a failed transfer go
        // only to the log.
        auto fail = [completion] {
            if (completion)
                completion(false, 0, 0, QStringLiteral("Error"));
        };
        self->sortDuplicateFiles(name, folderID, [self, path, folderID, name, completion, fail](
                                                     const std::optional<QJsonArray>& files) {
            // Without a listing a duplicate cannot be ruled out, so nothing is uploaded.
            if (!self || !files) {
                fail();
                return;
            }
            QStringList names;
            for (const QJsonValue& value : *files) {
                const QJsonObject file = value.toObject();
                // A trashed file does not block its name. A missing trashed value reads as false,
                // so such a file counts as present.
                if (!file.value(QStringLiteral("trashed")).toBool())
                    names.append(file.value(QStringLiteral("name")).toString());
            }
            if (findFileNames(names, name)) {
                // A duplicate is reported with true as well, but with counts of zero. Callers must
                // look at the text or the counts to tell it from a finished upload, which gives
                // 100 and 100.
                if (completion)
                    completion(true, 0, 0, QStringLiteral("ITEM IS DUPLICATED"));
                return;
            }
            // Tested after the listing has come back, since the file may have disappeared during
            // the wait.
            if (!QFileInfo(path).isFile()) {
                fail();
                return;
            }
            // Without parents Drive would put the file in the root instead of the chosen folder.
            const QJsonObject metadata{{QStringLiteral("name"), name},
                                       {QStringLiteral("parents"), QJsonArray{folderID}}};
            QUrl initiation(CloudSettings::driveUpload().toString() + QStringLiteral("/files"));
            // This request only opens the upload session with the metadata; the content follows in
            // separate requests.
            initiation.setQuery(QStringLiteral("uploadType=resumable&fields=id"));
            // The new file stays private, like the folder it lands in.
            self->startUpload(driveService(), initiation, metadata, path,
                              MIMETypeForFilename(name, kDefaultUploadType), [completion, fail](const GoogleReply& reply) {
                                  if (!reply.ok()) {
                                      VLOG_ERROR(QStringLiteral("The Drive upload failed: ") + describeFailure(reply));
                                      fail();
                                      return;
                                  }
                                  if (completion)
                                      completion(true, 100, 100, QStringLiteral("NO"));
                              });
        });
    });
}

void GoogleAPI::uploadVideoFile(const QString& path, TextDone completion)
{
    QPointer<GoogleAPI> self(this);
    runSigninYoutube([self, path, completion](bool success) {
        if (!self)
            return;
        // The caller hears of a sign-in that failed or was abandoned instead of waiting for ever.
        if (!success) {
            if (completion)
                completion(QStringLiteral("The YouTube sign-in did not complete: ") + self->m_channelListFetchError);
            return;
        }
        // The two top-level keys must match the part list in uploadVideo(), which names snippet
        // and status. The title is the file name with its extension.
        const QJsonObject video{
            {QStringLiteral("snippet"), QJsonObject{{QStringLiteral("title"), QFileInfo(path).fileName()},
                                                    {QStringLiteral("description"), kVideoDescription}}},
            {QStringLiteral("status"), QJsonObject{{QStringLiteral("privacyStatus"), CloudSettings::youTubePrivacyStatus()}}}};
        self->uploadVideo(video, path, completion);
    });
}

void GoogleAPI::uploadVideo(const QJsonObject& video, const QString& path, TextDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, video, path, completion = std::move(completion)] {
        if (!self)
            return;
        // A missing file is reported before YouTube is contacted.
        if (!QFileInfo(path).isFile()) {
            if (completion)
                completion(QStringLiteral("No Upload File Found"));
            return;
        }
        QUrl initiation = CloudSettings::youTubeUpload();
        initiation.setQuery(QStringLiteral("uploadType=resumable&part=snippet,status"));
        const QString contentType = MIMETypeForFilename(QFileInfo(path).fileName(), kDefaultVideoType);
        self->startUpload(youtubeService(), initiation, video, path, contentType, [self, completion](const GoogleReply& reply) {
            if (reply.ok()) {
                // An empty text is the sign of success; each failure passes a text that is not
                // empty.
                if (completion)
                    completion(QString());
                return;
            }
            // An authorization failure, told by its status, ends the YouTube authorization; the Drive sign-in is a
            // separate authorization and stays.
            if (reply.status == 401)
                youtubeService().setAuthorizer(std::nullopt);
            const QString text = describeFailure(reply);
            VLOG_ERROR(QStringLiteral("The YouTube upload failed: ") + text);
            if (completion)
                completion(text);
        });
    });
}
