/*
 * Fills a rename field from the session's recorded item and carries out the rename on the drive
 * the library shows. The local path runs at once on the calling thread and leaves the form open on
 * refusal, while the Google Drive path goes through a host check, sign-in and a request, and
 * closes the form whether or not the rename succeeds. Both announce success with kEditReload
 * before finish() is called. The recorded item in GlobalObjects is read again on confirmation, so
 * it must still be the one the field was filled from.
 */
#include "RenameForm.h"

#include "DriveAccess.h"
#include "FileFormAlerts.h"
#include "FileOperationNames.h"
#include "GoogleDriveFiles.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "store/GlobalObjects.h"
#include "store/LibraryItem.h"
#include "store/LibraryTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

RenameForm::RenameForm(GlobalObjects& objects, QLineEdit* nameField, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
    , m_nameField(nameField)
{
}

namespace {
// The extension a Google Drive file's name ends with, as its record names it (".png"); empty for a folder or a
// name that does not end with it. The rename form leaves it out of the field and puts it back.
QString driveExtension(const GlobalObjects& objects)
{
    // The recorded extension carries its dot, so a lone "." is too short to count. A name no
    // longer than the extension, such as ".png" itself, is treated as having none, which keeps the
    // field from opening empty.
    const QString dotted = objects.gDriveSelectedFileExtensionForEdit;
    const QString& name = objects.gDriveSelectedFileFolderNameForEdit;
    if (dotted.size() < 2 || !dotted.startsWith(QLatin1Char('.')) || name.size() <= dotted.size()
        || !name.endsWith(dotted, Qt::CaseInsensitive))
        return QString();
    // Taken from the name rather than the record to keep its own case: "photo.PNG" with ".png"
    // recorded gives ".PNG".
    return name.right(dotted.size());
}
}

QString RenameForm::nameWithoutExtension(const QString& name)
{
    QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return name;
    // Only the part after the last dot goes; joining puts the inner dots back.
    parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

void RenameForm::loadInitialName()
{
    const GlobalObjects& objects = m_objects;
    if (objects.userSelectedDrive == LibraryTexts::kGoogleDrive) {
        // With no extension found the length is 0, and chopped(0) leaves the whole name.
        m_nameField->setText(objects.gDriveSelectedFileFolderNameForEdit.chopped(driveExtension(objects).size()));
        return;
    }
    if (objects.userSelectedDrive == LibraryTexts::kOneDrive || !objects.moveFilesorFolderPath)
        return;
    m_nameField->setText(nameWithoutExtension(LibraryItem::lastPathComponent(*objects.moveFilesorFolderPath)));
}

void RenameForm::confirmRename()
{
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kOneDrive)
        return;
    if (drive != LibraryTexts::kGoogleDrive) {
        renameLocalItem();
        return;
    }
    FileFormAlerts::checkDriveHost(m_objects.userSelectedDrive, this, [this](bool reachable) { renameGoogleDriveItem(reachable); });
}

void RenameForm::renameLocalItem()
{
    GlobalObjects& objects = m_objects;
    if (!objects.moveFilesorFolderPath)
        return;
    const QString typed = m_nameField->text();
    // Checked on the typed text alone, before the extension is added and before session state
    // changes.
    if (const std::optional<QString> refusal = DriveAccess::refusalForName(typed)) {
        FileFormAlerts::showFailure(tr("Rename"), *refusal);
        return;
    }
    const QString oldPath = objects.moveFilesorFolderPath->toLocalFile();
    // Comes from the path on disk, not the field, so "report.pdf" with "summary" typed becomes
    // "summary.pdf" in the same folder.
    const QString extension = LibraryItem::pathExtension(QFileInfo(oldPath).fileName());
    const QString newName = extension.isEmpty() ? typed : typed + QLatin1Char('.') + extension;
    const QString newPath = QFileInfo(oldPath).dir().filePath(newName);
    const QUrl newUrl = QUrl::fromLocalFile(newPath);
    objects.localDriveEditedPath = newUrl;

    const FileOperationResult result =
        DriveAccess::shared().renamingtheFileFolder(*objects.moveFilesorFolderPath, newUrl);
    if (!result.ok) {
        FileFormAlerts::showFailure(tr("Could not rename"), result.message);
        return;
    }
    // Entries are matched by type and exact path, and rewritten only after the disk rename
    // succeeded, so a refused rename leaves them pointing at the old file.
    for (QVariant& entry : objects.uploadDriveDataSource)
        if (entry.typeId() == QMetaType::QString && entry.toString() == oldPath)
            entry = newPath;
    QPointer<RenameForm> self(this);
    onMain([self] {
        NotificationCenter::shared().post(FileOperationNames::kEditReload);
        // Observers of the notification run first and may close the form, hence the check after
        // the post.
        if (self)
            self->finish();
    });
}

void RenameForm::renameGoogleDriveItem(bool reachable)
{
    QPointer<RenameForm> self(this);
    if (!reachable) {
        driveHostUnreachable();
        FileFormAlerts::showNoInternetConnection([self] {
            if (self)
                self->finish();
        });
        return;
    }
    if (!m_dataProvider)
        m_dataProvider = GoogleDriveFiles::create();
    // The provider rides along with the request, so a form closed meanwhile does not cut it short.
    const std::shared_ptr<GoogleDriveFiles> drive = m_dataProvider;
    // The ID and full name are copied now, because sign-in and the request may end after the field
    // or the recorded item has changed.
    const QString fileID = m_objects.googleDriveMoveFileFolderID;
    const QString name = m_nameField->text() + driveExtension(m_objects);
    // The session's state outlives the form: a rename that ends after it closed is still recorded.
    GlobalObjects* objects = &m_objects;
    drive->whenSignedIn([self, drive, fileID, name, objects] {
        drive->editFileForGoogleDrive(fileID, name, [self, drive, name, objects](bool ok) {
            onMain([self, name, ok, objects] {
                // The new name reaches the session before the notification, so observers that read
                // it find the current one.
                if (ok) {
                    objects->googleDriveEidtName = name;
                    NotificationCenter::shared().post(FileOperationNames::kEditReload);
                } else {
                    FileFormAlerts::showFailure(tr("Could not rename"),
                                                tr("Google Drive did not rename the item. Please try again."));
                }
                if (self)
                    self->finish();
            });
        });
    });
}
