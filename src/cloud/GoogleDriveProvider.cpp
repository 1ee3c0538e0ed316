/*
 * Passes the shared state's Drive calls on to a data provider that each instance owns, and narrows
 * its answers to what the interface carries. A folder upload reports only success, its message
 * going to the log, while the manual upload also needs the session objects given at construction.
 */
#include "GoogleDriveProvider.h"

#include "DataProvider.h"
#include "core/Singleton.h"

GoogleDriveProvider::GoogleDriveProvider(GlobalObjects& objects)
    : m_objects(objects)
    , m_provider(std::make_unique<DataProvider>())
{
}

GoogleDriveProvider::~GoogleDriveProvider() = default;

void GoogleDriveProvider::install()
{
    DriveProvider::setFactory(
        [](GlobalObjects& objects) { return std::make_unique<GoogleDriveProvider>(objects); });
}

bool GoogleDriveProvider::isSignedIn() const
{
    return m_provider->googleDrive().isSignedIn();
}

QString GoogleDriveProvider::getUserEmail() const
{
    return m_provider->googleDrive().getUserEmail();
}

void GoogleDriveProvider::runSigninDrive(std::function<void()> done)
{
    // The flag the sign-in answers with is dropped, so done runs whichever way it ended;
    // isSignedIn() tells the outcome.
    m_provider->googleDrive().runSigninDrive([done = std::move(done)](bool) {
        if (done)
            done();
    });
}

void GoogleDriveProvider::signOut()
{
    m_provider->googleDrive().signOut();
}

void GoogleDriveProvider::uploadFilesToGoogleDriveFolder(const QString& path, Completion completion)
{
    m_provider->uploadFilesToGoogleDriveFolder(path, [completion](bool success, int, int, const QString& message) {
        VLOG_INFO(QStringLiteral("Automatic upload: ") + message);
        if (completion)
            completion(success);
    });
}

void GoogleDriveProvider::uploadFilesToGoogleDrive(bool flag, Completion completion)
{
    // The flag has no effect on the upload.
    Q_UNUSED(flag);
    m_provider->uploadFilesToGoogleDrive(m_objects, std::move(completion));
}
