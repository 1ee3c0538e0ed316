/*
 * Holds the session state shared across the application and starts Google Drive uploads from it.
 * shared returns a bound object if there is one and otherwise creates its own on first use.
 * Uploads go through one lazily created provider and pass through its sign-in first when needed.
 * The list of captured camera files is guarded by a mutex, and cleaning it up deletes the files on
 * a worker thread while the caller waits.
 */
#include "GlobalObjects.h"

#include "DriveProvider.h"
#include "LibraryTexts.h"
#include "LocalDriveService.h"
#include "MediaFormats.h"
#include "core/Preferences.h"
#include "core/Singleton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {
std::unique_ptr<GlobalObjects>& instance()
{
    static std::unique_ptr<GlobalObjects> objects;
    return objects;
}

// The bound object is not owned here: whoever binds it must keep it alive until another object or
// null is bound.
GlobalObjects*& bound()
{
    static GlobalObjects* objects = nullptr;
    return objects;
}
}

GlobalObjects& GlobalObjects::shared()
{
    if (GlobalObjects* objects = bound())
        return *objects;
    auto& objects = instance();
    if (!objects)
        objects = std::make_unique<GlobalObjects>();
    return *objects;
}

// Destroys only the instance created by shared, so references to it must no longer be used. A
// bound object is unaffected and is still returned afterwards.
void GlobalObjects::resetShared()
{
    instance().reset();
}

void GlobalObjects::bindShared(GlobalObjects* objects)
{
    bound() = objects;
}

GlobalObjects::GlobalObjects()
    : videoFormates(MediaFormats::videos())
    , imageFormates(MediaFormats::images())
{
}

GlobalObjects::~GlobalObjects() = default;

void GlobalObjects::appendCamearaCapturedFile(const QString& path)
{
    QMutexLocker lock(&m_camearaCapturedFilesLock);
    m_camearaCapturedFiles.append(path);
}

QStringList GlobalObjects::camearaCapturedFiles() const
{
    // The copy is made under the lock, so a caller can walk the result while further captures are
    // appended.
    QMutexLocker lock(&m_camearaCapturedFilesLock);
    return m_camearaCapturedFiles;
}

void GlobalObjects::removeAllCamearaCapturedFiles()
{
    QMutexLocker lock(&m_camearaCapturedFilesLock);
    m_camearaCapturedFiles.clear();
}

DriveProvider& GlobalObjects::dataProvider()
{
    // create always returns a provider, so the dereference below holds.
    if (!m_dataProvider)
        m_dataProvider = DriveProvider::create(*this);
    return *m_dataProvider;
}

// Clears the sign-in details, drive choices and file lists of the session. The provider and the
// captured camera files are not touched, so a Google sign-in held by the provider is not ended
// here.
void GlobalObjects::resetSession()
{
    isFromLoginSignIn = false;
    emailString.clear();
    password.clear();
    userSelectedDrive.clear();
    selectedDrive.clear();
    uploadDriveDataSource.clear();
    isLogedInFromLocal = false;
    isSkipButtonClicked = false;
    viewAllDataSource.clear();
    googleDriveDataSource.clear();
    syncDrive = false;
    moveFilesFolder = false;
}

void GlobalObjects::uploadFilesToGoogleDrive(std::function<void(bool)> completionHandler)
{
    // Forget the remembered app-folder identifier so the upload looks the folder up afresh.
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, QString());
    Preferences::shared().synchronize();
    VLOG_DEBUG(QStringLiteral("upload to drive"));
    if (uploadDriveDataSource.isEmpty())
        return;
    // The sign-in callback below keeps a reference to this provider, so this object must outlive a
    // sign-in in progress.
    DriveProvider& provider = dataProvider();
    if (provider.isSignedIn()) {
        provider.uploadFilesToGoogleDrive(false, std::move(completionHandler));
        return;
    }
    // A sign-in that did not succeed ends the upload; asking the provider to upload would only sign in again.
    provider.runSigninDrive([&provider, completionHandler = std::move(completionHandler)]() mutable {
        if (!provider.isSignedIn()) {
            // Calling an empty std::function throws, so the handler is optional only because of
            // this test.
            if (completionHandler)
                completionHandler(false);
            return;
        }
        provider.uploadFilesToGoogleDrive(false, std::move(completionHandler));
    });
}

// Uploads one file by path, independent of the upload list, with the same order of steps: check
// the sign-in, sign in if needed, check again, then upload.
void GlobalObjects::automaticUploadToGoogleDrive(const QString& fileName, std::function<void(bool)> completionHandler)
{
    VLOG_DEBUG(QStringLiteral("upload to drive"));
    DriveProvider& provider = dataProvider();
    if (provider.isSignedIn()) {
        provider.uploadFilesToGoogleDriveFolder(fileName, std::move(completionHandler));
        return;
    }
    // The file name is captured by value because the sign-in may end after the caller's string is
    // gone.
    provider.runSigninDrive([&provider, fileName, completionHandler = std::move(completionHandler)]() mutable {
        if (!provider.isSignedIn()) {
            if (completionHandler)
                completionHandler(false);
            return;
        }
        provider.uploadFilesToGoogleDriveFolder(fileName, std::move(completionHandler));
    });
}

void GlobalObjects::deleteCameraCapturedFilesFromLocalOnceUploadCompleted()
{
    // Take and empty under the lock: a capture appended meanwhile is either in this batch or kept for the next.
    QStringList taken;
    {
        QMutexLocker lock(&m_camearaCapturedFilesLock);
        taken.swap(m_camearaCapturedFiles);
    }
    // With nothing captured no thread is started.
    if (taken.isEmpty())
        return;
    // The local-drive service reports each removal before it returns, so one pass deletes strictly in order.
    std::unique_ptr<QThread> deleteQueue(QThread::create([taken]() {
        for (const QString& path : taken) {
            VLOG_INFO(QStringLiteral("url = ") + path);
            LocalDriveService::shared().removeLocalFiles(path, [](bool isSuccess) {
                VLOG_INFO(QStringLiteral("IsSuccess= ") + (isSuccess ? QStringLiteral("true") : QStringLiteral("false")));
            });
        }
    }));
    deleteQueue->setObjectName(QStringLiteral("DeleteQueue"));
    deleteQueue->start(QThread::HighestPriority);
    // Blocks the caller until the last removal has been reported. The wait is also needed because
    // the thread object is destroyed on return, and destroying a QThread that is still running
    // aborts the program.
    deleteQueue->wait();
}

// Sizes the window to the primary screen's available area, which leaves out space reserved by
// panels or docks. It does nothing without a window or a screen.
void fitWindowToScreen(QWindow* window)
{
    if (!window)
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->setGeometry(screen->availableGeometry());
    window->requestUpdate();
}
