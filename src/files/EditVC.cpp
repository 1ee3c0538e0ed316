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

EditVC::EditVC(QWidget* parent)
    : QWidget(parent)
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

    GlobalObjects::shared().moveSelectedForRootFolder = false;
    NotificationCenter::shared().addObserver(FileOperationNames::kCloseNestedPopOver, this,
                                             [this](const Notification&) { closeNestedPopOverForEditOperation(); });
}

void EditVC::showPopover(QWidget* anchor)
{
    QPointer<QWidget> at(anchor);
    Coordinator::shared().instantiate<EditVC>(QStringLiteral("Main"), QStringLiteral("EditVC"), {}, [at](EditVC* edit) {
        GlobalObjects::shared().editPopover = FilePopover::show(edit, at);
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
    onMain([] {
        if (auto* popover = qobject_cast<QWidget*>(GlobalObjects::shared().editPopover.data()))
            popover->close();
    });
}

void EditVC::whenDriveReachable(std::function<void()> work)
{
    FileFormAlerts::checkDriveHost(this, [work = std::move(work)](bool reachable) {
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
    whenDriveReachable([notificationName] {
        post(FileOperationNames::kMenuOptionsDismiss);
        post(notificationName);
    });
}

void EditVC::deleteBtnAction()
{
    whenDriveReachable([this] { deleteFileOrFolder(); });
}

void EditVC::deleteFileOrFolder()
{
    VLOG_DEBUG(QStringLiteral("delete"));
    auto* view = qobject_cast<QWidget*>(GlobalObjects::shared().sharedView.data());
    if (!view)
        return;
    QPointer<EditVC> self(this);
    Alert::shared().showYesCancelSheet(
        AlertPresenter::system, view, tr("Delete Files"), tr("Are you sure you want to delete files"),
        [self](bool yes) {
            if (yes && self) {
                const QString drive = GlobalObjects::shared().userSelectedDrive;
                if (drive == LibraryTexts::kGoogleDrive)
                    self->deleteGoogleDriveItem();
                else if (drive != LibraryTexts::kOneDrive)
                    self->deleteLocalItem();
            }
            post(FileOperationNames::kMenuOptionsDismiss);
        });
}

void EditVC::deleteLocalItem()
{
    const std::optional<QUrl> item = GlobalObjects::shared().moveFilesorFolderPath;
    if (!item) {
        post(FileOperationNames::kReloadForDelete);
        return;
    }
    const QString path = item->toLocalFile();
    // A folder tree can be large: the disk work runs off the main thread; the rows go only once it is gone.
    FileWork::run<FileOperationResult>([path] { return DriveAccess::shared().removeLocalFiles(path); },
                                       [path](const FileOperationResult& result) {
                                           if (result.ok)
                                               FilesManagedObject::shared().deleteFile(Utilize::shared().recordEmail(), path);
                                           else
                                               FileFormAlerts::showFailure(tr("Could not delete"), result.message);
                                           post(FileOperationNames::kReloadForDelete);
                                       });
}

void EditVC::deleteGoogleDriveItem()
{
    if (!m_dataProvider)
        m_dataProvider = GoogleDriveFiles::create();
    const std::shared_ptr<GoogleDriveFiles> drive = m_dataProvider;
    const QString fileID = GlobalObjects::shared().googleDriveMoveFileFolderID;
    drive->whenSignedIn([drive, fileID] {
        drive->deleteFileForGoogleDrive(fileID, [drive](bool ok) {
            onMain([ok] {
                if (ok)
                    post(FileOperationNames::kReloadForDelete);
                else
                    FileFormAlerts::showFailure(tr("Could not delete"),
                                                tr("Google Drive did not delete the item. Please try again."));
            });
        });
    });
}
