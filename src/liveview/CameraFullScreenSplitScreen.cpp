/*
 * Runs the split screen of the live window: checking an entry in the file or camera list builds a
 * tile, unchecking it removes the tile, and doneBtnAction then lays out what is left. Tile lists
 * and checked files live in the window's splitTiles(), chosen cameras in the camera directory, so
 * the window and this code edit the same state. Requests coming from a tile are put off with a
 * zero timer, because handling them may delete that tile. A camera tile has to be stopped before
 * it is deleted, and the main cameras are worked out again afterwards.
 */
#include "CameraFullScreenSplitScreen.h"

#include "WindowCameraRelay.h"

#include "CameraFullScreenVC.h"
#include "CameraListVC.h"
#include "FilesSelectionPanel.h"

#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoCaptureSource.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "cameras/PasscodeView.h"
#include "core/CameraDirectory.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/SplitScreenFilePicker.h"
#include "core/Timing.h"
#include "display/CaptureDeviceEntry.h"
#include "display/SplitCamera.h"
#include "display/SplitIcons.h"
#include "display/SplitScreenCamItem.h"
#include "display/SplitScreenDisplay.h"
#include "display/SplitScreenItem.h"
#include "display/SplitScreenState.h"
#include "display/SplitThumbnails.h"
#include "display/SplitView.h"
#include "display/TileCloudSource.h"
#include "livehost/ToolbarItemList.h"
#include "livehost/ViewAlpha.h"
#include "store/GlobalObjects.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"
#include "widgets/IconTable.h"
#include "widgets/NeedAddFileView.h"
#include "widgets/NLSpinner.h"
#include "widgets/WidgetStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// These names are compared with defaultSelectedDrive to decide how a list entry is read: as a map
// for G Drive, as a URL for My Drive.
const QString kMyDrive = QStringLiteral("My Drive");
const QString kGDrive = QStringLiteral("G Drive");
const QString kOneDrive = QStringLiteral("One Drive");
constexpr int kThumbnailSide = 160;
constexpr int kPanelButtonHeight = 36;

// The dimmed backdrop of the camera picker: a press outside the picker closes it, as a popover does.
class PickerBackdrop : public QWidget {
public:
    using QWidget::QWidget;
    // Guarded because the picker can go before its backdrop; a press then finds null and does
    // nothing.
    QPointer<QWidget> picker;

protected:
    // The picker is a child of the backdrop, so its geometry and the press position share
    // coordinates and compare directly. Deletion is put off because this handler is still running
    // on the object.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (picker && !picker->geometry().contains(event->position().toPoint())) {
            hide();
            deleteLater();
        }
    }
    void paintEvent(QPaintEvent*) override {}
};

// The library's formats are looked up with their leading dot: "clip.mp4" is searched as ".mp4",
// and a name without a suffix as a bare ".".
bool isVideoFile(const QUrl& url, const GlobalObjects& library)
{
    return library.videoFormates.contains(QLatin1Char('.') + QFileInfo(url.path()).suffix());
}

// A missing key and a value of another type both give an empty string; a number 5 is not turned
// into "5". Callers can therefore test for emptiness alone.
QString textOf(const QVariantMap& map, const char* key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Builds log text only: a URL is written in full, a drive entry by its name, joined with commas.
QString describeEntries(const QVariantList& entries)
{
    QStringList described;
    for (const QVariant& v : entries)
        described.append(v.typeId() == QMetaType::QUrl ? v.toUrl().toString() : textOf(v.toMap(), "name"));
    return described.join(QStringLiteral(", "));
}

// Dereferences the tile unchecked, so callers test for null first.
bool isCameraTile(const SplitView* tile)
{
    return tile->isMakerCameraTile();
}

} // namespace

// Holds the window by reference, so the window has to outlive this object. The file picker may be
// null, in which case the button for adding files does nothing.
CameraFullScreenSplitScreen::CameraFullScreenSplitScreen(CameraFullScreenVC& window, SplitScreenFilePicker* files)
    : m_window(window)
    , m_cameras(window.cameraDirectory())
    , m_library(window.libraryObjects())
    , m_files(files)
{
    installPanel();
    // Over every control of the window and under the passcode prompts while any prompt shows.
    m_disableControlLabel = new QLabel(&m_window);
    m_disableControlLabel->setObjectName(QStringLiteral("disableControlLabel"));
    m_disableControlLabel->hide();
    // The filters go in last because eventFilter ends up in placePasscodeView, which uses the
    // label made above.
    m_window.pictureArea(false)->installEventFilter(this);
    m_window.installEventFilter(this);
}

// Watches resizes only and hands every event on to the base class, so neither the window nor the
// picture area loses one.
bool CameraFullScreenSplitScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize)
        placePasscodeView();
    // The tiles follow the video view when the window changes size.
    if (watched == m_window.pictureArea(false) && event->type() == QEvent::Resize) {
        const QList<SplitView*> shown = videoViewTiles();
        SplitView* fullScreen = nullptr;
        for (SplitView* tile : shown)
            if (tile->isFullScreen && !tile->isHidden())
                fullScreen = tile;
        // A full-screen tile takes the whole area. Its hidden neighbours keep their old frames,
        // which is harmless because restoreSplitViews lays them out again before they matter.
        if (fullScreen) {
            fullScreen->setGeometry(m_window.pictureArea(false)->rect());
        } else if (!shown.isEmpty()) {
            // Tiles are taken in child order, the same order restoreSplitViews uses, so a resize
            // doesn't make them swap places. The loop is bounded by both lists in case they differ
            // in length.
            const QList<QRect> frames =
                SplitScreenDisplay::frames(int(shown.size()), m_window.pictureArea(false)->rect(), m_window.splitTiles().isHorizontalDisplay());
            for (int i = 0; i < frames.size() && i < shown.size(); ++i)
                shown[i]->setGeometry(frames[i]);
        }
        for (QWidget* hint : m_window.pictureArea(false)->findChildren<NeedAddFileView*>(QString(), Qt::FindDirectChildrenOnly))
            hint->setGeometry(m_window.pictureArea(false)->rect());
    }
    return QObject::eventFilter(watched, event);
}

// The factory keeps the plain pointer and hands it to each window's split screen, so the file
// picker has to live as long as windows can be opened.
void CameraFullScreenSplitScreen::install(SplitScreenFilePicker* files)
{
    LiveSplitScreen::setFactory(
        [files](CameraFullScreenVC& window) { return std::make_unique<CameraFullScreenSplitScreen>(window, files); });
}

// The picker's parent is its backdrop, so deleting the parent takes both. It happens in the
// destructor body, while the connection to the backdrop's destroyed signal is still live, and so a
// window that still exists gets its controls enabled again.
CameraFullScreenSplitScreen::~CameraFullScreenSplitScreen()
{
    if (m_cameraList)
        delete m_cameraList->parentWidget();
}

// Builds the two lists and the button row, then puts them where the window's own camera list
// stood. The data source is this object, so the counts and items come from the methods below.
void CameraFullScreenSplitScreen::installPanel()
{
    QWidget* panel = m_window.filesSelectionPanel();
    splitscreenCollectionView = new SplitScreenCollectionView(panel);
    splitscreenCollectionView->setObjectName(QStringLiteral("splitscreenCollectionView"));
    splitscreenCollectionView->setDataSource(this);
    splitscreenCollectionView->setMinimumHeight(110);
    splitscreenCameraCollectionView = new SplitScreenCollectionView(panel);
    splitscreenCameraCollectionView->setObjectName(QStringLiteral("splitscreenCameraCollectionView"));
    splitscreenCameraCollectionView->setDataSource(this);
    splitscreenCameraCollectionView->setMinimumHeight(110);
    // The camera list starts with no width; numberOfItemsInSection widens it once it has counted
    // the cameras.
    splitscreenCameraCollectionView->setFixedWidth(0);

    auto* controls = new QWidget(panel);
    controls->setObjectName(QStringLiteral("splitScreenControls"));
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    // Each call adds to the end of the row, so the order of the calls is the order on screen.
    auto button = [controls, row](const char* name, const QString& text) {
        auto* b = new QPushButton(text, controls);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    splitscreenPositionBtn = button("splitscreenPositionBtn", tr("Switch layout"));
    accessDriveBtn = button("accessDriveBtn", tr("Add files"));
    cameraListBtn = button("cameraListBtn", tr("Camera list"));
    // The stretch takes the free space, pushing Cancel and Done to the far end.
    row->addStretch(1);
    cancelBtn = button("cancelBtn", tr("Cancel"));
    // The house look: outlined pills for the panel's tools and Cancel, Done a filled pill beside Cancel.
    for (QPushButton* b : {splitscreenPositionBtn, accessDriveBtn, cameraListBtn, cancelBtn}) {
        b->setStyleSheet(WidgetStyle::outlinePillButtonSheet(kPanelButtonHeight));
        b->setCursor(Qt::PointingHandCursor);
    }
    row->setSpacing(12);
    // Done is the panel's own button. It leaves the panel's layout before it gets a new parent, so
    // that only the new row manages it; clicks still arrive through the panel's doneClicked
    // signal.
    if (QPushButton* done = m_window.filesSelectionPanel()->doneButton()) {
        if (QLayout* old = panel ? panel->layout() : nullptr)
            old->removeWidget(done);
        done->setParent(controls);
        done->setFlat(false);
        done->setText(tr("Done"));
        done->setMinimumWidth(110);
        done->setStyleSheet(WidgetStyle::primaryPillButtonSheet(kPanelButtonHeight));
        row->addWidget(done);
    }
    connect(splitscreenPositionBtn, &QPushButton::clicked, this, [this] { splitscreenPositionBtnAction(); });
    connect(accessDriveBtn, &QPushButton::clicked, this, [this] { accessDriveBtnAction(); });
    // An invalid variant means no camera is to be replaced. Without the reset, an entry left by
    // openCameraList would still be there when the picker opens from this button.
    connect(cameraListBtn, &QPushButton::clicked, this, [this] {
        m_cameras.deviceToReplace = QVariant();
        presentCameraList();
    });
    connect(cancelBtn, &QPushButton::clicked, this, [this] { cancelBtnAction(); });
    // After the window has laid the tiles out: the picker makes way for them.
    connect(m_window.filesSelectionPanel(), &FilesSelectionPanel::doneClicked, this, [this] { revealTiles(); });

    // The window rebuilds its own camera list after a camera-list refresh or a device change; ours follows.
    if (QListWidget* windowList = m_window.filesSelectionPanel()->cameraCollectionView()) {
        // A rebuild can announce itself as a reset or row by row, so both signals are followed;
        // scheduleCameraListReload folds the burst into one reload.
        connect(windowList->model(), &QAbstractItemModel::modelReset, this, [this] { scheduleCameraListReload(); });
        connect(windowList->model(), &QAbstractItemModel::rowsInserted, this, [this] { scheduleCameraListReload(); });
    }

    auto* lists = new QWidget(panel);
    auto* listRow = new QHBoxLayout(lists);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->addWidget(splitscreenCameraCollectionView);
    listRow->addWidget(splitscreenCollectionView, 1);
    // insertWidget needs a box layout; with any other layout the window's list is left as it is.
    if (auto* layout = qobject_cast<QBoxLayout*>(panel ? panel->layout() : nullptr)) {
        // The window's plain camera list gives way to the picker lists.
        QListWidget* windowList = m_window.filesSelectionPanel()->cameraCollectionView();
        // indexOf gives -1 for a widget the layout doesn't hold, and the std::max below turns that
        // into the top position.
        const int at = layout->indexOf(windowList);
        windowList->hide();
        // Both widgets go in at the same index, so the second pushes the first down: with index 2
        // the lists land at 2, then the controls take 2 and the lists move to 3. Swapping the two
        // lines would put the buttons under the lists.
        layout->insertWidget(std::max(0, at), lists, 1);
        layout->insertWidget(std::max(0, at), controls);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Lists

int CameraFullScreenSplitScreen::numberOfItemsInSection(SplitScreenCollectionView* collectionView, int)
{
    if (collectionView == splitscreenCollectionView)
        return int(m_window.splitTiles().splitScreenListDataSource().size());
    // Counting also sizes the view as a side effect: no camera gives width 0, two cameras give
    // twice kItemWidth.
    if (collectionView == splitscreenCameraCollectionView) {
        const int count = int(offeredCameras().size());
        if (count <= 2)
            splitscreenCameraCollectionView->setFixedWidth(count * SplitScreenCollectionView::kItemWidth);
        return count;
    }
    return 0;
}

// Items are built from the current shared state and take nothing from the item they replace, so
// the check marks are right after a reload only if that state was updated first.
QWidget* CameraFullScreenSplitScreen::itemForRepresentedObjectAt(SplitScreenCollectionView* collectionView, int index)
{
    if (collectionView == splitscreenCollectionView)
        return fileItem(index);
    if (collectionView == splitscreenCameraCollectionView)
        return cameraItem(index);
    return nullptr;
}

QWidget* CameraFullScreenSplitScreen::fileItem(int index)
{
    auto* item = new SplitScreenItem(splitscreenCollectionView);
    item->highlightItem();
    item->isChecked = false;
    item->setDelegate(this);
    const QString drive = m_library.defaultSelectedDrive;
    if (drive == kOneDrive || index < 0 || index >= m_window.splitTiles().splitScreenListDataSource().size())
        return item;
    const QVariant entry = m_window.splitTiles().splitScreenListDataSource().at(index);
    // QVariant compares by value, so an equal URL or map counts as checked even if it is another
    // copy.
    const bool checked = m_window.splitTiles().selectedFilesFromCollectionViewList().contains(entry);
    item->isChecked = checked;
    if (checked)
        item->highlightItem();
    else
        item->unhighlightItem();
    item->setCheckBoxImage(checked ? QStringLiteral("splitIcon") : QStringLiteral("radio_off"));
    if (drive == kGDrive) {
        const QVariantMap dict = entry.toMap();
        item->titleLbl->setText(textOf(dict, "name"));
        VLOG_INFO(QStringLiteral("dictObj ") + QVariant(dict).toString());
        // The thumbnail can arrive after a reload has deleted this item; the guarded pointer then
        // reads null and the image is dropped.
        QPointer<SplitScreenItem> guarded(item);
        TileCloudSource::shared().thumbnail(dict, [guarded](const QImage& image) {
            if (guarded && !image.isNull())
                guarded->iconImageView->setPixmap(QPixmap::fromImage(image).scaled(
                    guarded->iconImageView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
        return item;
    }
    const QUrl url = entry.toUrl();
    item->titleLbl->setText(QFileInfo(url.path()).fileName());
    auto* spinner = new NLSpinner(item->iconImageView);
    spinner->setGeometry(0, 0, 32, 32);
    spinner->startAnimation();
    QPointer<SplitScreenItem> guarded(item);
    // Shared ending of both loaders. The spinner sits inside the item's image view, so checking
    // the item covers the spinner too. A null image still stops the spinner, leaving the item
    // without a thumbnail.
    auto show = [guarded, spinner](const QImage& image) {
        if (!guarded)
            return;
        if (!image.isNull())
            guarded->iconImageView->setPixmap(QPixmap::fromImage(image).scaled(
                guarded->iconImageView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        spinner->stopAnimation();
        spinner->hide();
    };
    // Videos show a frame and everything else is loaded as an image, so an unknown suffix takes
    // the image path and its failure is printed.
    if (isVideoFile(url, m_library)) {
        SplitThumbnails::loadVideoFrame(url, kThumbnailSide, item, show);
    } else {
        SplitThumbnails::loadImage(url, kThumbnailSide, item, [show](const QImage& image, const QString& error) {
            if (image.isNull()) {
                std::fprintf(stdout, "ERROR: loadThumbnailForLocalDriveImage with %s\n", qUtf8Printable(error));
                std::fflush(stdout);
            }
            show(image);
        });
    }
    return item;
}

// An index outside the offered cameras gives a blank, unchecked item instead of a null one.
QWidget* CameraFullScreenSplitScreen::cameraItem(int index)
{
    auto* item = new SplitScreenCamItem(splitscreenCameraCollectionView);
    item->isChecked = false;
    item->unhighlightItem();
    item->setCheckBoxImage(QStringLiteral("radio_off"));
    item->setDelegate(this);
    const QVariantList list = offeredCameras();
    if (index < 0 || index >= list.size())
        return item;
    const std::shared_ptr<QObject> camera = SplitCamera::object(list.at(index));
    item->titleLbl->setText(SplitCamera::listTitle(camera.get()));
    item->iconImageView->setPixmap(IconTable::icon(QStringLiteral("camera_select")).pixmap(40, 40));
    // The mark comes from the two main cameras of the directory, not from the tiles. A reload
    // between their reset and their recomputation would therefore show nothing checked.
    if (SplitCamera::sameSelection(m_cameras.selectedCamera.get(), camera.get())
        || SplitCamera::sameSelection(m_cameras.secondSelectedDevice.get(), camera.get())) {
        item->highlightItem();
        item->setCheckBoxImage(QStringLiteral("camera_select"));
        item->isChecked = true;
    }
    return item;
}

// Row numbers of the camera list are indexes into this result. Its first rows match
// selectedDevicesList one for one, which closeSplitViewCamera relies on when it passes an index
// from that list.
QVariantList CameraFullScreenSplitScreen::offeredCameras() const
{
    // The chosen cameras first, at the indexes the rest of the window uses, then every other camera the camera
    // grid knows, so more than the opening camera can be checked without the camera picker.
    QVariantList offered = m_cameras.selectedDevicesList;
    // With A chosen and A and B known, the result is A, B. The search runs over the growing
    // result, so a camera the grid lists twice is also offered once. Kinds other than Wi-Fi and
    // USB are left out.
    for (const QVariant& known : std::as_const(m_cameras.arrDevices)) {
        const std::shared_ptr<QObject> camera = SplitCamera::object(known);
        const SplitCamera::Kind kind = SplitCamera::kind(camera.get());
        if ((kind == SplitCamera::Kind::wifi || kind == SplitCamera::Kind::usb)
            && !SplitCamera::indexIn(offered, camera.get()))
            offered.append(known);
    }
    return offered;
}

// Several model signals in a row cost one reload: the first queues it and the rest return early.
// The flag is cleared before reloading, so a change that comes during the reload queues another.
void CameraFullScreenSplitScreen::scheduleCameraListReload()
{
    if (m_cameraListReloadQueued)
        return;
    m_cameraListReloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_cameraListReloadQueued = false;
        splitscreenCameraCollectionView->reloadData();
    });
}

void CameraFullScreenSplitScreen::reloadLists()
{
    splitscreenCollectionView->reloadData();
    splitscreenCameraCollectionView->reloadData();
}

void CameraFullScreenSplitScreen::eraseAnnotations()
{
    m_window.eraseDrawing();
}

// Shared path of a click in the file list and of a tile's close request, which arrives through
// closeFileEntry. The index refers to splitScreenListDataSource. With an unknown drive name no
// entry changes, but the tiles are still laid out again.
void CameraFullScreenSplitScreen::selectedItem(int indexPathItem, int, bool isFileSelected)
{
    eraseAnnotations();
    const QString drive = m_library.defaultSelectedDrive;
    if (drive == kGDrive) {
        googleDriveSelectedFiles(indexPathItem, isFileSelected);
    } else if (drive == kMyDrive || drive == kOneDrive) {
        VLOG_INFO(QStringLiteral("drivename ") + drive);
        localDriveSelectedFiles(indexPathItem, isFileSelected);
    }
    doneBtnAction();
}

// Keeps two lists in step: checking adds the entry to the checked files and a tile to the file
// tiles, unchecking takes out both. An index that no longer fits the list is ignored.
void CameraFullScreenSplitScreen::localDriveSelectedFiles(int index, bool isFileSelected)
{
    if (index < 0 || index >= m_window.splitTiles().splitScreenListDataSource().size())
        return;
    const QVariant entry = m_window.splitTiles().splitScreenListDataSource().at(index);
    if (isFileSelected) {
        m_window.splitTiles().selectedFilesFromCollectionViewList().append(entry);
        getLocalDriveImage(entry.toUrl());
        return;
    }
    // A local file's tile is found by the full URL text, which has to equal the tile's uniqueID.
    uncheckFile(entry, entry.toUrl().toString());
}

void CameraFullScreenSplitScreen::googleDriveSelectedFiles(int index, bool isFileSelected)
{
    if (index < 0 || index >= m_window.splitTiles().splitScreenListDataSource().size())
        return;
    const QVariant entry = m_window.splitTiles().splitScreenListDataSource().at(index);
    if (isFileSelected) {
        m_window.splitTiles().selectedFilesFromCollectionViewList().append(entry);
        getGoogleDriveImage(entry.toMap());
        VLOG_INFO(QStringLiteral("G DRIVE ") + describeEntries(m_window.splitTiles().selectedFilesFromCollectionViewList()));
        return;
    }
    // A drive entry's tile is found by its file ID, since names can repeat on a drive.
    uncheckFile(entry, textOf(entry.toMap(), "fileID"));
}

// Takes the entry off the checked files and deletes the first tile with the given identity. It
// doesn't lay out the rest; selectedItem does that afterwards through doneBtnAction.
void CameraFullScreenSplitScreen::uncheckFile(const QVariant& entry, const QString& tileIdentity)
{
    QVariantList& checked = m_window.splitTiles().selectedFilesFromCollectionViewList();
    if (checked.isEmpty())
        return;
    if (!checked.contains(entry)) {
        VLOG_DEBUG(QStringLiteral("Not requried"));
        return;
    }
    checked.removeOne(entry);
    auto& tiles = m_window.splitTiles().selectedFilesFromVideoSplitViewList();
    for (int i = 0; i < tiles.size(); ++i) {
        if (tiles[i] && tiles[i]->uniqueID == tileIdentity) {
            // The tile leaves the shared list before it is deleted, so no layout meets a tile on
            // its way out. The search ends here because the removal shifts the indexes.
            SplitView* tile = tiles.takeAt(i);
            tile->removeFromSuperview();
            tile->deleteLater();
            break;
        }
    }
    VLOG_INFO(QStringLiteral("Removed ") + describeEntries(checked));
}

// Takes a row of the offered cameras, which can lie beyond the chosen ones. Also called by
// closeSplitViewCamera, so unchecking a row and closing a tile remove a camera in the same way.
void CameraFullScreenSplitScreen::selectedCameraItem(int indexPathItem, int, bool isFileSelected)
{
    eraseAnnotations();
    // A copy taken before the chosen list grows, so the row still names the camera that was
    // clicked.
    const QVariantList offered = offeredCameras();
    if (indexPathItem < 0 || indexPathItem >= offered.size())
        return;
    QVariantList& list = m_cameras.selectedDevicesList;
    // A known camera not chosen yet joins the chosen ones when it is checked.
    if (indexPathItem >= list.size()) {
        // A camera that was never chosen has no tile, so unchecking it leaves nothing to remove.
        if (!isFileSelected)
            return;
        // The row is translated to the new place in the chosen list. With A chosen and A, B, C
        // offered, checking row 2 appends C, and the index goes from 2 to 1.
        list.append(offered.at(indexPathItem));
        indexPathItem = int(list.size()) - 1;
        m_window.filesSelectionPanel()->setCameraCount(int(list.size()));
    }
    m_cameras.selectedCamera.reset();
    m_cameras.secondSelectedDevice.reset();
    // The shared pointer keeps the camera alive through the removal below, even if the tile held
    // the last other reference.
    const std::shared_ptr<QObject> camera = SplitCamera::object(list.at(indexPathItem));
    if (isFileSelected) {
        if (SplitView* tile = makeCameraTile(camera))
            m_window.splitTiles().selectedFilesFromCameraSplitViewList().append(tile);
        // Tile order decides the roles: the first tile gives the main camera, the second of two
        // gives the other one.
        auto& tiles = m_window.splitTiles().selectedFilesFromCameraSplitViewList();
        if (tiles.size() == 1) {
            m_cameras.selectedCamera = cameraOf(tiles.first());
        } else if (tiles.size() == 2) {
            m_cameras.selectedCamera = cameraOf(tiles.first());
            m_cameras.secondSelectedDevice = cameraOf(tiles.last());
        }
    } else {
        removeSplitCamera(camera.get());
    }
    doneBtnAction();
}

// ---------------------------------------------------------------------------------------------------------------
// Tile reports

QList<SplitView*> CameraFullScreenSplitScreen::tiles() const
{
    // Camera tiles come before file tiles, and arrangeSplitViews lays them out in this order and
    // treats the first one specially. Null entries are skipped, so the size is the number of tiles
    // that exist.
    QList<SplitView*> result;
    for (const auto& tile : std::as_const(m_window.splitTiles().selectedFilesFromCameraSplitViewList()))
        if (tile)
            result.append(tile);
    for (const auto& tile : std::as_const(m_window.splitTiles().selectedFilesFromVideoSplitViewList()))
        if (tile)
            result.append(tile);
    return result;
}

void CameraFullScreenSplitScreen::deselectTiles()
{
    // A layout leaves the toolbar as it is; only a click on a tile collapses it.
    for (SplitView* tile : videoViewTiles())
        tile->deselect();
}

// Reads the widget tree instead of the window's lists, so it finds only tiles that already sit in
// the picture area, in child order. A tile just made shows up in tiles() but not here until it has
// been laid out.
QList<SplitView*> CameraFullScreenSplitScreen::videoViewTiles() const
{
    return m_window.pictureArea(false)->findChildren<SplitView*>(QString(), Qt::FindDirectChildrenOnly);
}

// Deselects the other tiles and collapses an open toolbar. The toolbar stays as it is when a
// camera tile comes first and fewer than two tiles are counted, as with a single live picture.
void CameraFullScreenSplitScreen::selectSplitView(const QString& uniqueID)
{
    for (SplitView* tile : videoViewTiles()) {
        if (tile->uniqueID != uniqueID)
            tile->deselect();
    }
    const auto& cameraTiles = m_window.splitTiles().selectedFilesFromCameraSplitViewList();
    if (!cameraTiles.isEmpty() && cameraTiles.first() && isCameraTile(cameraTiles.first())
        && SplitScreenState::countOfSelectedFiles() < 2)
        return;
    // expandBtnAction is called only while the toolbar is shown, so a click on a tile can't open a
    // collapsed one.
    if (!m_window.isToolbarShown())
        return;
    m_window.expandBtnAction();
    if (m_window.zoomView())
        m_window.zoomView()->hide();
}

// Going full screen stretches the named tile and hides the others; going back leaves everything to
// restoreSplitViews.
void CameraFullScreenSplitScreen::fullScreenSplitView(const QString& uniqueID, bool isFullScreen)
{
    QTimer::singleShot(0, this, [this, uniqueID, isFullScreen] {
        if (!isFullScreen) {
            restoreSplitViews();
            return;
        }
        for (SplitView* tile : videoViewTiles()) {
            // The test for an empty ID keeps an empty request from matching every tile that has
            // none.
            if (!tile->uniqueID.isEmpty() && tile->uniqueID == uniqueID) {
                // Not raised: the subview order is the order the tiles are laid out in again.
                tile->setGeometry(m_window.pictureArea(false)->rect());
                // The picture is refreshed a little after the resize, and the tile may be closed
                // in between, hence the guarded pointer.
                QPointer<SplitView> guarded(tile);
                QTimer::singleShot(Timing::ms(0.1), this, [guarded] {
                    if (guarded)
                        guarded->refreshImage();
                });
            } else {
                // Hidden and not removed, so the tile stays a child of the picture area and
                // restoreSplitViews finds it in its old place.
                tile->hide();
            }
        }
    });
}

// Clears every full-screen mark before the layout; a mark left set would make the next resize
// stretch that tile over the rest.
void CameraFullScreenSplitScreen::restoreSplitViews()
{
    const QList<SplitView*> shown = videoViewTiles();
    for (SplitView* tile : shown) {
        tile->isFullScreen = false;
        tile->show();
    }
    QList<QWidget*> views(shown.begin(), shown.end());
    // The count comes from the shared state and the views from the widget tree, so
    // arrangeSplitViews has to have stored the current count first.
    SplitScreenDisplay::shared().layout(SplitScreenState::countOfSelectedFiles(), views, m_window.pictureArea(false),
                                        m_window.splitTiles().isHorizontalDisplay());
}

// The request comes from the tile that is about to be deleted, so the work waits until the tile's
// own handler has returned. The URL is captured by value for the same reason.
void CameraFullScreenSplitScreen::closeSplitViewFile(const QUrl& url)
{
    QTimer::singleShot(0, this, [this, url] { closeFileEntry(QVariant(url)); });
}

void CameraFullScreenSplitScreen::closeSplitViewFile(const QVariantMap& dict)
{
    QTimer::singleShot(0, this, [this, dict] { closeFileEntry(QVariant(dict)); });
}

// Finds the entry's row by value and unchecks it as a click would. An entry that is no longer
// listed is ignored.
void CameraFullScreenSplitScreen::closeFileEntry(const QVariant& entry)
{
    const int index = int(m_window.splitTiles().splitScreenListDataSource().indexOf(entry));
    if (index < 0)
        return;
    selectedItem(index, 0, false);
    // selectedItem doesn't reload the list, so the row's mark is changed by hand; otherwise the
    // row would still look checked after its tile is gone.
    if (auto* item = qobject_cast<SplitScreenItem*>(splitscreenCollectionView->item(index))) {
        item->isChecked = false;
        item->setCheckBoxImage(QStringLiteral("radio_off"));
        item->unhighlightItem();
    }
    restoreSplitViews();
}

// Returns null when no camera tile matches. Both deferred requests depend on that, since the tile
// can disappear before their timer fires.
SplitView* CameraFullScreenSplitScreen::tileShowing(const TileCamera& camera) const
{
    for (const auto& tile : std::as_const(m_window.splitTiles().selectedFilesFromCameraSplitViewList()))
        if (tile && tile->camera() == camera)
            return tile;
    return nullptr;
}

void CameraFullScreenSplitScreen::closeSplitViewCamera(const TileCamera& camera)
{
    QTimer::singleShot(0, this, [this, camera] {
        SplitView* tile = tileShowing(camera);
        const std::shared_ptr<QObject> entry = tile ? cameraOf(tile) : nullptr;
        // The way goes from the reported camera to its tile, to the directory's camera, to its
        // index among the chosen ones. If any step finds nothing the index is empty and the
        // request is dropped.
        const std::optional<int> index = cameraListIndex(entry.get());
        if (!index)
            return;
        selectedCameraItem(*index, 0, false);
        if (auto* item = qobject_cast<SplitScreenCamItem*>(splitscreenCameraCollectionView->item(*index))) {
            item->isChecked = false;
            item->setCheckBoxImage(QStringLiteral("camera_unselect"));
            item->unhighlightItem();
        }
        restoreSplitViews();
    });
}

void CameraFullScreenSplitScreen::openCameraList(const TileCamera& camera)
{
    QTimer::singleShot(0, this, [this, camera] {
        if (SplitView* tile = tileShowing(camera)) {
            // Stored before the picker is made, because the picker is handed this same directory
            // and learns from it which camera is to be replaced.
            m_cameras.deviceToReplace = SplitCamera::entry(cameraOf(tile));
            presentCameraList();
        }
    });
}

// Asks for the passcode again after a refusal, with one prompt per tile. The camera may be gone
// when the timer fires, so it is held by a guarded pointer.
void CameraFullScreenSplitScreen::passcodeCheckFailed(WiFiCamera* camera)
{
    QPointer<WiFiCamera> guarded(camera);
    QTimer::singleShot(0, this, [this, guarded] {
        if (!guarded)
            return;
        const SplitView* tile = nullptr;
        for (const auto& shown : std::as_const(m_window.splitTiles().selectedFilesFromCameraSplitViewList()))
            if (shown && shown->wifiCamera() == guarded)
                tile = shown;
        // A camera no tile shows any more has nobody to ask.
        if (!tile)
            return;
        // A refusal while the tile's prompt is still up brings that prompt forward rather than stacking another.
        QPointer<PasscodeView>& prompt = m_passcodePrompts[tile];
        if (!prompt) {
            // The camera pointer set below has an address but no ownership: a shared_ptr aliased
            // to an empty one never deletes its target. It must therefore be reset before the
            // camera dies, which dropPasscodePrompt does.
            prompt = new PasscodeView(&m_window);
            // The camera belongs to its tile; the prompt is cut from it before the tile lets it go.
            prompt->wifiCamera = std::shared_ptr<WiFiCamera>(std::shared_ptr<WiFiCamera>(), guarded.data());
            prompt->passcodeViewDelegate = this;
            prompt->resize(prompt->sizeHint());
            // Camera and tile can die in either order, and both signals lead to the same cleanup;
            // the second call finds no prompt left. The tile pointer serves only as a map key here
            // and is not dereferenced.
            connect(guarded.data(), &QObject::destroyed, this, [this, tile] { dropPasscodePrompt(tile); });
            connect(tile, &QObject::destroyed, this, [this, tile] { dropPasscodePrompt(tile); });
        }
        m_passcodeView = prompt;
        // The label is shown and raised before this prompt is raised, so the latest prompt ends up
        // on top of the label and of older prompts.
        updateDisableControlLabel();
        placePasscodeView();
        prompt->show();
        prompt->raise();
        prompt->passcodeTextFiled->setFocus();
    });
}

PasscodeView* CameraFullScreenSplitScreen::passcodeView() const { return m_passcodeView.data(); }

PasscodeView* CameraFullScreenSplitScreen::passcodeView(const SplitView* tile) const
{
    // value() doesn't add an entry, so asking about a tile without a prompt gives null and leaves
    // the map alone.
    return m_passcodePrompts.value(tile).data();
}

// Every prompt is centred in the window, so several lie on top of one another and the raise order
// decides which can be used. A prompt of 300 by 200 in a window of 800 by 600 goes to 250, 200.
void CameraFullScreenSplitScreen::placePasscodeView()
{
    for (const QPointer<PasscodeView>& prompt : std::as_const(m_passcodePrompts)) {
        if (!prompt)
            continue;
        const QSize size = prompt->size();
        prompt->move((m_window.width() - size.width()) / 2, (m_window.height() - size.height()) / 2);
    }
    m_disableControlLabel->setGeometry(m_window.rect());
}

void CameraFullScreenSplitScreen::updateDisableControlLabel()
{
    QLabel* label = m_disableControlLabel;
    // Prompts are held by guarded pointers, so an entry whose prompt has been deleted reads null
    // and doesn't keep the window blocked.
    const bool prompting = std::any_of(m_passcodePrompts.cbegin(), m_passcodePrompts.cend(),
                                       [](const QPointer<PasscodeView>& prompt) { return !prompt.isNull(); });
    if (!prompting) {
        label->hide();
        return;
    }
    // Over every control of the window and under the prompts: a press anywhere but on a prompt reaches nothing.
    label->setGeometry(m_window.rect());
    label->show();
    label->raise();
    for (const QPointer<PasscodeView>& prompt : std::as_const(m_passcodePrompts))
        if (prompt)
            prompt->raise();
}

void CameraFullScreenSplitScreen::dismissPasscodeView(WiFiCamera* camera)
{
    for (auto it = m_passcodePrompts.cbegin(); it != m_passcodePrompts.cend(); ++it) {
        if (it.value() && it.value()->wifiCamera.get() == camera) {
            // Dropping removes the entry from the map being walked, so the loop has to end here
            // and the iterator must not be used again.
            dropPasscodePrompt(it.key());
            return;
        }
    }
}

// Can be called for a tile without a prompt; take() then gives null and only the label is brought
// up to date. Taking the entry out first means a later call for the same tile finds nothing.
void CameraFullScreenSplitScreen::dropPasscodePrompt(const SplitView* tile)
{
    const QPointer<PasscodeView> prompt = m_passcodePrompts.take(tile);
    if (prompt) {
        prompt->wifiCamera.reset();
        prompt->passcodeViewDelegate = nullptr;
        prompt->hide();
        // Later: the prompt may be the one whose button is being handled.
        prompt->deleteLater();
    }
    // Forgets the latest prompt only if it is the one being dropped, so a prompt for another tile
    // stays reachable.
    if (m_passcodeView == prompt)
        m_passcodeView.clear();
    updateDisableControlLabel();
}

void CameraFullScreenSplitScreen::showAIErrorAlert() { m_window.showAIErrorAlert(); }

// ---------------------------------------------------------------------------------------------------------------
// Camera tiles

SplitView* CameraFullScreenSplitScreen::makeCameraTile(const std::shared_ptr<QObject>& camera)
{
    // Null in, null out; a camera of no supported kind also gives null, after the tile made for it
    // has been deleted. Callers have to check the result before listing it.
    if (!camera)
        return nullptr;
    // Made without a parent: until the layout takes it, the tile is held only by the list the
    // caller puts it in.
    auto* tile = new SplitView;
    if (WiFiCamera* wifi = SplitCamera::wifi(camera.get())) {
        tile->setUpCamera(*wifi);
    } else if (CaptureDeviceEntry* device = SplitCamera::captureDevice(camera.get())) {
        tile->setUpCamera(device->source());
    } else if (std::shared_ptr<USBDeviceControl> control = SplitCamera::usb(camera)) {
        tile->setUpCamera(control);
        // The camera's own buttons act on the live window.
        if (tile->usbCameraPlayer())
            tile->usbCameraPlayer()->setPlayerDelegate(&m_window.cameraRelay());
    } else {
        delete tile;
        return nullptr;
    }
    tile->setDelegate(this);
    // The map shares ownership, so the camera lives at least as long as its tile. The entry goes
    // when the tile is destroyed; a stale one could hand the wrong camera to a new tile at the
    // same address.
    m_tileCameras.insert(tile, camera);
    connect(tile, &QObject::destroyed, this, [this, tile] { m_tileCameras.remove(tile); });
    return tile;
}

// Compares by hardware identity and not by pointer, so two objects describing the same device
// match. A null tile or camera never matches.
bool CameraFullScreenSplitScreen::tileMatches(SplitView* tile, const QObject* camera)
{
    if (!tile || !camera)
        return false;
    if (WiFiCamera* wifi = SplitCamera::wifi(camera)) {
        WiFiCamera* shown = tile->wifiCamera();
        if (!shown)
            return false;
        if (!shown->macAddress || !wifi->macAddress)
            return shown->macAddress.has_value() == wifi->macAddress.has_value();
        return *shown->macAddress == *wifi->macAddress;
    }
    // USB and capture devices are compared by the unique ID of the device the player reads, so a
    // tile without a player matches neither.
    VideoCaptureSource* device = tile->usbCameraPlayer() ? tile->usbCameraPlayer()->captureDevice() : nullptr;
    if (!device)
        return false;
    if (USBDeviceControl* control = SplitCamera::usb(camera))
        return device->uniqueID() == control->deviceInfo.uniqueID;
    if (CaptureDeviceEntry* entry = SplitCamera::captureDevice(camera))
        return device->uniqueID() == entry->device.uniqueID;
    return false;
}

// The tile's recorded camera is tried first. Other tiles are matched against the chosen cameras,
// then against the main camera; an empty result means the tile's camera is unknown here.
std::shared_ptr<QObject> CameraFullScreenSplitScreen::cameraOf(SplitView* tile) const
{
    if (!tile)
        return {};
    if (auto found = m_tileCameras.find(tile); found != m_tileCameras.end())
        return found.value();
    // A tile the window made itself: its camera is the chosen camera it shows.
    for (const QVariant& v : std::as_const(m_cameras.selectedDevicesList)) {
        std::shared_ptr<QObject> camera = SplitCamera::object(v);
        if (tileMatches(tile, camera.get()))
            return camera;
    }
    if (tileMatches(tile, m_cameras.selectedCamera.get()))
        return m_cameras.selectedCamera;
    return {};
}

// Ends what the tile's camera is doing but doesn't delete the tile, which the callers do next. The
// prompt goes first, while the camera it points at still exists.
void CameraFullScreenSplitScreen::stopTileCamera(SplitView* tile)
{
    dropPasscodePrompt(tile);
    if (WiFiCamera* camera = tile->wifiCamera()) {
        camera->invalidateWatchdog();
        QPointer<RTSPPlayer> player = camera->videoRTSPPlayer();
        if (player)
            player->stopVideo();
        // Only this connection type is closed and loses its delegate; for any other the cast gives
        // null and the step is skipped.
        if (auto* connection = dynamic_cast<CamSocketConnection*>(camera->socketConnection())) {
            connection->disconnectSocket();
            connection->setCamSocketConnectionDelegate(nullptr);
        }
        // The player is also the timer's context object, so if it is destroyed within the delay
        // the call is dropped.
        if (player) {
            // The decoder lets go of the stream once its thread has seen the stop.
            QTimer::singleShot(Timing::ms(3.0), player, [player] {
                if (player)
                    player->uninitialWithVideo();
            });
        }
        NotificationCenter::shared().removeObserver(camera, QStringLiteral("tCPConnectionDone"));
        return;
    }
    // A file tile has neither a Wi-Fi camera nor a player, so for it the method ends without
    // stopping anything.
    if (USBDevicePlayer* player = tile->usbCameraPlayer()) {
        player->stop();
        player->invalidateInfoUpdates();
        if (player->uvcCamera())
            player->setPlayerDelegate(nullptr);
    }
}

// The first tile gives the main camera and, when asked for, the last tile gives the second. Tiles
// A, B, C give A and C with withSecond, or A and none without. It must run after the tile list has
// been changed.
void CameraFullScreenSplitScreen::recomputeMainCameras(bool withSecond)
{
    const auto& cameraTiles = m_window.splitTiles().selectedFilesFromCameraSplitViewList();
    m_cameras.selectedCamera = cameraTiles.isEmpty() ? nullptr : cameraOf(cameraTiles.first());
    m_cameras.secondSelectedDevice =
        withSecond && !cameraTiles.isEmpty() ? cameraOf(cameraTiles.last()) : nullptr;
}

// Removes the first tile that shows the camera. The main cameras are emptied at the start and
// worked out from the remaining tiles at the end, so they can't go on naming the removed one.
void CameraFullScreenSplitScreen::removeSplitCamera(const QObject* camera)
{
    m_cameras.selectedCamera.reset();
    m_cameras.secondSelectedDevice.reset();
    auto& cameraTiles = m_window.splitTiles().selectedFilesFromCameraSplitViewList();
    for (int i = 0; i < cameraTiles.size(); ++i) {
        SplitView* tile = cameraTiles[i];
        if (!tileMatches(tile, camera))
            continue;
        // Stopped while the tile is still whole, since its camera and player are reached through
        // it.
        stopTileCamera(tile);
        cameraTiles.removeAt(i);
        tile->removeFromSuperview();
        tile->deleteLater();
        break;
    }
    recomputeMainCameras(false);
}

void CameraFullScreenSplitScreen::replaceSplitCamera(const QObject* camera, const std::shared_ptr<QObject>& replacement)
{
    m_cameras.selectedCamera.reset();
    m_cameras.secondSelectedDevice.reset();
    auto& cameraTiles = m_window.splitTiles().selectedFilesFromCameraSplitViewList();
    for (int i = 0; i < cameraTiles.size(); ++i) {
        SplitView* tile = cameraTiles[i];
        if (!tileMatches(tile, camera))
            continue;
        // The new tile is made before the old one is stopped. If it can't be made the old one
        // keeps running and the list is unchanged.
        SplitView* fresh = makeCameraTile(replacement);
        if (!fresh)
            break;
        stopTileCamera(tile);
        // Written into the same slot, so the replacement keeps the tile's place and its role as
        // first or last.
        cameraTiles[i] = fresh;
        tile->removeFromSuperview();
        tile->deleteLater();
        break;
    }
    // Runs even when nothing was replaced, because the main cameras were emptied above and have to
    // be filled again.
    recomputeMainCameras(true);
}

void CameraFullScreenSplitScreen::removeSplitCamera(SplitView* tile)
{
    if (!tile)
        return;
    // The removal by camera searches with tileMatches, so it is used only when this tile would
    // pass that search.
    if (const std::shared_ptr<QObject> camera = cameraOf(tile); camera && tileMatches(tile, camera.get())) {
        removeSplitCamera(camera.get());
        return;
    }
    // A tile whose camera is no chosen camera any more: stop and drop it directly.
    stopTileCamera(tile);
    m_window.splitTiles().selectedFilesFromCameraSplitViewList().removeAll(tile);
    tile->removeFromSuperview();
    tile->deleteLater();
    recomputeMainCameras(false);
}

// Without a replacement this becomes a plain removal, which also copes with a null tile. It looks
// for the tile itself and not for its camera, so the right slot is replaced even if two tiles show
// the same camera.
void CameraFullScreenSplitScreen::replaceSplitCamera(SplitView* tile, const QVariant& replacement)
{
    const std::shared_ptr<QObject> fresh = SplitCamera::object(replacement);
    if (!tile || !fresh)
        return removeSplitCamera(tile);
    const int index = int(m_window.splitTiles().selectedFilesFromCameraSplitViewList().indexOf(tile));
    if (index < 0)
        return;
    // Made before any state is touched, so a failure returns with the tile, the list and the main
    // cameras as they were.
    SplitView* made = makeCameraTile(fresh);
    if (!made)
        return;
    m_cameras.selectedCamera.reset();
    m_cameras.secondSelectedDevice.reset();
    stopTileCamera(tile);
    m_window.splitTiles().selectedFilesFromCameraSplitViewList()[index] = made;
    tile->removeFromSuperview();
    tile->deleteLater();
    recomputeMainCameras(true);
}

std::optional<int> CameraFullScreenSplitScreen::cameraListIndex(const QObject* camera) const
{
    if (!camera)
        return std::nullopt;
    return SplitCamera::indexIn(m_cameras.selectedDevicesList, camera);
}

void CameraFullScreenSplitScreen::clearWebPreviews()
{
    for (const auto& tile : std::as_const(m_window.splitTiles().selectedFilesFromVideoSplitViewList())) {
        // Only tiles with a web view hold a preview page, so the others are passed over.
        if (!tile || !tile->wkWebView)
            continue;
        // Blank the preview page so no cloud video keeps playing while the window closes.
        for (QWidget* page : tile->wkWebView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            page->deleteLater();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Hand-off

void CameraFullScreenSplitScreen::toggleFilesSelectionView()
{
    if (!m_window.splitTiles().isDoneClicked())
        m_window.updateSplitPositionViews();
    QWidget* panel = m_window.filesSelectionPanel();
    if (panel->isHidden()) {
        // Reloaded just before the panel appears, so both lists show checks and cameras that
        // changed while it was hidden.
        reloadLists();
        panel->show();
        panel->raise();
        return;
    }
    panel->hide();
    m_window.resetToolbarSelection();
    // Half faded while the panel is closed this way; doneBtnAction brings it back to 1.0.
    ViewAlpha::set(m_window.filesSelectionPanel()->positionView(), 0.5);
}

// Only builds the tile and lists it. It reaches the picture area when selectedItem goes on to
// doneBtnAction, so another caller would have to lay the tiles out itself.
void CameraFullScreenSplitScreen::getLocalDriveImage(const QUrl& item)
{
    VLOG_INFO(QStringLiteral("getLocalDriveImage ") + item.path());
    auto* tile = new SplitView;
    tile->setUpURL(item);
    tile->setDelegate(this);
    m_window.splitTiles().selectedFilesFromVideoSplitViewList().append(tile);
}

void CameraFullScreenSplitScreen::getGoogleDriveImage(const QVariantMap& item)
{
    auto* tile = new SplitView;
    tile->setUpDict(item);
    tile->setDelegate(this);
    m_window.splitTiles().selectedFilesFromVideoSplitViewList().append(tile);
}

// Runs after each check or uncheck, not only for a button. The done mark is set first because
// arrangeSplitViews may call toggleFilesSelectionView, which updates the position views while the
// mark is missing.
void CameraFullScreenSplitScreen::doneBtnAction()
{
    m_window.splitTiles().setDoneClicked(true);
    ViewAlpha::set(m_window.filesSelectionPanel()->positionView(), 1.0);
    arrangeSplitViews();
    VLOG_DEBUG(QStringLiteral("Enable Split screen"));
    m_window.splitTiles().setSplitscreenNotEnabled(false);
    // Follows the layout, so the connections and the toolbar are brought up to date for the tiles
    // as they now stand.
    m_window.adoptTileConnections();
    m_window.updateToolbar();
}

// The window can make tiles of its own that report elsewhere; from here on they report to this
// object like the rest.
void CameraFullScreenSplitScreen::adopt(SplitView* tile)
{
    if (tile->delegate() != this)
        tile->setDelegate(this);
}

void CameraFullScreenSplitScreen::arrangeSplitViews()
{
    const QList<SplitView*> all = tiles();
    const int n = int(all.size());
    // The shared count is written through a returned reference. restoreSplitViews, revealTiles and
    // cancelBtnAction read it, so it has to be set before the layout below.
    SplitScreenState::countOfSelectedFiles() = n;
    for (SplitView* tile : all)
        adopt(tile);
    // A single camera behaves like the ordinary live view: settings are offered, its name and list
    // button are hidden, and the battery button appears for a Wi-Fi camera. A single file gets no
    // settings button.
    if (n == 1) {
        SplitView* tile = all.first();
        tile->deselect();
        if (isCameraTile(tile)) {
            m_window.setSettingsButtonShown(true);
            tile->itemNameLabel->hide();
            tile->openCameraListButton->hide();
            if (tile->wifiCamera())
                m_window.setBatteryButtonShown(true);
        } else {
            m_window.setSettingsButtonShown(false);
            deselectTiles();
        }
    } else if (n >= 2) {
        // With several tiles the window's settings and battery buttons would not belong to one
        // camera, so both are hidden and the camera tiles show their own name and list button
        // instead.
        m_window.setSettingsButtonShown(false);
        deselectTiles();
        all.first()->itemNameLabel->show();
        m_window.setBatteryButtonShown(false);
        for (SplitView* tile : all) {
            if (!isCameraTile(tile))
                continue;
            tile->itemNameLabel->show();
            tile->openCameraListButton->show();
            if (m_window.isFrozen())
                m_window.setFreeze(true);
        }
    } else {
        // With no tile left the panel opens so something can be picked. The check is needed
        // because the toggle would close a panel that is already open.
        if (m_window.filesSelectionPanel()->isHidden())
            toggleFilesSelectionView();
        m_window.setBatteryButtonShown(false);
        m_window.setSettingsButtonShown(false);
        deselectTiles();
    }
    QList<QWidget*> views(all.begin(), all.end());
    SplitScreenDisplay::shared().layout(n, views, m_window.pictureArea(false), m_window.splitTiles().isHorizontalDisplay());
    // Comes after the layout because it looks for tiles among the children of the picture area. It
    // also ends any full-screen view, so a change of tiles always shows all of them.
    restoreSplitViews();
    m_window.update();
}

// With no tile to show, Done leaves the panel open; with the panel already hidden there is nothing
// to do.
void CameraFullScreenSplitScreen::revealTiles()
{
    if (SplitScreenState::countOfSelectedFiles() == 0 || m_window.filesSelectionPanel()->isHidden())
        return;
    m_window.setToolbarItem(ToolbarItemList::splitscreen, false);
    m_window.filesSelectionPanel()->hide();
}

void CameraFullScreenSplitScreen::cancelBtnAction()
{
    // Read once at the start, so the branch taken and the printed line agree.
    const int count = SplitScreenState::countOfSelectedFiles();
    if (count != 0) {
        // 7 is ToolbarTag::splitscreen, the same toolbar item that revealTiles switches off.
        m_window.setToolbarItem(7, false);
        m_window.filesSelectionPanel()->hide();
    } else {
        // The answer can come after the window has gone, so the callback holds it by a guarded
        // pointer.
        QPointer<CameraFullScreenVC> window(&m_window);
        Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("Exit the split mode"),
                                  tr("You will leave this mode and return to camera dashboard."),
                                  [window](bool) {
                                      if (window)
                                          window->closeVideo();
                                  });
    }
    QStringList sources;
    if (!m_cameras.selectedDevicesList.isEmpty())
        sources.append(QStringLiteral("camera"));
    bool images = false;
    bool videos = false;
    // Sorts the checked files into kinds by suffix, taking a URL's path or a drive entry's name.
    // "photo.png" is looked up as ".png", and each kind is listed once however many files it has.
    for (const QVariant& v : std::as_const(m_window.splitTiles().selectedFilesFromCollectionViewList())) {
        const QString name = v.canConvert<QUrl>() && v.typeId() == QMetaType::QUrl ? v.toUrl().path()
                                                                                   : textOf(v.toMap(), "name");
        const QString extension = QLatin1Char('.') + QFileInfo(name).suffix();
        images = images || m_library.imageFormates.contains(extension);
        videos = videos || m_library.videoFormates.contains(extension);
    }
    if (images)
        sources.append(QStringLiteral("image"));
    if (videos)
        sources.append(QStringLiteral("video"));
    QTextStream(stdout) << "split screen: cameras " << m_cameras.selectedDevicesList.size() << ", files "
                        << m_window.splitTiles().splitScreenListDataSource().size() << ", checked "
                        << m_window.splitTiles().selectedFilesFromCollectionViewList().size() << ", tiles " << count
                        << ", channels " << count << ", sources " << sources.join(QLatin1Char(',')) << Qt::endl;
}

// Turning the layout needs at least two tiles. A full-screen tile is put back first, so the turn
// starts with every tile visible.
void CameraFullScreenSplitScreen::splitscreenPositionBtnAction()
{
    if (!m_window.splitTiles().isDoneClicked() || SplitScreenState::countOfSelectedFiles() < 2)
        return;
    restoreSplitViews();
    toggleSplitOrientation();
}

void CameraFullScreenSplitScreen::toggleSplitOrientation()
{
    const QList<QWidget*> views = m_window.pictureArea(false)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The layout gets the opposite of the stored direction, and the next line stores it. Changing
    // the stored value first would make this line lay the tiles out in the old direction.
    SplitScreenDisplay::shared().layout(int(views.size()), views, m_window.pictureArea(false), !m_window.splitTiles().isHorizontalDisplay());
    m_window.splitTiles().setHorizontalDisplay(!m_window.splitTiles().isHorizontalDisplay());
    m_window.pictureArea(false)->update();
    m_window.update();
}

void CameraFullScreenSplitScreen::accessDriveBtnAction()
{
    if (!m_files)
        return;
    // The file picker may report back after this object is gone, so the callback checks a guarded
    // pointer first.
    m_files->open(&m_window, [self = QPointer<CameraFullScreenSplitScreen>(this)](bool done) {
        if (self)
            self->dismissControler(done);
    });
}

void CameraFullScreenSplitScreen::dismissControler(bool isDone)
{
    QVariantList picked;
    {
        // Copied under the lock, which is released at the end of the block, so the merging below
        // doesn't hold it.
        QMutexLocker lock(&m_library.splitScreenFilesLock);
        picked = m_library.splitScreenFilesDataSource;
    }
    if (!isDone || picked.isEmpty())
        return;
    for (const QVariant& item : std::as_const(picked)) {
        // Accepts local file URLs and drive maps. A remote URL or any other type is skipped, since
        // the item code reads only these two forms.
        const bool isFile = item.typeId() == QMetaType::QUrl && item.toUrl().isLocalFile();
        const bool isDriveItem = item.typeId() == QMetaType::QVariantMap;
        if (!isFile && !isDriveItem)
            continue;
        // Checked against the growing list, so a file picked twice at once is added once, as is
        // one picked on an earlier visit.
        if (!containsSplitScreenItem(item, m_library.splitScreenDataSource))
            m_library.splitScreenDataSource.append(item);
    }
    if (m_library.splitScreenDataSource.isEmpty())
        return;
    // The window's list becomes a copy of the library's. Checked files are kept separately and
    // matched by value, so they are still marked after the reload.
    m_window.splitTiles().splitScreenListDataSource() = m_library.splitScreenDataSource;
    splitscreenCollectionView->reloadData();
}

bool CameraFullScreenSplitScreen::containsSplitScreenItem(const QVariant& item, const QVariantList& list)
{
    if (item.typeId() == QMetaType::QUrl) {
        // Files are compared by absolute path and not by URL text, so two URLs for one path count
        // as the same file.
        const QString path = QFileInfo(item.toUrl().toLocalFile()).absoluteFilePath();
        return std::any_of(list.begin(), list.end(), [&](const QVariant& v) {
            return v.typeId() == QMetaType::QUrl && QFileInfo(v.toUrl().toLocalFile()).absoluteFilePath() == path;
        });
    }
    if (item.typeId() == QMetaType::QVariantMap) {
        const QVariantMap dict = item.toMap();
        const QString fileID = textOf(dict, "fileID");
        const QString name = textOf(dict, "name");
        return std::any_of(list.begin(), list.end(), [&](const QVariant& v) {
            if (v.typeId() != QMetaType::QVariantMap)
                return false;
            const QVariantMap other = v.toMap();
            // An ID settles the matter on its own: two entries named "a.png" with IDs 1 and 2 are
            // different. The name counts only when neither entry has an ID.
            if (!fileID.isEmpty())
                return textOf(other, "fileID") == fileID;
            return textOf(other, "fileID").isEmpty() && textOf(other, "name") == name;
        });
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Camera picker

CameraListVC* CameraFullScreenSplitScreen::cameraList() const
{
    // A closed picker is hidden at once but deleted later. The visibility test covers that gap, so
    // it no longer counts as open.
    return m_cameraList && m_cameraList->isVisibleTo(&m_window) ? m_cameraList.data() : nullptr;
}

// At most one picker is open: a second call returns the one on screen. The backdrop covers the
// window and owns the picker, so deleting the backdrop removes both.
CameraListVC* CameraFullScreenSplitScreen::presentCameraList()
{
    if (CameraListVC* shown = cameraList())
        return shown;
    Utilize::shared().disableControls(&m_window);
    // Made after the window's controls were disabled, so the picker's own stay usable.
    auto* backdrop = new PickerBackdrop(&m_window);
    backdrop->setObjectName(QStringLiteral("cameraListBackdrop"));
    backdrop->setGeometry(m_window.rect());
    auto* picker = new CameraListVC(m_cameras, backdrop);
    backdrop->picker = picker;
    picker->setDelegate(this);
    const QSize size = picker->size();
    picker->move((m_window.width() - size.width()) / 2, (m_window.height() - size.height()) / 2);
    QPointer<PickerBackdrop> guardedBackdrop(backdrop);
    // Hides at once and deletes later, because the picker calling this handler is a child of the
    // backdrop and would otherwise be destroyed during its own call.
    picker->setDismissHandler([guardedBackdrop] {
        if (guardedBackdrop) {
            guardedBackdrop->hide();
            guardedBackdrop->deleteLater();
        }
    });
    QPointer<CameraFullScreenVC> window(&m_window);
    // Hangs on the backdrop's destruction because a press outside, a dismissal and the destructor
    // all end there. The window is guarded, as it may be going away itself.
    connect(backdrop, &QObject::destroyed, this, [window] {
        // However the picker closed, the window's controls come back.
        if (window)
            Utilize::shared().enableControls(window.data());
    });
    m_cameraList = picker;
    backdrop->show();
    backdrop->raise();
    picker->show();
    return picker;
}

// The window refreshes first, since that can change the cameras the list is then built from.
void CameraFullScreenSplitScreen::refreshCameraList(bool isFromCameraList, const QVariant& deviceToReplace)
{
    m_window.refreshCameraList(isFromCameraList, deviceToReplace);
    splitscreenCameraCollectionView->reloadData();
}
