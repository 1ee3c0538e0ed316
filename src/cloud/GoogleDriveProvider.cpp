#include "GoogleDriveProvider.h"

#include "GoogleAPI.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"

GoogleDriveProvider::GoogleDriveProvider()
    : m_client(std::make_unique<GoogleAPI>())
{
}

GoogleDriveProvider::~GoogleDriveProvider() = default;

void GoogleDriveProvider::install()
{
    DriveProvider::setFactory([] { return std::make_unique<GoogleDriveProvider>(); });
}

bool GoogleDriveProvider::isSignedIn() const
{
    return m_client->isSignedIn();
}

QString GoogleDriveProvider::getUserEmail() const
{
    return m_client->getUserEmail();
}

void GoogleDriveProvider::runSigninDrive(std::function<void()> done)
{
    m_client->runSigninDrive([done = std::move(done)](bool) {
        if (done)
            done();
    });
}

void GoogleDriveProvider::signOut()
{
    m_client->signOut();
}

void GoogleDriveProvider::withAppFolder(std::function<void(bool)> next)
{
    // The check must not take the shortcut of a remembered identifier: it finds or makes the folder afresh.
    m_client->setFolderIdentifier(QString());
    auto answered = std::make_shared<bool>(false);
    m_client->getFoldersFromUploadClicked(true, [answered, next = std::move(next)](bool found) {
        if (*answered)
            return;
        *answered = true;
        next(found);
    });
}

void GoogleDriveProvider::uploadFilesToGoogleDriveFolder(const QString& path, Completion completion)
{
    withAppFolder([this, path, completion](bool found) {
        const QString folder = Preferences::shared().stringForKey(LibraryTexts::kPreferenceName);
        if (!found || folder.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        m_client->uploadFileAtPath(path, folder, [completion](bool success, int, int, const QString& message) {
            VLOG_INFO(QStringLiteral("Automatic upload: ") + message);
            if (completion)
                completion(success);
        });
    });
}

void GoogleDriveProvider::uploadFilesToGoogleDrive(bool flag, Completion completion)
{
    Q_UNUSED(flag);
    withAppFolder([this, completion](bool found) {
        if (!found) {
            if (completion)
                completion(false);
            return;
        }
        QStringList paths;
        for (const QVariant& entry : GlobalObjects::shared().uploadDriveDataSource)
            paths.append(entry.toString());
        if (paths.isEmpty()) {
            if (completion)
                completion(false);
            return;
        }
        GlobalObjects::shared().isUploadStarted = true;
        uploadNext(paths, true, completion);
    });
}

void GoogleDriveProvider::uploadNext(QStringList paths, bool allUploaded, Completion completion)
{
    // One file at a time; a cancel from the upload bar stops the run without an answer.
    if (GlobalObjects::shared().isCancelUploadOperation)
        return;
    if (paths.isEmpty()) {
        if (completion)
            completion(allUploaded);
        return;
    }
    const QString path = paths.takeFirst();
    const QString folder = Preferences::shared().stringForKey(LibraryTexts::kPreferenceName);
    m_client->uploadFileAtPath(path, folder, [this, paths, allUploaded, completion](bool success, int, int, const QString&) {
        uploadNext(paths, allUploaded && success, completion);
    });
}
