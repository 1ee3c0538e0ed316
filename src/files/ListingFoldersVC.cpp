/*
 * Fills a list with possible destination folders and moves the recorded item into the one clicked.
 * Each showing empties the list and starts a load for the selected drive: a folder walk on a
 * worker, or a Drive query after sign-in. Both end on the main thread, fill foldersDataSource and
 * rebuild the list from it, so a list row is an index into foldersDataSource. m_generation ties an
 * answer to the showing that asked for it.
 */
#include "ListingFoldersVC.h"

#include "FileFormStyle.h"
#include "FileOperationNames.h"
#include "FileWork.h"
#include "GoogleDriveFiles.h"
#include "ItemMove.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/LibraryItem.h"
#include "store/LibraryTexts.h"
#include "widgets/IconTable.h"
#include "widgets/WidgetStyle.h"

#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

ListingFoldersVC::ListingFoldersVC(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
{
    setObjectName(QStringLiteral("ListingFoldersVC"));
    FileFormStyle::styleForm(this);
    foldersFableView = new QListWidget(this);
    foldersFableView->setIconSize(QSize(20, 20));
    foldersFableView->setStyleSheet(QStringLiteral(
        "QListWidget { border: none; background: white; outline: none; }"
        "QListWidget::item { padding: 6px 8px; border-radius: 6px; color: rgb(12, 0, 51); }"
        "QListWidget::item:hover { background: rgb(236, 233, 248); }"
        "QListWidget::item:selected { background: rgb(60, 38, 140); color: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(FileFormStyle::titleLabel(tr("Move to"), this));
    layout->addWidget(foldersFableView);
    setMinimumSize(280, 320);

    connect(foldersFableView, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = foldersFableView->row(item);
        if (row < 0)
            return;
        // The kind of row follows from the selected drive: an entry dictionary for Google Drive,
        // otherwise a folder URL.
        if (m_objects.userSelectedDrive == LibraryTexts::kGoogleDrive)
            moveToGoogleDriveFolder(row);
        else
            moveToLocalFolder(row);
    });
    // Starts the flag from a known value; moveLocalItem sets it again when a row is chosen.
    m_objects.moveSelectedForRootFolder = false;
}

// Made on first need and then kept, so a session on the local drive creates no client, and the
// listing and the move use the same one.
std::shared_ptr<GoogleDriveFiles> ListingFoldersVC::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = GoogleDriveFiles::create();
    return m_dataProvider;
}

void ListingFoldersVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewWillAppear();
}

void ListingFoldersVC::viewWillAppear()
{
    // Raised before any load starts, so answers still on their way from an earlier showing no
    // longer match and are dropped.
    ++m_generation;
    // Emptied before the drive is looked at, so a failed or unsupported load leaves an empty list
    // and not another drive's folders.
    foldersDataSource.clear();
    reloadTable();
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kMyDrive) {
        VLOG_DEBUG(QStringLiteral("MY DRIVE"));
        loadLocalDriveFolders();
    } else if (drive == LibraryTexts::kGoogleDrive) {
        loadGoogleDriveFolders();
        VLOG_DEBUG(QStringLiteral("GOOGLE DRIVE"));
    } else if (drive == LibraryTexts::kOneDrive) {
        VLOG_DEBUG(QStringLiteral("ONE DRIVE"));
    } else {
        VLOG_DEBUG(QStringLiteral("default"));
    }
}

QList<QUrl> ListingFoldersVC::localFolders(const QUrl& root, const std::optional<QUrl>& exclude)
{
    QList<QUrl> folders;
    const QString excluded = exclude ? QDir::cleanPath(exclude->toLocalFile()) : QString();
    QDirIterator walk(root.toLocalFile(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // Skipping a folder only keeps it off the list, the walk still goes down into it:
        // "Trip.bundle" is left out while "Trip.bundle/Day1" is offered.
        if (!LibraryItem::pathExtension(walk.fileName()).isEmpty() || QDir::cleanPath(path) == excluded)
            continue;
        folders.append(QUrl::fromLocalFile(path));
    }
    return folders;
}

void ListingFoldersVC::loadLocalDriveFolders()
{
    const GlobalObjects& objects = m_objects;
    if (!objects.qorxFolderPath)
        return;
    // The worker gets copies of the root and the item, so it never reads m_objects, which belongs
    // to the main thread.
    const QUrl root = *objects.qorxFolderPath;
    const std::optional<QUrl> item = objects.moveFilesorFolderPath;
    const int generation = m_generation;
    QPointer<ListingFoldersVC> self(this);
    FileWork::run<QList<QUrl>>([root, item] { return localFolders(root, item); },
                               [self, generation](const QList<QUrl>& folders) {
                                   // The view may have been destroyed or shown again during the
                                   // walk; self is looked at only here, back on the main thread.
                                   if (!self || self->m_generation != generation)
                                       return;
                                   for (const QUrl& folder : folders)
                                       self->foldersDataSource.append(folder);
                                   self->reloadTable();
                               });
}

void ListingFoldersVC::loadGoogleDriveFolders()
{
    QPointer<ListingFoldersVC> self(this);
    const int generation = m_generation;
    const std::shared_ptr<GoogleDriveFiles> drive = dataProvider();
    // The lambda shares ownership of the client, so it survives a sign-in that outlasts this view.
    drive->whenSignedIn([self, generation, drive] {
        drive->getOnlyFoldersForGoogleDrive([self, generation](bool ok, const QVariantList& entries) {
            if (!ok)
                return;
            // The Drive may answer on another thread, so view and generation are checked only
            // after crossing to the main one.
            onMain([self, generation, entries] {
                if (self && self->m_generation == generation)
                    self->getGoogleDriveFileNames(entries);
            });
        });
    });
}

void ListingFoldersVC::getGoogleDriveFileNames(const QVariantList& entries)
{
    foldersDataSource.clear();
    const QString moving = m_objects.googleDriveMoveFileFolderID;
    for (const QVariant& entry : entries) {
        // An entry without a thumbnail is taken for a folder. Of a photo with a link, folder A and
        // the folder being moved, only A stays.
        if (LibraryItem::entryText(entry, QStringLiteral("thumbnail")) != LibraryItem::kNotPresent)
            continue;
        if (LibraryItem::entryText(entry, QStringLiteral("fileID")) == moving)
            continue;
        foldersDataSource.append(entry);
    }
    reloadTable();
}

void ListingFoldersVC::reloadTable()
{
    foldersFableView->clear();
    const QIcon folderIcon = IconTable::icon(QStringLiteral("folder"));
    // One item is added per entry, in order and with none skipped; the click handler relies on
    // rows and entries lining up.
    for (const QVariant& row : foldersDataSource) {
        const QString name = row.typeId() == QMetaType::QUrl ? LibraryItem::lastPathComponent(row.toUrl())
                                                             : LibraryItem::entryText(row, QStringLiteral("name"));
        auto* item = new QListWidgetItem(folderIcon, name, foldersFableView);
        if (row.typeId() == QMetaType::QUrl)
            item->setToolTip(WidgetStyle::plainToolTip(row.toUrl().toLocalFile()));
    }
    emit foldersReloaded();
}

void ListingFoldersVC::moveToLocalFolder(int row)
{
    // The row is checked again because this can be called directly, and without a recorded item
    // there is nothing to move or report.
    if (row < 0 || row >= foldersDataSource.size() || !m_objects.moveFilesorFolderPath)
        return;
    const QUrl destination = foldersDataSource.at(row).toUrl();
    // The destination is also the folder compared with, so choosing the item's present folder
    // moves nothing. The reload comes after, when moveSelectedForRootFolder holds the result.
    ItemMove::moveLocalItem(m_objects, destination, destination);
    NotificationCenter::shared().post(FileOperationNames::kReload);
}

void ListingFoldersVC::moveToGoogleDriveFolder(int row)
{
    if (row < 0 || row >= foldersDataSource.size())
        return;
    const QVariant entry = foldersDataSource.at(row);
    // Only folder entries may be a destination, even if foldersDataSource was filled some other
    // way.
    if (LibraryItem::entryText(entry, QStringLiteral("thumbnail")) != LibraryItem::kNotPresent)
        return;
    ItemMove::moveGoogleDriveItem(m_objects, dataProvider(), LibraryItem::entryText(entry, QStringLiteral("fileID")));
}
