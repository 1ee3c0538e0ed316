/*
 * Offers three actions on one library item and starts each with a check that the drive can be
 * reached. Rename and move then leave as notifications. Delete copies the item's details from
 * GlobalObjects into a DeleteTarget, closes the popover, asks for confirmation and works from that
 * copy alone, on the local disk or on Google Drive. GlobalObjects must therefore describe the item
 * before an action is chosen, and it must outlive the menu, which keeps a reference to it.
 */
#include "EditVC.h"

#include "DriveAccess.h"
#include "FileFormAlerts.h"
#include "FileFormStyle.h"
#include "FileOperationNames.h"
#include "FilePopover.h"
#include "FileWork.h"
#include "GoogleDriveFiles.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/IconTable.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
void post(const QString& name)
{
    NotificationCenter::shared().post(name);
}

QPushButton* menuRow(const QString& imageName, const QString& text, QWidget* parent)
{
    auto* row = new QPushButton(IconTable::icon(imageName), text, parent);
    row->setFlat(true);
    row->setIconSize(QSize(18, 18));
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(FileFormStyle::menuRowSheet());
    row->setMinimumHeight(34);
    return row;
}
}

EditVC::EditVC(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
{
    setObjectName(QStringLiteral("EditVC"));
    FileFormStyle::styleForm(this);
    editNameBtn = menuRow(QStringLiteral("rename"), tr("Rename"), this);
    moveBtn = menuRow(QStringLiteral("move"), tr("Move"), this);
    deleteBtn = menuRow(QStringLiteral("delete"), tr("Delete"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    for (QPushButton* row : {editNameBtn, moveBtn, deleteBtn})
        layout->addWidget(row);
    setMinimumWidth(170);

    connect(editNameBtn, &QPushButton::clicked, this, &EditVC::editBtnAction);
    connect(moveBtn, &QPushButton::clicked, this, &EditVC::moveBtnAction);
    connect(deleteBtn, &QPushButton::clicked, this, &EditVC::deleteBtnAction);

    // Building a menu resets this shared flag, so a value left from an earlier action does not
    // carry over to this item.
    m_objects.moveSelectedForRootFolder = false;
    // Lets the rename form close this menu without knowing it: EditNameVC posts this name when it
    // finishes.
    NotificationCenter::shared().addObserver(FileOperationNames::kCloseNestedPopOver, this,
                                             [this](const Notification&) { closeNestedPopOverForEditOperation(); });
}

void EditVC::showPopover(QWidget* anchor)
{
    // If the anchor is destroyed before the callback runs, at reads as null instead of dangling.
    QPointer<QWidget> at(anchor);
    Coordinator::shared().instantiate<EditVC>(QStringLiteral("Main"), QStringLiteral("EditVC"), {}, [at](EditVC* edit) {
        edit->m_objects.editPopover = FilePopover::show(edit, at);
    });
}

void EditVC::editBtnAction()
{
    postEditRequest(FileOperationNames::kShowEditName);
}

void EditVC::moveBtnAction()
{
    postEditRequest(FileOperationNames::kMoveFileFolder);
}

void EditVC::closeNestedPopOverForEditOperation()
{
    // Captures the address of the shared state and not this, because closing the popover may
    // destroy the menu, and the call may run after the menu has gone.
    onMain([objects = &m_objects] {
        if (auto* popover = qobject_cast<QWidget*>(objects->editPopover.data()))
            popover->close();
    });
}

// work runs from the answer to the host check, so it must own or outlast whatever it uses. When
// the host cannot be reached, work is dropped, and the alert and the menu's dismissal take its
// place.
void EditVC::whenDriveReachable(std::function<void()> work)
{
    FileFormAlerts::checkDriveHost(m_objects.userSelectedDrive, this, [work = std::move(work)](bool reachable) {
        if (reachable) {
            work();
            return;
        }
        FileFormAlerts::showNoInternetConnection();
        post(FileOperationNames::kMenuOptionsDismiss);
    });
}

void EditVC::postEditRequest(const QString& notificationName)
{
    // The options menu is told to go before the request is posted, so the dismissal does not hit
    // what the request opens. The name is captured by value for the later answer.
    whenDriveReachable([notificationName] {
        post(FileOperationNames::kMenuOptionsDismiss);
        post(notificationName);
    });
}

void EditVC::deleteBtnAction()
{
    whenDriveReachable([this] { deleteFileOrFolder(); });
}

namespace {
// What a confirmed delete removes, read when the prompt is shown: the menu that asked may be gone by the answer
// (the sheet takes the focus from it), and the shared state may name another item by then.
struct DeleteTarget {
    QString drive;
    std::optional<QString> localPath;
    QString fileID;
    QString name;
    bool folder = false;
};

// Fills only the fields the drive needs: Google Drive takes its ID and name from the shared state,
// while a local item derives its name and kind from its path. Without a recorded path, localPath
// stays unset and the name empty, which promptFor and deleteLocalItem both handle.
DeleteTarget currentTarget(const GlobalObjects& shared)
{
    DeleteTarget target;
    target.drive = shared.userSelectedDrive;
    if (target.drive == LibraryTexts::kGoogleDrive) {
        target.fileID = shared.googleDriveMoveFileFolderID;
        target.name = shared.gDriveSelectedFileFolderNameForEdit;
        // The shared state has no separate folder flag for Google Drive; this marker in place of
        // an extension tells that the item is a folder.
        target.folder = shared.gDriveSelectedFileExtensionForEdit == QLatin1String("NOT-PRESENT");
    } else if (shared.moveFilesorFolderPath) {
        target.localPath = shared.moveFilesorFolderPath->toLocalFile();
        const QFileInfo info(*target.localPath);
        target.name = info.fileName();
        target.folder = info.isDir();
    }
    return target;
}

QString promptFor(const DeleteTarget& target)
{
    const QString name = QStringLiteral("“%1”").arg(target.name);
    if (target.drive == LibraryTexts::kGoogleDrive)
        return target.folder
            ? EditVC::tr("Are you sure you want to delete the folder %1 and everything in it from Google Drive? It is "
                         "deleted permanently and does not go to the Drive trash.").arg(name)
            : EditVC::tr("Are you sure you want to delete %1 from Google Drive? It is deleted permanently and does not "
                         "go to the Drive trash.").arg(name);
    // Reached only for drives other than Google Drive. With no name to show, the question stays
    // general instead of quoting an empty string.
    if (target.name.isEmpty())
        return EditVC::tr("Are you sure you want to delete files");
    return target.folder
        ? EditVC::tr("Are you sure you want to delete the folder %1 and everything in it? It is deleted permanently "
                     "from this computer.").arg(name)
        : EditVC::tr("Are you sure you want to delete %1? It is deleted permanently from this computer.").arg(name);
}

void deleteLocalItem(const std::optional<QString>& item)
{
    // With no path there is nothing to remove, but the reload is still posted so that whoever
    // waits for it gets an answer.
    if (!item) {
        post(FileOperationNames::kReloadForDelete);
        return;
    }
    const QString path = *item;
    // A folder tree can be large: the disk work runs off the main thread; the rows go only once it is gone.
    FileWork::run<FileOperationResult>([path] { return DriveAccess::shared().removeLocalFiles(path); },
                                       [path](const FileOperationResult& result) {
                                           if (result.ok)
                                               FilesManagedObject::shared().deleteFile(Utilize::shared().recordEmail(), path);
                                           else
                                               FileFormAlerts::showFailure(EditVC::tr("Could not delete"), result.message);
                                           // Posted after a failure as well, since a folder may
                                           // have lost part of its contents before the removal
                                           // stopped.
                                           post(FileOperationNames::kReloadForDelete);
                                       });
}

void deleteGoogleDriveItem(const QString& fileID)
{
    // The provider rides along with the request: nothing of the menu has to outlive its answer.
    const std::shared_ptr<GoogleDriveFiles> drive = GoogleDriveFiles::create();
    // Both callbacks hold a copy of drive, so the provider lives for as long as either of them is
    // kept.
    drive->whenSignedIn([drive, fileID] {
        drive->deleteFileForGoogleDrive(fileID, [drive](bool ok) {
            // The answer is passed to the main thread because it may open an alert. Unlike the
            // local delete, this one posts the reload only on success; a failure shows the alert
            // alone.
            onMain([ok] {
                if (ok)
                    post(FileOperationNames::kReloadForDelete);
                else
                    FileFormAlerts::showFailure(EditVC::tr("Could not delete"),
                                                EditVC::tr("Google Drive did not delete the item. Please try again."));
            });
        });
    });
}
}

void EditVC::deleteFileOrFolder()
{
    VLOG_DEBUG(QStringLiteral("delete"));
    auto* view = qobject_cast<QWidget*>(m_objects.sharedView.data());
    // Without a view to place the sheet over, no question can be asked, so nothing is deleted and
    // the menu stays open.
    if (!view)
        return;
    const DeleteTarget target = currentTarget(m_objects);
    // The menu has done its part; the confirmation alone is on screen.
    closeNestedPopOverForEditOperation();
    // The answer handler captures the copied target and not this, so it works after the menu has
    // been destroyed.
    Alert::shared().showYesCancelSheet(AlertPresenter::system, view, tr("Delete Files"), promptFor(target),
                                       [target](bool yes) {
                                           // The copied drive name picks the branch: Google Drive
                                           // deletes by ID, OneDrive deletes nothing, and any
                                           // other name is treated as local. Cancel skips all of
                                           // them.
                                           if (yes) {
                                               if (target.drive == LibraryTexts::kGoogleDrive)
                                                   deleteGoogleDriveItem(target.fileID);
                                               else if (target.drive != LibraryTexts::kOneDrive)
                                                   deleteLocalItem(target.localPath);
                                           }
                                           // Posted for either answer. It does not mean that the
                                           // delete is complete: both kinds finish through
                                           // callbacks, and kReloadForDelete reports the end of a
                                           // local one or the success of a remote one.
                                           post(FileOperationNames::kMenuOptionsDismiss);
                                       });
}
