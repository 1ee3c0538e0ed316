// The view-all page itself: its layout, life cycle, observed notifications and the shared selection bar.
#include "ViewallVC.h"

#include "FilesFolderVC.h"

#include "cloud/DataProvider.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "library/LibraryItem.h"
#include "library/SelectionBarPlacement.h"
#include "library/UploadSelection.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "widgets/BottomBarView.h"
#include "widgets/LoaderView.h"
#include "widgets/WidgetStyle.h"

#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <iostream>

namespace {
const QColor kPrimaryFill(60, 38, 140);


void closeEditPopover(const GlobalObjects& objects)
{
    // Null when the popover is gone or is not a widget.
    if (auto* popover = qobject_cast<QWidget*>(objects.editPopover.data()))
        popover->close();
}

bool isViewAllEdit(const GlobalObjects& objects)
{
    return objects.isFromLibraryViewAllFilesFolder == QLatin1String("ViewAll");
}
}

// Builds the title, underline and grid, and lists the notifications with their handlers. Following
// them begins in registerObservers, when the page appears.
ViewallVC::ViewallVC(GlobalObjects& objects, InterfaceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
    , m_flags(flags)
{
    setObjectName(QStringLiteral("ViewallVC"));

    m_headerlabel = new QLabel(this);
    m_headerlabel->setObjectName(QStringLiteral("headerlabel"));
    m_headerlabel->setTextFormat(Qt::PlainText);
    m_headerlabel->setFont(WidgetStyle::font(22, QFont::Bold));
    m_headerlabel->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));

    m_headerlineView = new QWidget(this);
    m_headerlineView->setObjectName(QStringLiteral("headerlineView"));
    m_headerlineView->setFixedSize(56, 4);
    m_headerlineView->setAttribute(Qt::WA_StyledBackground, true);

    m_viewAllCollection = new LibraryCollectionView(m_objects, this);
    m_viewAllCollection->setObjectName(QStringLiteral("viewAllCollection"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 0);
    column->setSpacing(8);
    column->addWidget(m_headerlabel);
    column->addWidget(m_headerlineView);
    column->addSpacing(6);
    // The stretch factor gives the grid all the height the title and underline leave.
    column->addWidget(m_viewAllCollection, 1);
    // The notifications the screen follows while it is on screen.
    m_observers.onSelectionBarAndEdits(this)
        .on(QStringLiteral("kSortCollectionElementsOnDateAdded"),
            [this](const Notification&) { sortCollectionViewContentsOnDateAdded(); })
        .on(QStringLiteral("kSortCollectionElementsOnAlphabetic"),
            [this](const Notification&) { sortCollectionViewContentsOnAlphabetic(); })
        .on(QStringLiteral("reloadCollectionView"), [this](const Notification&) { reloadCollectionViewAll(); });
    // Comes last because viewDidLoad uses the grid created above.
    viewDidLoad();
}

ViewallVC::~ViewallVC()
{
    // Notifications stop first, so no handler is called on a page that is being taken apart.
    removeObservers();
    removeBottomBar();
}

// The provider is made on first use, kept for later calls and owned by the page.
DataProvider& ViewallVC::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

void ViewallVC::viewDidLoad()
{
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("ViewallVC { background: white; }"));
    m_viewAllCollection->setDataSource(this);
    m_viewAllCollection->setDragDelegate(this);
}

// Spontaneous events come from the window system, for instance when a minimized window is
// restored, and do not reload the page. m_appeared pairs each appearance with one disappearance.
void ViewallVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_appeared)
        return;
    m_appeared = true;
    viewWillAppear();
}

void ViewallVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide without an earlier appearance has nothing to undo.
    if (event->spontaneous() || !m_appeared)
        return;
    m_appeared = false;
    viewWillDisappear();
    viewDidDisappear();
}

// Rebuilds the page from the shared state, which must therefore be filled before the page is
// shown. The old entries are cleared first, so they are not mixed with the new ones.
void ViewallVC::viewWillAppear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    // The bar must be fetched before hideToolbarWhenChangePage below, which takes this very bar
    // off the screen.
    setUpBottomBar();
    VLOG_DEBUG(QStringLiteral("viewWillAppear"));
    filesFolderDataSource.clear();
    auto& shared = m_objects;
    m_headerlabel->setText(shared.header);
    syncToDrive = shared.syncDrive;
    shared.sharedView = this;
    loadViewAllContents();
    m_headerlineView->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(kPrimaryFill.name()));
    // Removed before registered: one registration per name however often the page appears.
    removeObservers();
    registerObservers();
    hideToolbarWhenChangePage();
}

void ViewallVC::viewWillDisappear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    hideToolbarWhenChangePage();
    // Raised before the list is emptied, so an answer still on its way belongs to an older
    // generation and cannot refill it.
    ++m_generation;
    filesFolderDataSource.clear();
    reloadGrid();
    removeObservers();
}

void ViewallVC::viewDidDisappear()
{
    VLOG_DEBUG(QStringLiteral("viewDidDisappear"));
}

void ViewallVC::registerObservers()
{
    m_observers.observe();
}

void ViewallVC::removeObservers()
{
    m_observers.forget();
}

// --- Notification handlers ---------------------------------------------------------------------------------

void ViewallVC::dismissBottomBar()
{
    // The shared selection goes first, then the flags, the grid and the bar follow on the main
    // thread.
    m_objects.uploadDriveDataSource.clear();
    onMain(this, [this] {
        UploadSelection::clearSelectionFlags(m_viewAllCollection);
        reloadGrid();
        removeBottomBar();
    });
}

void ViewallVC::deleteChosenFile(const QVariant& object)
{
    if (object.typeId() != QMetaType::QVariantList && object.typeId() != QMetaType::QStringList)
        return;
    const QVariantList paths = object.toList();
    // With nothing to delete, the grid is not reloaded.
    if (paths.isEmpty())
        return;
    // Each path filters the result of the one before; elements that are not text are skipped.
    for (const QVariant& path : paths)
        if (path.typeId() == QMetaType::QString)
            filesFolderDataSource = removeEntries(filesFolderDataSource, path.toString());
    onMain(this, [this] { reloadGrid(); });
}

// Runs both when the page appears and when it goes, so an upload selection does not carry over
// between pages.
void ViewallVC::hideToolbarWhenChangePage()
{
    m_objects.uploadDriveDataSource.clear();
    onMain(this, [this] { removeBottomBar(); });
}

void ViewallVC::enableOrDisableBtnsActionsForUpload(const QVariant& object)
{
    UploadSelection::enableControlsForUpload(this, m_viewAllCollection, object);
}

void ViewallVC::reloadCollectionViewAll()
{
    afterMoveOrDelete(&ViewallVC::localDriveMoveReloadDataSource);
}

void ViewallVC::reloadCollectionViewForDeleteOperation()
{
    afterMoveOrDelete(&ViewallVC::localDriveDeleteReloadDataSource);
}

// On Google Drive the section is listed again, on OneDrive nothing happens, and for any other
// drive onLocal corrects the list. The callers differ only in the local handler they pass.
void ViewallVC::afterMoveOrDelete(void (ViewallVC::*onLocal)())
{
    // Only the edit popover opened from this page concerns it.
    if (!isViewAllEdit(m_objects))
        return;
    const QString drive = m_objects.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive) {
        // The new listing replaces the list, so the remembered entry is no longer needed.
        editedEntry.clear();
        closeEditPopover(m_objects);
        googleDriveReloadDataSource();
    } else if (drive != LibraryTexts::kOneDrive) {
        (this->*onLocal)();
    }
}

// Splits by drive as afterMoveOrDelete does, but on Google Drive it also sets
// googleDriveEditNameEnable before the section is listed again.
void ViewallVC::editReloadCollectionView()
{
    if (!isViewAllEdit(m_objects))
        return;
    auto& shared = m_objects;
    if (shared.userSelectedDrive == LibraryTexts::kGoogleDrive) {
        shared.googleDriveEditNameEnable = true;
        editedEntry.clear();
        closeEditPopover(m_objects);
        googleDriveReloadDataSource();
    } else if (shared.userSelectedDrive != LibraryTexts::kOneDrive) {
        localDriveEditReloadDataSource();
    }
}

void ViewallVC::reloadCollectionViewForMoveOperationCancelled()
{
    refreshViewForUserCanceledEditOperation();
}

void ViewallVC::refreshViewForUserCanceledEditOperation()
{
    // No entry has changed; the shared state only has to name this grid as the selected one again.
    m_objects.selectedCollectionView = m_viewAllCollection;
}

void ViewallVC::dismissBottomBarBeforeManualUploadStarts()
{
    removeBottomBar();
}

// This and the two close handlers below make this grid the selected one again once a screen opened
// over it has closed.
void ViewallVC::getSelectedCollectionView()
{
    m_objects.selectedCollectionView = m_viewAllCollection;
}

void ViewallVC::webViewDidClose()
{
    m_objects.selectedCollectionView = m_viewAllCollection;
}

void ViewallVC::playerViewDidClose()
{
    m_objects.selectedCollectionView = m_viewAllCollection;
}

// No drag selection is made with the mouse on the page itself.
void ViewallVC::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button held are not drags and leave no trace in the log.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    VLOG_DEBUG(QStringLiteral("mouseDragged"));
    std::cout << "mouseDragged" << std::endl;
}

void ViewallVC::mouseReleaseEvent(QMouseEvent*)
{
    VLOG_DEBUG(QStringLiteral("mouseUp"));
    std::cout << "mouseUp" << std::endl;
}

// --- Selection bar and loader ------------------------------------------------------------------------------

void ViewallVC::setUpBottomBar()
{
    bottomBarView = SelectionBarPlacement::sharedBar(m_objects);
}

void ViewallVC::placeBottomBar()
{
    // Made on first need and parented to the page, which deletes it.
    if (!m_bottomBarPlacement)
        m_bottomBarPlacement = new SelectionBarPlacement(this);
    // The cast passes null if the bar has been destroyed or is of another type.
    m_bottomBarPlacement->place(qobject_cast<BottomBarView*>(bottomBarView.data()));
}

void ViewallVC::removeBottomBar()
{
    // The bar is shared by the library's pages: whichever page placed it, this one takes it off the screen.
    if (!m_bottomBarPlacement)
        m_bottomBarPlacement = new SelectionBarPlacement(this);
    m_bottomBarPlacement->remove(bottomBarView);
}

// Loads are counted so that overlapping ones share one loader: two begins take the count from 0 to
// 2 and show it once, and only the second endLoad, going from 1 to 0, hides it.
void ViewallVC::beginLoad()
{
    if (m_pendingLoads++ == 0)
        LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
}

void ViewallVC::endLoad()
{
    // An extra call must not take the count to -1, or the next beginLoad would not see 0 and would
    // show no loader.
    if (m_pendingLoads == 0)
        return;
    if (--m_pendingLoads == 0)
        LoaderView::shared().hideLoaderAfterDelay();
}

// A row outside the list gives an invalid variant: with three entries, rows 0 to 2 are found,
// while -1 and 3 are not.
QVariant ViewallVC::entryAt(int item) const
{
    return item >= 0 && item < filesFolderDataSource.size() ? filesFolderDataSource[item] : QVariant();
}

void ViewallVC::reloadGrid()
{
    m_viewAllCollection->reloadData();
}
