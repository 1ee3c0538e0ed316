/*
 * Names camera captures by time, uploads a capture when Google Drive is the selected drive, and
 * settles what becomes of the local copies. The upload and the deletion question share
 * uploadFilesToGDriveFromCameraScreen in GlobalObjects: it is raised before the upload starts and
 * lowered either by a failed upload with no captures listed or by the answer to the question. The
 * other drive choices only log.
 */
#include "Utilize.h"

#include "GlobalObjects.h"
#include "LibraryTexts.h"
#include "UtilizePresenter.h"
#include "core/MainThread.h"
#include "core/Singleton.h"

#include <QLocale>

QString Utilize::captureTimestamp() const
{
    // A locale of the language alone keeps the digits and calendar that file names need.
    QLocale::Language language = QLocale::system().language();
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        language = QLocale::English;
    const QLocale locale(language);
    const QString wholeSeconds = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Writing the time out and reading it back drops the milliseconds. A text the locale cannot
    // read back gives an invalid date, and the caller then gets an empty string.
    const QDateTime read = locale.toDateTime(locale.toString(QDateTime::currentDateTime(), wholeSeconds), wholeSeconds);
    if (!read.isValid())
        return {};
    // 5 March 2024, 14:07:09 becomes 05-03-2024_140709, with no colon or space in the name.
    return locale.toString(read, QStringLiteral("dd-MM-yyyy_HHmmss"));
}

void Utilize::uploadCameraCapturedFilesToGoogleDrive(const QUrl& forFile,
                                                     std::function<void(const QString&)> completionHandler) const
{
    GlobalObjects& objects = GlobalObjects::shared();
    const QString drive = objects.defaultSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive) {
        objects.uploadFilesToGDriveFromCameraScreen = true;
        const QString path = forFile.isLocalFile() ? forFile.toLocalFile() : forFile.toString();
        // The path is captured by value because forFile is only a reference and the answer can
        // come after this call has returned. completionHandler runs on success alone; a failure is
        // only logged.
        objects.automaticUploadToGoogleDrive(path, [path, completionHandler](bool uploaded) {
            // The upload reports on its own queue; the capture list and the screens live on the main thread.
            onMain([path, completionHandler, uploaded]() {
                if (!uploaded) {
                    VLOG_ERROR(QStringLiteral("The capture was not uploaded and stays only on this computer: ") + path);
                    // Nothing of the camera screen's uploads waits for the deletion offer: the flag ends with them.
                    GlobalObjects& shared = GlobalObjects::shared();
                    if (shared.camearaCapturedFiles().isEmpty())
                        shared.uploadFilesToGDriveFromCameraScreen = false;
                    return;
                }
                if (completionHandler)
                    completionHandler(path);
            });
        });
        VLOG_DEBUG(QStringLiteral("GOOGLE DRIVE"));
    } else if (drive == LibraryTexts::kMyDrive) {
        VLOG_DEBUG(QStringLiteral("MY DRIVE"));
    } else if (drive == LibraryTexts::kOneDrive) {
        VLOG_DEBUG(QStringLiteral("ONE DRIVE"));
    } else {
        VLOG_DEBUG(QStringLiteral("default"));
    }
}

void Utilize::offerDeletionAfterUpload() const
{
    UtilizePresenter::shared().showYesNoQuestion(
        LibraryTexts::localized("Upload to drive is Success"),
        LibraryTexts::localized("Do you want to delete files from local drive?"), [](bool yes) {
            GlobalObjects& objects = GlobalObjects::shared();
            // Yes deletes the captured files; No only empties the list of captures and leaves the
            // files on disk.
            if (yes)
                objects.deleteCameraCapturedFilesFromLocalOnceUploadCompleted();
            else
                objects.removeAllCamearaCapturedFiles();
            objects.uploadFilesToGDriveFromCameraScreen = false;
        });
}
