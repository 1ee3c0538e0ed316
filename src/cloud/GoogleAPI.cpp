/*
 * Signs clients in and out, lists Drive files and turns them into cloud item records. A listing
 * starts on the main thread in listFiles, which requests one page after another, joins them
 * through offMain and stores the result in m_fileList before answering. listForRecords then
 * converts the files for a completion, while listForDelegate hands over the raw files, which can
 * come back through getFileFoldersNames for conversion. Callbacks that outlast a call hold a
 * QPointer and check it before touching the client.
 */
#include "GoogleAPI.h"

#include "CloudItemRecord.h"
#include "CloudSettings.h"
#include "DriveQuery.h"
#include "FormEncoding.h"
#include "GoogleService.h"
#include "GoogleSignIn.h"
#include "ResumableUpload.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "core/WorkerQueue.h"

#include <QDesktopServices>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

QString GoogleAPI::appFolderName()
{
    return CloudSettings::appFolderName();
}

GoogleAPI::GoogleAPI(QObject* parent)
    : QObject(parent)
{
    GoogleSignIn::shared().loadStoredAuthorization();
}

// The tickets are QPointers, so a request that has already been destroyed reads as null and is
// skipped.
GoogleAPI::~GoogleAPI()
{
    if (m_fileListTicket)
        m_fileListTicket->cancel();
    if (m_editFileListTicket)
        m_editFileListTicket->cancel();
    if (m_uploadFileTicket)
        m_uploadFileTicket->cancel();
}

GoogleService& GoogleAPI::driveService()
{
    return GoogleService::driveService();
}

GoogleService& GoogleAPI::youtubeService()
{
    return GoogleService::youtubeService();
}

// On the main thread fn has finished when this returns; from another thread it is merely queued,
// so callers cannot count on its effects yet.
void GoogleAPI::onMainThread(std::function<void()> fn)
{
    if (isMainThread())
        fn();
    else
        onMain(this, std::move(fn));
}

bool GoogleAPI::isSignedIn() const
{
    // The e-mail decides: an authorization that is usable but carries no address counts as signed
    // out.
    return !getUserEmail().isEmpty();
}

QString GoogleAPI::getUserEmail() const
{
    const auto& authorizer = driveService().authorizer();
    if (!authorizer || !authorizer->canAuthorize())
        return {};
    return authorizer->email;
}

// The sign-in can outlast this client, in which case done is not called. On failure the error text
// is stored before done(false), so the callback can read it through fileListFetchError().
void GoogleAPI::runSigninDrive(BoolDone done)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, done = std::move(done)]() mutable {
        GoogleSignIn::shared().signIn(GoogleSignIn::Service::drive, [self, done = std::move(done)](bool success) {
            if (!self)
                return;
            if (!success)
                self->m_fileListFetchError = GoogleSignIn::shared().lastError(GoogleSignIn::Service::drive);
            if (done)
                done(success);
        });
    });
}

// Works like runSigninDrive, but keeps its failure text in channelListFetchError(), so the two
// sign-ins do not overwrite each other's error.
void GoogleAPI::runSigninYoutube(BoolDone done)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, done = std::move(done)]() mutable {
        GoogleSignIn::shared().signIn(GoogleSignIn::Service::youtube, [self, done = std::move(done)](bool success) {
            if (!self)
                return;
            if (!success)
                self->m_channelListFetchError = GoogleSignIn::shared().lastError(GoogleSignIn::Service::youtube);
            if (done)
                done(success);
        });
    });
}

void GoogleAPI::signOut()
{
    onMainThread([] {
        GoogleSignIn::shared().removeStoredAuthorization();
        driveService().setAuthorizer(std::nullopt);
        youtubeService().setAuthorizer(std::nullopt);
    });
}

// Acts as a toggle: signed out, it starts the Drive sign-in without a callback; signed in, it
// removes the stored authorization. It clears the Drive service's authorizer alone, whereas
// signOut() clears YouTube's too.
void GoogleAPI::signInClicked()
{
    onMainThread([this] {
        if (!isSignedIn()) {
            runSigninDrive({});
            return;
        }
        GoogleSignIn::shared().removeStoredAuthorization();
        driveService().setAuthorizer(std::nullopt);
    });
}

void GoogleAPI::cancelFetchClicked()
{
    onMainThread([this] {
        if (m_fileListTicket)
            m_fileListTicket->cancel();
        // Dropping the ticket makes a repeated click do nothing until another request is sent.
        m_fileListTicket = nullptr;
        if (m_editFileListTicket)
            m_editFileListTicket->cancel();
        m_editFileListTicket = nullptr;
    });
}

void GoogleAPI::pauseUploadClicked()
{
    onMainThread([this] {
        // The same call pauses and resumes, depending on the upload's present state; without an
        // upload it does nothing.
        if (m_uploadFileTicket)
            m_uploadFileTicket->setPaused(!m_uploadFileTicket->isPaused());
    });
}

void GoogleAPI::stopUploadClicked()
{
    onMainThread([this] {
        if (m_uploadFileTicket)
            m_uploadFileTicket->cancel();
        m_uploadFileTicket = nullptr;
    });
}

void GoogleAPI::loggingCheckClicked(bool on)
{
    driveService().setRequestLogging(on);
    youtubeService().setRequestLogging(on);
}

void GoogleAPI::openConsoleClicked()
{
    QDesktopServices::openUrl(CloudSettings::developerConsole());
}

// Looks the name up in the last stored listing and sends no request. An ID that is not listed, say
// abc, comes back as <abc>.
QString GoogleAPI::descriptionForFileID(const QString& fileID) const
{
    if (m_fileList) {
        for (const QJsonValue& value : m_fileList->value(QStringLiteral("files")).toArray()) {
            const QJsonObject file = value.toObject();
            if (file.value(QStringLiteral("id")).toString() == fileID)
                return file.value(QStringLiteral("name")).toString();
        }
    }
    return QStringLiteral("<%1>").arg(fileID);
}

// A plain string is taken as a file ID; an object is described according to its kind. Any other
// kind gives nullopt, which differs from an empty text, the result when a known kind lacks its
// field.
std::optional<QString> GoogleAPI::descriptionForDetailItem(const QVariant& item) const
{
    if (item.typeId() == QMetaType::QString)
        return descriptionForFileID(item.toString());
    const QJsonObject object = item.toJsonObject();
    const QString kind = object.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("drive#revision"))
        return object.value(QStringLiteral("modifiedTime")).toString();
    if (kind == QLatin1String("drive#permission"))
        return object.value(QStringLiteral("displayName")).toString();
    if (kind == QLatin1String("drive#file"))
        return descriptionForFileID(object.value(QStringLiteral("id")).toString());
    return std::nullopt;
}

void GoogleAPI::setFolderIdentifier(const QString& identifier)
{
    m_folderIdentifier = identifier;
}

GoogleAPIDelegate* GoogleAPI::delegate() const
{
    // The raw pointer is handed out only while the delegate's lifetime token exists, so a
    // destroyed receiver reads as null. Fetch it anew for each delivery instead of keeping it.
    return m_delegateLifetime.expired() ? nullptr : m_delegate;
}

void GoogleAPI::setDelegate(GoogleAPIDelegate* delegate)
{
    m_delegate = delegate;
    // A null delegate gets an empty weak_ptr, which counts as expired, so delegate() returns null
    // for it as well.
    m_delegateLifetime = delegate ? delegate->lifetime() : std::weak_ptr<void>();
}

// --- Listings ----------------------------------------------------------------------------------------------

void GoogleAPI::offMain(std::function<std::function<void()>()> work)
{
    // Large listings are joined and turned into records here, so no answer holds up the main thread; what work
    // returns runs back on the main thread, unless this client is gone by then.
    static QThreadPool* queue = newWorkerQueue(QStringLiteral("DriveListingQueue"), 2);
    QPointer<GoogleAPI> self(this);
    (void)QtConcurrent::run(queue, [self, work = std::move(work)] {
        // work runs even if the client has been destroyed meanwhile, so it must use captured
        // values and static functions only. Access to members belongs in the function it returns,
        // which runs after the check of self.
        std::function<void()> then = work();
        onMain([self, then = std::move(then)] {
            if (self && then)
                then();
        });
    });
}

void GoogleAPI::listFiles(const QString& query, const QString& fields, FilesDone done)
{
    // The fields text also selects the paging: firstPage() does not ask for nextPageToken, so such
    // a listing stops after one request even if more files match.
    const bool allPages = fields.contains(QLatin1String("nextPageToken"));
    struct Listing {
        // Each page's files as they came (shared, never copied on the main thread).
        QList<QJsonArray> pages;
        QSet<QString> seenTokens;
        std::function<void(const QString&)> fetchPage;
    };
    // The listing is shared by the callbacks of all its pages. fetchPage captures the listing that
    // owns it, which is a reference cycle, so the reply handler clears fetchPage whenever it does
    // not go on to another page; otherwise the listing would never be freed.
    auto listing = std::make_shared<Listing>();
    QPointer<GoogleAPI> self(this);
    listing->fetchPage = [self, query, fields, allPages, listing, done](const QString& pageToken) {
        if (!self)
            return;
        FormEncoding::Items items{{QStringLiteral("q"), query}, {QStringLiteral("fields"), fields}};
        if (!pageToken.isEmpty())
            items.append({QStringLiteral("pageToken"), pageToken});
        QUrl url(CloudSettings::driveApi().toString() + QStringLiteral("/files"));
        // The items are already percent-encoded, so they go in as they are: a quote inside the
        // Drive query travels as %27.
        url.setQuery(QString::fromLatin1(FormEncoding::encode(items)), QUrl::StrictMode);
        self->m_fileListTicket = driveService().send("GET", url, {}, {}, [self, allPages, listing,
                                                                           done](const GoogleReply& reply) {
            if (!self) {
                listing->fetchPage = nullptr;
                return;
            }
            self->m_fileListTicket = nullptr;
            // A failure on any page discards the whole listing: if page 3 fails, the files of
            // pages 1 and 2 are not delivered. m_fileList is left untouched, and the error text is
            // set before done sees nullopt.
            if (!reply.ok()) {
                listing->fetchPage = nullptr;
                self->m_fileListFetchError = reply.errorText.isEmpty() ? QStringLiteral("Error") : reply.errorText;
                done(std::nullopt);
                return;
            }
            const QJsonObject page = reply.json();
            // The page is kept before its token is judged, so the page that ends the listing still
            // counts. At the limit, the 1000th page is included and no further one is requested.
            listing->pages.append(page.value(QStringLiteral("files")).toArray());
            const QString next = page.value(QStringLiteral("nextPageToken")).toString();
            if (allPages && !next.isEmpty()) {
                // A service that hands out a token it gave before, or pages without end, would be asked forever:
                // the listing ends with what it has.
                if (listing->seenTokens.contains(next) || listing->pages.size() >= kMaxListingPages) {
                    VLOG_WARNING(QStringLiteral("A Drive listing stopped after %1 pages: %2")
                                     .arg(listing->pages.size())
                                     .arg(listing->seenTokens.contains(next) ? QStringLiteral("a page came back again")
                                                                             : QStringLiteral("too many pages")));
                } else {
                    listing->seenTokens.insert(next);
                    listing->fetchPage(next);
                    return;
                }
            }
            listing->fetchPage = nullptr;
            self->offMain([self, pages = std::move(listing->pages), page, done]() -> std::function<void()> {
                // A single page is reused as it is; several are appended in the order they
                // arrived, so the service's sorting survives.
                QJsonArray files = pages.size() == 1 ? pages.first() : QJsonArray();
                if (pages.size() > 1)
                    for (const QJsonArray& part : pages)
                        for (const QJsonValue& file : part)
                            files.append(file);
                // Fields other than the files, such as kind, come from the last page. The token is
                // removed because a listing stopped early may still carry one, and the stored list
                // stands for the whole result.
                QJsonObject whole = page;
                whole.remove(QStringLiteral("nextPageToken"));
                whole.insert(QStringLiteral("files"), files);
                return [self, whole, files, done] {
                    // The fields are updated before done, so a callback that calls fileList() or
                    // descriptionForFileID() sees this listing.
                    self->m_fileList = whole;
                    self->m_fileListFetchError.clear();
                    done(files);
                };
            });
        });
    };
    listing->fetchPage(QString());
}

void GoogleAPI::listForRecords(const QString& query, RecordsDone completion, bool clearFirst)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, query, completion = std::move(completion), clearFirst] {
        if (!self)
            return;
        // Clearing first keeps an older listing from remaining in m_fileList if this one fails.
        // Without it, the old list stays readable until the new one succeeds.
        if (clearFirst) {
            self->m_fileList.reset();
            self->m_fileListFetchError.clear();
        }
        // Success and failure both go on to the conversion, so a completion cannot tell a failed
        // listing from an empty one by its records; fileListFetchError() holds the difference.
        self->listFiles(query, DriveQuery::allPages(), [self, completion](const std::optional<QJsonArray>& files) {
            if (self)
                self->recordsOffMain(files, completion);
        });
    });
}

// Always drops the previous listing and error before asking, and delivers raw files instead of
// records.
void GoogleAPI::listForDelegate(const QString& query, const QString& fields)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, query, fields] {
        if (!self)
            return;
        self->m_fileList.reset();
        self->m_fileListFetchError.clear();
        self->listFiles(query, fields, [self](const std::optional<QJsonArray>& files) {
            if (self)
                self->deliverToDelegate(files);
        });
    });
}

void GoogleAPI::deliverToDelegate(const std::optional<QJsonArray>& files)
{
    if (GoogleAPIDelegate* receiver = delegate())
        receiver->getGoogleDriveFiles(files, !files || files->isEmpty());
}

void GoogleAPI::getFiles(RecordsDone completion)
{
    listForRecords(DriveQuery::media(), std::move(completion), false);
}

void GoogleAPI::getFolders(RecordsDone completion)
{
    listForRecords(DriveQuery::folders(), std::move(completion), false);
}

void GoogleAPI::getViewAllWithIdentifier(const QString& identifier, RecordsDone completion)
{
    listForRecords(DriveQuery::children(identifier), std::move(completion), false);
}

void GoogleAPI::getRecentsWithDateChanged(const QString& timestamp, RecordsDone completion)
{
    listForRecords(DriveQuery::recent(timestamp), std::move(completion), false);
}

void GoogleAPI::fetchFavoriteFiles(RecordsDone completion)
{
    listForRecords(DriveQuery::starred(), std::move(completion), true);
}

void GoogleAPI::fetchFavoriteImages(RecordsDone completion)
{
    listForRecords(DriveQuery::starredImages(), std::move(completion), true);
}

// The flags are tested in order and the first one set wins: (false, true, true) lists starred
// files, not images. With none set, the children of identifier are listed, as for a subfolder; the
// starred and image queries ignore identifier.
void GoogleAPI::getFilesFromSubFolder(bool isSubFolder, bool isFavorite, bool isImageFiles, const QString& identifier)
{
    QString query;
    if (isSubFolder)
        query = DriveQuery::children(identifier);
    else if (isFavorite)
        query = DriveQuery::starred();
    else if (isImageFiles)
        query = DriveQuery::images();
    else
        query = DriveQuery::children(identifier);
    listForDelegate(query, DriveQuery::allPages());
}

void GoogleAPI::getFoldersOnly()
{
    listForDelegate(DriveQuery::folders(), DriveQuery::allPagesWithKind());
}

void GoogleAPI::searchFileFoldersForKeywords(const QString& keyword)
{
    // Search asks for the first page only, so a broad keyword does not set off a long run of
    // requests.
    listForDelegate(DriveQuery::search(keyword), DriveQuery::firstPage());
}

QVariantList GoogleAPI::filterFileFolderNames(const std::optional<QJsonArray>& files)
{
    return CloudItemRecord::fromFiles(files);
}

void GoogleAPI::getFileFoldersNames(const std::optional<QJsonArray>& files)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, files] {
        if (!self)
            return;
        self->offMain([self, files]() -> std::function<void()> {
            // Both conversions are static and read just the captured files, which lets them run
            // off the main thread.
            const QVariantList records = filterFileFolderNames(files);
            // The app folder is recognised in passing; it is never shared.
            const QString appFolder = appFolderIn(files);
            return [self, records, appFolder] {
                // Files without the app folder leave the known identifier in place. It is updated
                // before the delegate is called, so the receiver already reads the new value from
                // folderIdentifier().
                if (!appFolder.isEmpty())
                    self->m_folderIdentifier = appFolder;
                if (GoogleAPIDelegate* receiver = self->delegate())
                    receiver->getGoogleDriveFileNames(records);
            };
        });
    });
}

void GoogleAPI::recordsOffMain(const std::optional<QJsonArray>& files, RecordsDone completion)
{
    offMain([files, completion]() -> std::function<void()> {
        const QVariantList records = filterFileFolderNames(files);
        return [records, completion] {
            // An empty completion is allowed; the records are then dropped.
            if (completion)
                completion(records);
        };
    });
}

// Returns an empty text when there are no files or no match. An entry without a trashed field
// counts as not trashed.
QString GoogleAPI::appFolderIn(const std::optional<QJsonArray>& files)
{
    QString found;
    if (!files)
        return found;
    for (const QJsonValue& value : *files) {
        const QJsonObject file = value.toObject();
        // Only a folder is the app folder; a file that happens to carry the name is not. The last one listed wins.
        if (!file.value(QStringLiteral("trashed")).toBool()
            && file.value(QStringLiteral("name")).toString() == appFolderName()
            && file.value(QStringLiteral("mimeType")).toString() == CloudItemRecord::kFolderMimeType)
            found = file.value(QStringLiteral("id")).toString();
    }
    return found;
}

// Converts like getFileFoldersNames, but answers the completion and does not update the app folder
// identifier.
void GoogleAPI::getFileFolders(const std::optional<QJsonArray>& files, RecordsDone completion)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, files, completion = std::move(completion)] {
        if (self)
            self->recordsOffMain(files, completion);
    });
}

// The recent records are built directly on the main thread, not on the listing queue, and nothing
// is sent when no delegate is alive.
void GoogleAPI::getRecentFiles(const std::optional<QJsonArray>& files)
{
    QPointer<GoogleAPI> self(this);
    onMainThread([self, files] {
        if (self)
            if (GoogleAPIDelegate* receiver = self->delegate())
                receiver->getRecentCreatedFiles(CloudItemRecord::recentFromFiles(files));
    });
}

void GoogleAPI::getRecentFiles(const std::optional<QJsonArray>& files, RecordsDone completion)
{
    // The work uses captured values and no member, so it needs no check of the client.
    onMainThread([files, completion = std::move(completion)] {
        if (completion)
            completion(CloudItemRecord::recentFromFiles(files));
    });
}
