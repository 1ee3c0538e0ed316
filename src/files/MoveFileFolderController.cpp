/*
 * Lets the user walk through the folders of the selected drive in a grid and move the recorded
 * item into the folder on screen. Opening a folder puts the current one on
 * nestedFolderPathBackupContainer and starts a listing; the answer fills nestedFolderDataSource,
 * and reloadGrid makes one cell per entry, so rows and entries share an index. Each listing takes
 * a new m_listing number, and late listings or thumbnails with an old number are dropped. Move
 * Here hands the current location to ItemMove, and the delegate closes the browser.
 */
#include "MoveFileFolderController.h"

#include "DriveAccess.h"
#include "FileFormAlerts.h"
#include "FileFormStyle.h"
#include "FileOperationNames.h"
#include "FileWork.h"
#include "GoogleDriveFiles.h"
#include "ItemMove.h"
#include "MoveFileFolderControllerDelegate.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "display/SplitThumbnails.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryItem.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/IconTable.h"
#include "widgets/LoaderView.h"
#include "widgets/WidgetStyle.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kCellImageSide = 96;
// These three roles hold what cellIcon draws from, so a cell can be repainted without its entry.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kFavouriteRole = Qt::UserRole + 2;
constexpr int kVideoRole = Qt::UserRole + 3;

bool isVideoExtension(const GlobalObjects& objects, const QString& dotted)
{
    // The lookup needs the extension with its leading dot, as both callers supply it.
    return objects.videoFormates.contains(dotted);
}

// The cell's picture: the thumbnail or folder fitted on white, a star when the item is a favourite and a play
// badge on videos. The badge is drawn only; nothing in the browser plays.
QIcon cellIcon(const QListWidgetItem* item)
{
    QPixmap canvas(kCellImageSide, kCellImageSide);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage image = item->data(kImageRole).value<QImage>();
    // No image means a folder or a thumbnail that has not arrived, and both show the folder
    // picture.
    if (image.isNull()) {
        // The theme's large folder picture, asked for at its size (painting into a rectangle may pick a small one).
        const int side = kCellImageSide - 24;
        // The side is 96 - 24 = 72, so an offset of 12 leaves an equal margin all round.
        painter.drawPixmap(QRect(12, 12, side, side), IconTable::icon(QStringLiteral("folder")).pixmap(QSize(side, side)));
    } else {
        const QImage fitted = image.scaled(kCellImageSide, kCellImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centres the fitted picture: a 192 x 108 thumbnail becomes 96 x 54 and is drawn at x 0, y
        // 21.
        painter.drawImage((kCellImageSide - fitted.width()) / 2, (kCellImageSide - fitted.height()) / 2, fitted);
    }
    // Badges are painted after the picture so that they lie on top; the play badge spans 34 to 62
    // both ways, the middle of the 96-pixel canvas.
    if (item->data(kVideoRole).toBool())
        IconTable::icon(QStringLiteral("play"))
            .paint(&painter, QRect(kCellImageSide / 2 - 14, kCellImageSide / 2 - 14, 28, 28), Qt::AlignCenter,
                   QIcon::Disabled);
    if (item->data(kFavouriteRole).toBool())
        IconTable::icon(QStringLiteral("CameraFavstar")).paint(&painter, QRect(kCellImageSide - 22, 2, 20, 20));
    // Painting has to end before the canvas is copied into the icon.
    painter.end();
    return QIcon(canvas);
}

// The icon is a finished picture, so changed role data shows only after this has been called.
void refreshCell(QListWidgetItem* item)
{
    item->setIcon(cellIcon(item));
}

// The recorded Google Drive item into the folder a location list holds; nothing unless that is a folder entry.
void moveIntoDriveLocation(const GlobalObjects& objects, const std::shared_ptr<GoogleDriveFiles>& drive,
                           const QVariantList& location)
{
    if (location.isEmpty() || LibraryItem::kindOf(location.first()) != LibraryItem::Kind::cloudEntry)
        return;
    const QVariant shown = location.first();
    // A missing thumbnail marks a folder. The entry made by driveRootEntry passes this test too,
    // which allows a move to the top of the drive.
    if (LibraryItem::entryText(shown, QStringLiteral("thumbnail")) != LibraryItem::kNotPresent)
        return;
    ItemMove::moveGoogleDriveItem(objects, drive, LibraryItem::entryText(shown, QStringLiteral("fileID")));
}
}

MoveFileFolderController::MoveFileFolderController(GlobalObjects& objects, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
{
    setObjectName(QStringLiteral("MoveFileFolderController"));
    FileFormStyle::styleForm(this);

    backBtnContainer = new QWidget(this);
    backbtn = new QToolButton(backBtnContainer);
    backbtn->setIcon(IconTable::icon(QStringLiteral("back")));
    backbtn->setIconSize(QSize(22, 22));
    backbtn->setToolTip(tr("Back"));
    backbtn->setCursor(Qt::PointingHandCursor);
    backbtn->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid rgb(173, 189, 204); border-radius: 16px;"
                                          " background: white; min-width: 30px; min-height: 30px; }"
                                          "QToolButton:hover { background: rgb(236, 233, 248); }"));
    auto* backLayout = new QHBoxLayout(backBtnContainer);
    backLayout->setContentsMargins(0, 0, 0, 0);
    backLayout->addWidget(backbtn);
    headerTitle = FileFormStyle::titleLabel(QString(), this);

    // Makes one brand-coloured rule; it is called twice, for the lines above and below the grid.
    const auto bar = [this] {
        auto* line = new QFrame(this);
        line->setFixedHeight(2);
        line->setStyleSheet(QStringLiteral("background: rgb(60, 38, 140); border: none;"));
        return line;
    };
    topBarViewForBorder = bar();
    bottomBarViewForBorder = bar();

    moveFileFolderCollectionView = new QListWidget(this);
    moveFileFolderCollectionView->setViewMode(QListView::IconMode);
    moveFileFolderCollectionView->setResizeMode(QListView::Adjust);
    moveFileFolderCollectionView->setMovement(QListView::Static);
    // Cells act on a click alone, so no selection is kept that could be mistaken for the
    // destination.
    moveFileFolderCollectionView->setSelectionMode(QAbstractItemView::NoSelection);
    moveFileFolderCollectionView->setDragEnabled(false);
    moveFileFolderCollectionView->setIconSize(QSize(kCellImageSide, kCellImageSide));
    // Leaves room around the 96-pixel picture for the name: each grid step is 140 wide and 144
    // high.
    moveFileFolderCollectionView->setGridSize(QSize(kCellImageSide + 44, kCellImageSide + 48));
    moveFileFolderCollectionView->setWordWrap(true);
    moveFileFolderCollectionView->setUniformItemSizes(true);
    moveFileFolderCollectionView->setStyleSheet(QStringLiteral(
        "QListWidget { border: none; background: white; outline: none; }"
        "QListWidget::item { color: rgb(12, 0, 51); border-radius: 8px; padding: 4px; }"
        "QListWidget::item:hover { background: rgb(236, 233, 248); }"));

    cancelBtn = FileFormStyle::outlineButton(tr("Cancel"), this);
    moveHereBtn = FileFormStyle::primaryButton(tr("Move Here"), this);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(backBtnContainer);
    header->addWidget(headerTitle, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelBtn);
    buttons->addWidget(moveHereBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(topBarViewForBorder);
    layout->addWidget(moveFileFolderCollectionView, 1);
    layout->addWidget(bottomBarViewForBorder);
    layout->addLayout(buttons);
    setMinimumSize(560, 420);

    // The clicked item is turned into its row, which is also its index in nestedFolderDataSource.
    connect(moveFileFolderCollectionView, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { didSelectedItem(moveFileFolderCollectionView->row(item)); });
    connect(backbtn, &QToolButton::clicked, this, &MoveFileFolderController::backBtnAction);
    connect(cancelBtn, &QPushButton::clicked, this, &MoveFileFolderController::cancelBtnAction);
    connect(moveHereBtn, &QPushButton::clicked, this, &MoveFileFolderController::moveFileFolderBtnAction);

    m_objects.moveSelectedForRootFolder = false;
    // The Drive location starts at the root, so Move Here has a destination before any folder is
    // opened.
    googleDriveFolderPath = {driveRootEntry()};
}

MoveFileFolderController::~MoveFileFolderController()
{
    removeObservers();
}

void MoveFileFolderController::setDelegate(QObject* delegate)
{
    m_delegateObject = delegate;
    // A cross-cast from QObject to the delegate interface; it gives null when the object does not
    // implement it, and closeBrowser then does nothing.
    m_delegate = dynamic_cast<MoveFileFolderControllerDelegate*>(delegate);
}

// Stands for the top of the drive in the same form as a listed folder, so opening, going back and
// moving need no special case. The fileID "root" is the name the subfolder query knows it by.
QVariantMap MoveFileFolderController::driveRootEntry()
{
    QVariantMap entry;
    for (const char* key : {"thumbnail", "weblink", "fileExtension", "createdTime", "modifiedTime", "starred"})
        entry.insert(QLatin1String(key), LibraryItem::kNotPresent);
    entry.insert(QStringLiteral("name"), QStringLiteral("root"));
    entry.insert(QStringLiteral("fileID"), QStringLiteral("root"));
    return entry;
}

std::optional<QUrl> MoveFileFolderController::rootFolderPathFor(const QUrl& folder, const QString& bundleIdentifier)
{
    const QString text = folder.toString(QUrl::FullyEncoded);
    if (bundleIdentifier.isEmpty())
        return folder;
    const QString container = QStringLiteral("Library/Containers/") + bundleIdentifier + QStringLiteral("/Data/Movies");
    if (!text.contains(container))
        return folder;
    // Strict parsing rejects malformed text, where the tolerant mode would quietly repair it into
    // some other path.
    const QUrl rewritten(QString(text).replace(container, QStringLiteral("Movies")), QUrl::StrictMode);
    return rewritten.isValid() ? std::optional<QUrl>(rewritten) : std::nullopt;
}

// One client serves the listings, thumbnails and the move, and is created only when the Google
// Drive is first needed.
std::shared_ptr<GoogleDriveFiles> MoveFileFolderController::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = GoogleDriveFiles::create();
    return m_dataProvider;
}

void MoveFileFolderController::showLoading()
{
    LoaderView::shared().showLoader(this, tr("Loading..."));
}

void MoveFileFolderController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    viewWillAppear();
    QTimer::singleShot(0, this, [] { VLOG_DEBUG(QStringLiteral("IS From Disappear")); });
}

// A hidden browser must not react to sort notifications; viewWillAppear registers again at the
// next showing.
void MoveFileFolderController::hideEvent(QHideEvent* event)
{
    removeObservers();
    QWidget::hideEvent(event);
}

// Derived from localDriveFolderPath, so it has to be called after every change to that, or the
// move compares the item with the wrong folder.
void MoveFileFolderController::updateLocalDriveRootFolderPath()
{
    localDriveRootFolderPath = localDriveFolderPath
        ? rootFolderPathFor(*localDriveFolderPath, QCoreApplication::organizationDomain())
        : std::nullopt;
}

// Starts each showing at the top of the selected drive. The local path must be set before
// loadSelectedDriveFolders, which loads nothing for the local drive without it.
void MoveFileFolderController::viewWillAppear()
{
    if (m_objects.userSelectedDrive == LibraryTexts::kMyDrive) {
        localDriveFolderPath = m_objects.qorxFolderPath;
        updateLocalDriveRootFolderPath();
    }
    backBtnContainer->hide();
    filesFolderViewSetting();
    loadSelectedDriveFolders();
    // Removing first keeps a repeated showing from registering twice and sorting twice per
    // notification.
    removeObservers();
    addObservers();
}

void MoveFileFolderController::filesFolderViewSetting()
{
    VLOG_INFO(QStringLiteral("SPLIT SCREEN ")
              + (m_objects.isFromSplitScreen ? QStringLiteral("true") : QStringLiteral("false")));
    for (QPushButton* button : {cancelBtn, moveHereBtn}) {
        button->show();
        button->setEnabled(true);
    }
}

// A drive other than these two, or a local drive without a library folder, starts no listing and
// leaves the grid as it is.
void MoveFileFolderController::loadSelectedDriveFolders()
{
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive) {
        headerTitle->setText(tr("root"));
        googleDriveRootFolders();
    } else if (drive == LibraryTexts::kMyDrive && localDriveFolderPath) {
        headerTitle->setText(LibraryItem::lastPathComponent(*localDriveFolderPath));
        // Favourites come first, because the cells look them up while the grid is being built.
        fetchLocalDriveFavourites();
        localDriveFolders(*localDriveFolderPath);
    }
}

void MoveFileFolderController::addObservers()
{
    auto& hub = NotificationCenter::shared();
    hub.addObserver(FileOperationNames::kSortOnDateAdded, this,
                    [this](const Notification&) { sortCollectionViewContentsOnDateAdded(); });
    hub.addObserver(FileOperationNames::kSortOnAlphabetic, this,
                    [this](const Notification&) { sortCollectionViewContentsOnAlphabetic(); });
}

void MoveFileFolderController::removeObservers()
{
    NotificationCenter::shared().removeObserver(this, FileOperationNames::kSortOnDateAdded);
    NotificationCenter::shared().removeObserver(this, FileOperationNames::kSortOnAlphabetic);
}

// Collects the identifiers of the user's favourite records that pass the media filter.
// configureLocalDriveItem compares them with local file paths, so a star appears only where the
// two texts are equal.
void MoveFileFolderController::fetchLocalDriveFavourites()
{
    filesFoldersFavourites.clear();
    QVariantList identifiers;
    for (const Files& row : FilesManagedObject::shared().fetchFiles(Utilize::shared().recordEmail(), false,
                                                                    FilesManagedObject::kNotRequired, false, true))
        identifiers.append(row.identifier);
    const GlobalObjects& objects = m_objects;
    for (const QVariant& identifier :
         Utilize::shared().filterMediaFiles(identifiers, objects.imageFormates, objects.videoFormates))
        filesFoldersFavourites.append(identifier.toString());
}

// Makes urlPath the current folder and lists it on a worker. Title, path and empty grid change at
// once, so Move Here already aims at the new folder while its contents load.
void MoveFileFolderController::localDriveFolders(const QUrl& urlPath)
{
    showLoading();
    nestedFolderDataSource.clear();
    localDriveFolderPath = urlPath;
    updateLocalDriveRootFolderPath();
    headerTitle->setText(LibraryItem::lastPathComponent(urlPath));
    reloadGrid();
    // From here on, answers to earlier listings and their thumbnails are out of date.
    const int listing = ++m_listing;
    QPointer<MoveFileFolderController> self(this);
    FileWork::run<QList<QUrl>>([urlPath] { return DriveAccess::shared().fetchLocalFolderContents(urlPath); },
                               [self, listing](const QList<QUrl>& list) {
                                   VLOG_INFO(QStringLiteral("localDriveDaaSource.count  :- ") + QString::number(list.size()));
                                   // The user may have opened another folder or closed the browser
                                   // meanwhile; only the newest listing may fill the grid.
                                   if (!self || self->m_listing != listing)
                                       return;
                                   if (list.isEmpty()) {
                                       self->reloadGrid();
                                       LoaderView::shared().hideLoaderAfterDelay();
                                       return;
                                   }
                                   QVariantList entries;
                                   for (const QUrl& url : list)
                                       entries.append(url);
                                   const GlobalObjects& objects = self->m_objects;
                                   self->nestedFolderDataSource = Utilize::shared().filterMediaFiles(
                                       entries, objects.imageFormates, objects.videoFormates);
                                   // The grid is filled before the loader's delay starts, so the
                                   // cells are in place when the overlay goes.
                                   self->reloadGrid();
                                   QTimer::singleShot(Timing::ms(3.0), self,
                                                      [] { LoaderView::shared().hideLoaderAfterDelay(); });
                               });
}

// Shared path of both Drive listings: sign in if needed, run request, then fill the grid on the
// main thread. The caller takes the listing number, since it may have begun waiting earlier, as
// googleDriveSubFolders does for its ping.
void MoveFileFolderController::requestDriveListing(int listing, DriveListingRequest request)
{
    QPointer<MoveFileFolderController> self(this);
    const std::shared_ptr<GoogleDriveFiles> drive = dataProvider();
    // Used both for a refused sign-in and for a failed query. It touches no member, so it works
    // even when the browser is gone.
    const auto failed = [] { onMain([] { LoaderView::shared().hideLoaderAfterDelay(); }); };
    drive->whenSignedIn(
        [self, listing, drive, failed, request] {
            // drive is captured by the enclosing lambda, so the reference passed here stays valid
            // through a long sign-in.
            request(*drive, [self, listing, failed](bool ok, const QVariantList& entries) {
                if (!ok)
                    return failed();
                onMain([self, listing, entries] {
                    // Checked on the main thread, where m_listing changes, and not on the thread
                    // that delivered the answer.
                    if (self && self->m_listing == listing)
                        self->getGoogleDriveFileNames(entries);
                });
            });
        },
        failed);
}

void MoveFileFolderController::googleDriveRootFolders()
{
    showLoading();
    requestDriveListing(++m_listing, [](GoogleDriveFiles& drive, GoogleDriveFiles::ListingDone done) {
        drive.getFoldersForGoogleDrive(std::move(done));
    });
}

void MoveFileFolderController::googleDriveSubFolders(const QString& fileID)
{
    showLoading();
    nestedFolderDataSource.clear();
    reloadGrid();
    // Taken before the ping, so a folder opened while the host is being tried makes this request
    // void.
    const int listing = ++m_listing;
    QPointer<MoveFileFolderController> self(this);
    Utilize::shared().pingDriveHost([self, listing, fileID](bool reachable) {
        if (!self || self->m_listing != listing)
            return;
        if (!reachable) {
            // The loader shown above stays up behind the alert; its OK button takes it down.
            FileFormAlerts::showNoInternetConnection();
            return;
        }
        // Passes on the number already taken; a new one would let this request overtake a later
        // click.
        self->requestDriveListing(listing, [fileID](GoogleDriveFiles& drive, GoogleDriveFiles::ListingDone done) {
            drive.getSubFoldersForGoogleDrive(fileID, std::move(done));
        });
    });
}

void MoveFileFolderController::getGoogleDriveFileNames(const QVariantList& entries)
{
    // With nothing to show, only the loader has to go; nestedFolderDataSource and the grid are not
    // touched.
    if (entries.isEmpty()) {
        LoaderView::shared().hideLoaderAfterDelay();
        return;
    }
    const GlobalObjects& objects = m_objects;
    nestedFolderDataSource = Utilize::shared().filterMediaFiles(entries, objects.imageFormates, objects.videoFormates);
    LoaderView::shared().hideLoaderAfterDelay();
    reloadGrid();
}

// Rebuilds each cell from nestedFolderDataSource, so anything that changes that list has to call
// this afterwards. Thumbnails are requested anew each time, because clearing the view drops the
// images kept in the old items.
void MoveFileFolderController::reloadGrid()
{
    moveFileFolderCollectionView->clear();
    m_objects.selectedCollectionView = moveFileFolderCollectionView;
    const QString drive = m_objects.userSelectedDrive;
    for (int row = 0; row < nestedFolderDataSource.size(); ++row) {
        // Giving the view as parent appends the item at once, which is why the configure methods
        // can find it by row.
        auto* item = new QListWidgetItem(moveFileFolderCollectionView);
        // Enabled alone lets a cell be clicked but not selected, edited or dragged.
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const QVariant& entry = nestedFolderDataSource.at(row);
        if (drive == LibraryTexts::kGoogleDrive)
            configureGoogleDriveItem(row, entry.toMap());
        else if (drive != LibraryTexts::kOneDrive)
            configureLocalDriveItem(row, entry.toUrl());
        // Draws the first picture, usually the folder one; setCellImage replaces it when a
        // thumbnail arrives.
        refreshCell(item);
    }
    emit gridReloaded();
}

// Last step of each thumbnail load, to be called on the main thread since it touches the view.
void MoveFileFolderController::setCellImage(int row, int listing, const QImage& image)
{
    // The listing number shows whether the row still belongs to the folder that asked, and the
    // count guards against a grid that has become shorter. A null image leaves the folder picture
    // in place.
    if (listing != m_listing || image.isNull() || row >= moveFileFolderCollectionView->count())
        return;
    QListWidgetItem* item = moveFileFolderCollectionView->item(row);
    item->setData(kImageRole, image);
    refreshCell(item);
}

void MoveFileFolderController::configureLocalDriveItem(int row, const QUrl& url)
{
    QListWidgetItem* item = moveFileFolderCollectionView->item(row);
    const QString name = LibraryItem::lastPathComponent(url);
    item->setText(name);
    item->setToolTip(WidgetStyle::plainToolTip(name));
    // Set before the extension test below, so folders can carry a star as well.
    item->setData(kFavouriteRole, filesFoldersFavourites.contains(url.toLocalFile()));
    const QString dotted = LibraryItem::dottedExtension(url);
    // A name without an extension is treated as a folder: it gets no badge and no thumbnail.
    if (dotted.isEmpty())
        return;
    const bool video = isVideoExtension(m_objects, dotted);
    item->setData(kVideoRole, video);
    const int listing = m_listing;
    QPointer<MoveFileFolderController> self(this);
    // One receiver for both loaders; the image loader's second argument is dropped on the way in.
    const auto place = [self, row, listing](const QImage& image) {
        if (self)
            self->setCellImage(row, listing, image);
    };
    // Asks for 192 pixels, twice the cell side, so that cellIcon scales down and not up.
    if (video)
        SplitThumbnails::loadVideoFrame(url, kCellImageSide * 2, this, place);
    else
        SplitThumbnails::loadImage(url, kCellImageSide * 2, this,
                                   [place](const QImage& image, const QString&) { place(image); });
}

// Fills one cell from a Drive entry. Folders are done after name and star; files also get a video
// mark and a thumbnail request.
void MoveFileFolderController::configureGoogleDriveItem(int row, const QVariantMap& entry)
{
    QListWidgetItem* item = moveFileFolderCollectionView->item(row);
    QString name = LibraryItem::entryText(entry, QStringLiteral("name"));
    const GlobalObjects& objects = m_objects;
    // While a rename is flagged, the item still listed under its old name is shown with the new
    // one. The match is by name, not by fileID.
    if (objects.googleDriveEditNameEnable && name == objects.googleDriveMoveFileFolderName)
        name = objects.googleDriveEidtName;
    item->setText(name);
    item->setToolTip(WidgetStyle::plainToolTip(name));
    item->setData(kFavouriteRole, entry.value(QStringLiteral("starred")).toBool());
    const QString extension = LibraryItem::entryText(entry, QStringLiteral("fileExtension"));
    if (extension == LibraryItem::kNotPresent)
        return;
    item->setData(kVideoRole, isVideoExtension(m_objects, extension));
    const QString link = LibraryItem::entryText(entry, QStringLiteral("thumbnail"));
    const int listing = m_listing;
    QPointer<MoveFileFolderController> self(this);
    dataProvider()->downloadThumbnailFromGoogleDrive(link, name, [self, row, listing](bool ok, const QImage& image) {
        if (!ok)
            return;
        // The download may finish on any thread, so the browser is looked at only after crossing
        // to the main one.
        onMain([self, row, listing, image] {
            if (self)
                self->setCellImage(row, listing, image);
        });
    });
}

// Routes a click by the selected drive, the same way reloadGrid chose how to fill the cells; One
// Drive cells do nothing.
void MoveFileFolderController::didSelectedItem(int index)
{
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive)
        googleDriveDidselectedItem(index);
    else if (drive != LibraryTexts::kOneDrive)
        localDriveDidselectedItem(index);
}

void MoveFileFolderController::localDriveDidselectedItem(int index)
{
    if (index < 0 || index >= nestedFolderDataSource.size())
        return;
    const QUrl url = nestedFolderDataSource.at(index).toUrl();
    // Files are shown for orientation only; a click on one neither opens it nor makes it the
    // destination.
    if (!LibraryItem::dottedExtension(url).isEmpty())
        return;
    // The folder being left is saved before localDriveFolders overwrites localDriveFolderPath.
    if (localDriveFolderPath)
        nestedFolderPathBackupContainer.append(*localDriveFolderPath);
    backBtnContainer->show();
    localDriveFolders(url);
}

void MoveFileFolderController::googleDriveDidselectedItem(int index)
{
    if (index < 0 || index >= nestedFolderDataSource.size())
        return;
    // A copy, because opening the folder clears nestedFolderDataSource while the entry is still
    // being used.
    const QVariant entry = nestedFolderDataSource.at(index);
    VLOG_INFO(QStringLiteral("INDEX PATH") + LibraryItem::entryText(entry, QStringLiteral("name")));
    if (LibraryItem::entryText(entry, QStringLiteral("fileExtension")) != LibraryItem::kNotPresent)
        return;
    // Saves the folder being left, the root entry at first, so that Back can open it like any
    // other.
    if (!googleDriveFolderPath.isEmpty())
        nestedFolderPathBackupContainer.append(googleDriveFolderPath.first());
    callFilesFolderVC1(entry);
}

// Opens a Drive folder for a click as well as for Back. It leaves the history alone: the click
// handler adds to it beforehand, and backBtnAction removes from it afterwards.
void MoveFileFolderController::callFilesFolderVC1(const QVariant& folderDataSource)
{
    VLOG_INFO(QStringLiteral("GlobalObjects.shared.isFromSplitScreen ")
              + (m_objects.isFromSplitScreen ? QStringLiteral("true") : QStringLiteral("false")));
    backBtnContainer->show();
    if (LibraryItem::kindOf(folderDataSource) != LibraryItem::Kind::cloudEntry)
        return;
    // Set before the listing answers, so Move Here aims at this folder even while it is loading.
    googleDriveFolderPath = {folderDataSource};
    headerTitle->setText(LibraryItem::entryText(folderDataSource, QStringLiteral("name")));
    googleDriveSubFolders(LibraryItem::entryText(folderDataSource, QStringLiteral("fileID")));
}

// Steps back one folder. After opening A and then B from Library the history is [Library, A]; Back
// shows A and leaves [Library], and the next Back shows Library and hides the button.
void MoveFileFolderController::backBtnAction()
{
    if (nestedFolderPathBackupContainer.isEmpty())
        return;
    const QVariant last = nestedFolderPathBackupContainer.last();
    if (m_objects.userSelectedDrive == LibraryTexts::kGoogleDrive) {
        if (LibraryItem::kindOf(last) == LibraryItem::Kind::cloudEntry)
            callFilesFolderVC1(last);
    } else if (last.typeId() == QMetaType::QUrl) {
        localDriveFolders(last.toUrl());
    }
    nestedFolderPathBackupContainer.removeLast();
    // Has to follow the reopening, because callFilesFolderVC1 shows the button whatever the
    // history holds.
    backBtnContainer->setVisible(!nestedFolderPathBackupContainer.isEmpty());
}

// Sorts the entries themselves and not the cells, so a row still points at its own entry after the
// rebuild.
void MoveFileFolderController::sortCollectionViewContentsOnAlphabetic()
{
    nestedFolderDataSource = Utilize::shared().sortElementsOnAlphabetic(nestedFolderDataSource);
    onMain(this, [this] { reloadGrid(); });
}

void MoveFileFolderController::sortCollectionViewContentsOnDateAdded()
{
    nestedFolderDataSource = Utilize::shared().sortElementsOnDateAdded(nestedFolderDataSource);
    onMain(this, [this] { reloadGrid(); });
}

// Does nothing without a usable delegate. Both button handlers call it as their last step, so they
// touch no member once the delegate has been told.
void MoveFileFolderController::closeBrowser()
{
    if (m_delegateObject && m_delegate)
        m_delegate->dismissMoveFileFolderController();
}

void MoveFileFolderController::cancelBtnAction()
{
    // Posted before closing, so the library views hear of the cancelled move whether or not a
    // delegate is set.
    NotificationCenter::shared().post(FileOperationNames::kReloadForMoveCancelled);
    closeBrowser();
}

// A local move is finished before the browser closes. Any other drive first has its host pinged,
// and the browser closes without waiting for the answer.
void MoveFileFolderController::moveFileFolderBtnAction()
{
    if (m_objects.userSelectedDrive == LibraryTexts::kMyDrive) {
        moveFileFolder();
        closeBrowser();
        return;
    }
    // The drive's answer outlives the browser, which closes first.
    const std::shared_ptr<GoogleDriveFiles> drive = dataProvider();
    // Location and client are copied into the callback, which does not capture the browser itself;
    // a later change of folder cannot redirect the move.
    const QVariantList location = googleDriveFolderPath;
    Utilize::shared().pingDriveHost([drive, location, objects = &m_objects](bool reachable) {
        if (!reachable) {
            FileFormAlerts::showNoInternetConnection();
            return;
        }
        // The selected drive may have changed during the ping, and the recorded location only
        // means something on Google Drive.
        if (objects->userSelectedDrive == LibraryTexts::kGoogleDrive)
            moveIntoDriveLocation(*objects, drive, location);
    });
    closeBrowser();
}

void MoveFileFolderController::moveFileFolder()
{
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive) {
        googleDriveDriveMoveOperartion();
        return;
    }
    if (drive != LibraryTexts::kMyDrive)
        return;
    // The item goes to the folder as browsed, while the test for "already there" uses the
    // rewritten path. If the rewriting gave nothing, that test is skipped and the move is tried.
    ItemMove::moveLocalItem(m_objects, localDriveFolderPath, localDriveRootFolderPath);
    // Sent whatever the outcome; by now moveSelectedForRootFolder tells whether the item has left.
    onMain([] { NotificationCenter::shared().post(FileOperationNames::kReload); });
}

// Moves without pinging the host first; the button's own Drive path does not come through here.
void MoveFileFolderController::googleDriveDriveMoveOperartion()
{
    moveIntoDriveLocation(m_objects, dataProvider(), googleDriveFolderPath);
}
