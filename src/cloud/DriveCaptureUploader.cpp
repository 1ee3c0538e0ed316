#include "DriveCaptureUploader.h"

#include "core/MainThread.h"
#include "core/Preferences.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QPointer>

DriveCaptureUploader::DriveCaptureUploader(GlobalObjects& objects, QObject* parent)
    : QObject(parent), m_objects(objects)
{
}

void DriveCaptureUploader::uploadCapture(const QUrl& file, std::function<void()> noConnection)
{
    if (m_objects.defaultSelectedDrive != LibraryTexts::kGoogleDrive)
        return;
    // The drive side looks its app folder up again (or makes it) for every capture.
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, QString());
    Preferences::shared().synchronize();
    QPointer<DriveCaptureUploader> self(this);
    Utilize::shared().pingDriveHost([self, file, noConnection = std::move(noConnection)](bool reachable) {
        if (self)
            self->handleReachability(reachable, file, noConnection);
    });
}

void DriveCaptureUploader::handleReachability(bool reachable, const QUrl& file,
                                              const std::function<void()>& noConnection)
{
    if (!reachable) {
        // No retry: the capture stays on this computer.
        if (noConnection)
            noConnection();
        return;
    }
    QPointer<DriveCaptureUploader> self(this);
    Utilize::shared().uploadCameraCapturedFilesToGoogleDrive(file, [self](const QString& path) {
        // Remembered whether or not the live window is still open.
        onMain([self, path] {
            if (self)
                self->m_objects.appendCamearaCapturedFile(path);
        });
    });
}
