/*
 * Builds the Library tab's widgets and runs its appearance cycle, drive loading and page display.
 * Becoming visible leads from showEvent to viewWillAppear, which empties the main lists and posts
 * configureForSelectedDrive; that copies the chosen drive into selectedDrive and hands it to
 * loadDrive. A local load then chains favourites, listing and sorting through callbacks, while
 * Google Drive has its own start method. highlightSectionButton picks the home grid or the
 * view-all page for the current section. The shared GlobalObjects carries the chosen drive, the
 * upload selection and the view-all list.
 */
#include "LibraryVC.h"

#include "CellConfigure.h"
#include "HeaderView.h"
#include "LibraryEntries.h"
#include "LibraryImages.h"
#include "LibraryItem.h"
#include "LibraryPages.h"
#include "SelectionBarPlacement.h"
#include "UploadSelection.h"

#include "cloud/DataProvider.h"
#include "cloud/DriveOptionController.h"
#include "files/FilePopover.h"
#include "platform/FileRevealer.h"
#include "platform/linux/DesktopFileRevealer.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/BottomBarView.h"
#include "widgets/LoaderView.h"
#include "widgets/ViewStyleExtensions.h"
#include "widgets/WidgetStyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
const QColor kSectionButtonGround(247, 247, 247);


// The unmarked look has hover and disabled rules; the marked one has neither, so a marked button
// keeps its colours under the pointer.
QString sectionButtonSheet(bool highlighted)
{
    return highlighted ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 18px;"
                                        " padding: 0 16px; }")
                             .arg(WidgetStyle::primaryColor().name())
                       : QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px;"
                                        " padding: 0 16px; } QPushButton:hover { background: #ebe8f4; }"
                                        " QPushButton:disabled { color: #b5b2c2; }")
                             .arg(kSectionButtonGround.name(), WidgetStyle::navyColor().name());
}
}

// Members initialise in the order the class declares them, so m_desktopRevealer must stay declared
// before m_revealer, which takes its pointer when no revealer is given. A revealer or pages passed
// in is held as a plain pointer and not deleted by the destructor, so it must outlive its use
// here.
LibraryVC::LibraryVC(GlobalObjects& objects, QWidget* parent, FileRevealer* revealer, LibraryPages* pages)
    : QWidget(parent)
    , m_objects(objects)
    , m_bottomBarPlacement(new SelectionBarPlacement(this))
    , m_desktopRevealer(revealer ? nullptr : std::make_unique<DesktopFileRevealer>())
    , m_revealer(revealer ? revealer : m_desktopRevealer.get())
    , m_pages(pages)
{
    setObjectName(QStringLiteral("LibraryVC"));

    m_libraryLbl = new QLabel(LibraryTexts::localized("Library"), this);
    m_libraryLbl->setObjectName(QStringLiteral("libraryLbl"));
    m_libraryLbl->setTextFormat(Qt::PlainText);
    m_libraryLbl->setFont(WidgetStyle::font(24, QFont::Bold));
    m_libraryLbl->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));

    // The drive pill: which drive the tab shows.
    m_dropDownBtnView = new QWidget(this);
    m_dropDownBtnView->setObjectName(QStringLiteral("dropDownBtnView"));
    m_dropDownBtnView->setAttribute(Qt::WA_StyledBackground, true);
    m_dropDownBtnView->setFixedHeight(40);
    m_driveBtn = new QPushButton(m_dropDownBtnView);
    m_driveBtn->setObjectName(QStringLiteral("driveBtn"));
    m_driveBtn->setFlat(true);
    m_driveBtn->setIcon(LibraryImages::icon(QStringLiteral("drive")));
    m_driveBtn->setIconSize(QSize(20, 20));
    m_driveBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    m_driveLbl = new QLabel(LibraryTexts::localized("My Drive"), m_dropDownBtnView);
    m_driveLbl->setObjectName(QStringLiteral("driveLbl"));
    m_driveLbl->setFont(WidgetStyle::font(14, QFont::DemiBold));
    m_driveLbl->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));
    m_dropDownImageView = new QLabel(m_dropDownBtnView);
    m_dropDownImageView->setPixmap(LibraryImages::pixmap(QStringLiteral("dropdown"), 14));
    auto* pill = new QHBoxLayout(m_dropDownBtnView);
    pill->setContentsMargins(12, 0, 14, 0);
    pill->setSpacing(6);
    pill->addWidget(m_driveBtn);
    pill->addWidget(m_driveLbl);
    pill->addWidget(m_dropDownImageView);

    m_sortOptionsBtn = new QPushButton(LibraryImages::icon(QStringLiteral("sort")), tr("Sort"), this);
    m_sortOptionsBtn->setObjectName(QStringLiteral("sortOptionsBtn"));
    m_openFileBtn = new QPushButton(LibraryImages::icon(QStringLiteral("folder")), tr("Open folder"), this);
    m_openFileBtn->setObjectName(QStringLiteral("openFileBtn"));
    m_syncView = new QWidget(this);
    m_syncView->setObjectName(QStringLiteral("syncView"));
    m_refreshBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("view-refresh")), tr("Refresh"), m_syncView);
    m_refreshBtn->setObjectName(QStringLiteral("refreshBtn"));
    auto* syncRow = new QHBoxLayout(m_syncView);
    syncRow->setContentsMargins(0, 0, 0, 0);
    syncRow->addWidget(m_refreshBtn);
    // The sync page's button and the move switch.
    m_syncDriveView = new QWidget(this);
    m_syncDriveView->setObjectName(QStringLiteral("syncDriveView"));
    m_syncDriveBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("folder-sync")), tr("Sync"), m_syncDriveView);
    m_syncDriveBtn->setObjectName(QStringLiteral("syncDriveBtn"));
    auto* syncDriveRow = new QHBoxLayout(m_syncDriveView);
    syncDriveRow->setContentsMargins(0, 0, 0, 0);
    syncDriveRow->addWidget(m_syncDriveBtn);
    m_moveBtn = new QPushButton(LibraryImages::icon(QStringLiteral("move")), LibraryTexts::localized("Move"), this);
    m_moveBtn->setObjectName(QStringLiteral("moveBtn"));
    m_moveBtn->setToolTip(tr("Move files and folders: drag one onto a folder"));
    for (QPushButton* action : {m_sortOptionsBtn, m_openFileBtn, m_refreshBtn, m_syncDriveBtn, m_moveBtn}) {
        action->setCursor(Qt::PointingHandCursor);
        action->setIconSize(QSize(18, 18));
        action->setFixedHeight(36);
        action->setFont(WidgetStyle::font(13, QFont::DemiBold));
        action->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                             " border-radius: 18px; padding: 0 14px; }"
                                             " QPushButton:hover { background: #f4f2fa; }"
                                             " QPushButton:disabled { color: #b5b2c2; }")
                                  .arg(WidgetStyle::navyColor().name(), WidgetStyle::outlineColor().name()));
    }
    m_moveLbl = new QLabel(LibraryTexts::localized("Move"), this);
    m_moveLbl->setObjectName(QStringLiteral("moveLbl"));
    m_moveLbl->hide();

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(12);
    topRow->addWidget(m_libraryLbl);
    topRow->addSpacing(8);
    topRow->addWidget(m_dropDownBtnView);
    topRow->addStretch();
    topRow->addWidget(m_syncView);
    topRow->addWidget(m_moveBtn);
    topRow->addWidget(m_sortOptionsBtn);
    topRow->addWidget(m_openFileBtn);
    topRow->addWidget(m_syncDriveView);

    auto* sectionRow = new QHBoxLayout;
    sectionRow->setSpacing(10);
    m_viewAllBtnView = makeSectionButton(tr("View all"), QStringLiteral("library_select"), &m_viewAllBtn);
    m_foldersBtnView = makeSectionButton(tr("Folders"), QStringLiteral("folder"), &m_foldersBtn);
    m_filesBtnView = makeSectionButton(tr("Files"), QStringLiteral("image"), &m_filesBtn);
    m_recentBtnView = makeSectionButton(tr("Recent"), QStringLiteral("recent"), &m_recentBtn);
    m_favoriteBtnView = makeSectionButton(tr("Favorite"), QStringLiteral("CameraFavstar"), &m_favoriteBtn);
    for (QWidget* view : {m_viewAllBtnView, m_foldersBtnView, m_filesBtnView, m_recentBtnView, m_favoriteBtnView})
        sectionRow->addWidget(view);
    sectionRow->addStretch();

    m_verticalLine = new QFrame(this);
    m_verticalLine->setObjectName(QStringLiteral("verticalLine"));
    m_verticalLine->setFixedHeight(1);
    m_verticalLine->setStyleSheet(QStringLiteral("background: #e6e4ee; border: none;"));

    // The grid area: the home grid, the view-all page and the mask that covers both while a drive loads.
    m_collectionView = new QWidget(this);
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_libraryCollectionView = new LibraryCollectionView(m_objects, m_collectionView);
    m_libraryCollectionView->setDataSource(this);
    m_libraryCollectionView->setDragDelegate(this);
    m_viewAllView = new QWidget(m_collectionView);
    m_viewAllView->setObjectName(QStringLiteral("viewAllView"));
    auto* viewAllColumn = new QVBoxLayout(m_viewAllView);
    viewAllColumn->setContentsMargins(0, 0, 0, 0);
    // Without pages, m_viewAllPage stays null, so users of viewAllPage() must allow for that.
    if (m_pages) {
        m_viewAllPage = m_pages->makeViewAllPage(m_viewAllView);
        viewAllColumn->addWidget(m_viewAllPage, 1);
    }
    m_viewAllView->hide();
    auto* gridStack = new QVBoxLayout(m_collectionView);
    gridStack->setContentsMargins(0, 0, 0, 0);
    gridStack->addWidget(m_libraryCollectionView);
    gridStack->addWidget(m_viewAllView);
    // The mask is left out of gridStack so that it can lie over the other two widgets; placeMask()
    // therefore has to size it by hand.
    m_maskView = new QWidget(m_collectionView);
    m_maskView->setObjectName(QStringLiteral("maskView"));
    m_maskView->setAttribute(Qt::WA_StyledBackground, true);
    m_maskView->setStyleSheet(QStringLiteral("QWidget#maskView { background: white; }"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 0);
    column->setSpacing(14);
    column->addLayout(topRow);
    column->addLayout(sectionRow);
    column->addWidget(m_verticalLine);
    column->addWidget(m_collectionView, 1);

    connect(m_sortOptionsBtn, &QPushButton::clicked, this, &LibraryVC::sortOptionsBtnAction);
    connect(m_refreshBtn, &QPushButton::clicked, this, &LibraryVC::syncDriveForLatestChanges);
    connect(m_syncDriveBtn, &QPushButton::clicked, this, &LibraryVC::syncDriveBtnAction);
    connect(m_moveBtn, &QPushButton::clicked, this, &LibraryVC::moveBtnAction);
    connect(m_openFileBtn, &QPushButton::clicked, this, &LibraryVC::openFileBtnAction);
    connect(m_driveBtn, &QPushButton::clicked, this, &LibraryVC::driveBtnAction);
    m_dropDownBtnView->setCursor(Qt::PointingHandCursor);
    // The pill is a plain QWidget with no clicked signal, so eventFilter() watches for the mouse
    // release. Releases on its labels pass up to it, while a left click on m_driveBtn is handled
    // by the button and arrives through the connection above.
    m_dropDownBtnView->installEventFilter(this);
    connect(m_viewAllBtn, &QPushButton::clicked, this, &LibraryVC::viewAllBtnAction);
    connect(m_foldersBtn, &QPushButton::clicked, this, &LibraryVC::folderBtnAction);
    connect(m_filesBtn, &QPushButton::clicked, this, &LibraryVC::filesBtnAction);
    connect(m_recentBtn, &QPushButton::clicked, this, &LibraryVC::recentBtnAction);
    connect(m_favoriteBtn, &QPushButton::clicked, this, &LibraryVC::favoriteBtnAction);
    // The notifications the screen follows while it is on screen.
    m_observers.onSelectionBarAndEdits(this)
        .on(QStringLiteral("kSearchLibraryContents"),
            [this](const Notification&) { provideDataSourceForSearchBar(); })
        .on(QStringLiteral("reloadCollectionView"),
            [this](const Notification&) { reloadCollectionViewForDeleteOperation(); })
        .on(QStringLiteral("NSPopoverWillCloseNotification"), [this](const Notification&) { dismissPopover(); });
    // Called last because it styles, hides and shows widgets created above; the work of each
    // appearance waits for showEvent().
    viewDidLoad();
}

// When QWidget's own destructor hides the widget, LibraryVC::hideEvent() can no longer run, so a
// tab destroyed while visible has to stop observing and give up the shared bar here. The body also
// has to sit where DataProvider and FileRevealer are complete types, since the unique_ptr members
// delete them.
LibraryVC::~LibraryVC()
{
    removeObservers();
    removeBottomBar();
    if (m_driveOptionPopover)
        m_driveOptionPopover->deleteLater();
}

// Returns the wrapper and writes the new button through the last argument. Showing and hiding goes
// by the wrapper, as enableSectionButtons() does through parentWidget(), while styles and signals
// go by the button.
QWidget* LibraryVC::makeSectionButton(const QString& title, const QString& imageName, QPushButton** button)
{
    auto* view = new QWidget(this);
    *button = new QPushButton(LibraryImages::icon(imageName), title, view);
    (*button)->setCursor(Qt::PointingHandCursor);
    (*button)->setIconSize(QSize(18, 18));
    (*button)->setFixedHeight(36);
    (*button)->setFont(WidgetStyle::font(14, QFont::DemiBold));
    (*button)->setStyleSheet(sectionButtonSheet(false));
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(*button);
    return view;
}

void LibraryVC::viewDidLoad()
{
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the white ground below would not be drawn.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("LibraryVC { background: white; }"));
    m_dropDownBtnView->setStyleSheet(QStringLiteral("QWidget#dropDownBtnView { background: white; border-radius: 20px;"
                                                    " border: 1px solid %1; }")
                                         .arg(WidgetStyle::outlineColor().name()));
    m_syncDriveView->hide();
    m_syncView->show();
}

void LibraryVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not reload the drive. m_appeared pairs each appearance with one disappearance, so a
    // repeated show does not clear the lists again.
    if (!event->spontaneous() && !m_appeared) {
        m_appeared = true;
        viewWillAppear();
    }
}

void LibraryVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_appeared) {
        m_appeared = false;
        viewWillDisappear();
        viewDidDisappear();
    }
}

void LibraryVC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Neither the mask nor the folder view is managed by a layout, so both would keep their old
    // size without these steps.
    placeMask();
    if (filesFolderVC)
        filesFolderVC->setGeometry(m_collectionView->rect());
}

bool LibraryVC::eventFilter(QObject* watched, QEvent* event)
{
    // The whole drive pill opens the drive popover, not only its icon.
    if (watched == m_dropDownBtnView && event->type() == QEvent::MouseButtonRelease) {
        driveBtnAction();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LibraryVC::driveBtnAction()
{
    LibraryItem::dismissEditMenus(m_objects);
    onMain(this, [this] {
        // Checked inside the posted step, so when two clicks are queued, the second finds the
        // popover the first one opened and adds no other.
        if (m_driveOptionPopover && m_driveOptionPopover->isVisible())
            return;
        auto* options = new DriveOptionController(m_objects);
        options->setDelegate(this);
        m_driveOptionPopover = FilePopover::show(options, m_dropDownBtnView);
    });
}

void LibraryVC::placeMask()
{
    // The mask is a child of m_collectionView, so it needs rect(), which starts at 0,0, and not
    // geometry(), which is in the parent's coordinates. Visibility is left alone, which lets
    // resizeEvent() call this with the mask hidden.
    m_maskView->setGeometry(m_collectionView->rect());
    m_maskView->raise();
}

void LibraryVC::viewWillAppear()
{
    LibraryItem::dismissEditMenus(m_objects);
    auto& shared = m_objects;
    shared.isFromSplitScreen = false;
    shared.moveFilesFolder = false;
    bottomBarView = SelectionBarPlacement::sharedBar(m_objects);
    // Forgetting before observing keeps the notifications from being registered twice if an
    // earlier appearance left them in place.
    removeObservers();
    addObservers();
    enableSectionButtons();
    m_maskView->show();
    placeMask();
    libraries.clear();
    files.clear();
    folders.clear();
    recents.clear();
    shared.sharedView = this;
    m_libraryLbl->setText(LibraryTexts::localized("Library"));
    shared.tappedBtnAtSectionHeader = 1;
    onMain(this, [this] { configureForSelectedDrive(); });
    // Does not depend on the step posted above having run: it reads userSelectedDrive from the
    // shared state, not selectedDrive, which configureForSelectedDrive() sets.
    updateDriveLayout();
}

void LibraryVC::addObservers()
{
    m_observers.observe();
}

void LibraryVC::removeObservers()
{
    m_observers.forget();
}

void LibraryVC::viewWillDisappear()
{
    auto& shared = m_objects;
    // qobject_cast gives null for a popover that is already gone, so such entries are skipped.
    for (QObject* popover : {shared.listingFolderPopover.data(), shared.eidtName.data()})
        if (auto* view = qobject_cast<QWidget*>(popover))
            view->close();
    LibraryItem::dismissEditMenus(m_objects);
    removeObservers();
}

void LibraryVC::viewDidDisappear()
{
    // The view-all page shows this shared list, so the entries of this visit are not kept for the
    // next one.
    m_objects.viewAllDataSource.clear();
}

void LibraryVC::configureForSelectedDrive()
{
    auto& shared = m_objects;
    shared.warehouseDownloadedWhenDriveChanged = true;
    // A copy, so the label, the icon, selectedDrive and the load below all work from one value
    // even if the shared choice changes meanwhile.
    const QString drive = shared.userSelectedDrive;
    const bool google = drive == LibraryTexts::kGoogleDrive;
    m_driveLbl->setText(google ? LibraryTexts::localized("G Drive") : LibraryTexts::localized("My Drive"));
    m_driveBtn->setIcon(LibraryImages::icon(google ? QStringLiteral("cloud") : QStringLiteral("drive")));
    m_favoriteBtnView->setVisible(!google);
    selectedDrive = drive;
    shared.isFromCamerORSetting = false;
    loadDrive(drive);
}

void LibraryVC::loadDrive(const QString& driveName)
{
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    headerSection = {SectionHeader::quickAccess, SectionHeader::folders, SectionHeader::files};
    highlightSectionButton(m_viewAllBtn);
    m_maskView->show();
    placeMask();
    if (driveName == LibraryTexts::kGoogleDrive) {
        startGoogleDriveLoad();
        return;
    }
    if (driveName == LibraryTexts::kOneDrive)
        return;
    // The order matters: the listing starts from the favourites' callback and the sort from the
    // listing's, so sorting sees a loaded list. Marking View all again also returns the display to
    // the home grid once the listing is in.
    fetchFavorite([this] {
        loadLocalDrive([this] {
            highlightSectionButton(m_viewAllBtn);
            m_syncView->show();
            m_syncDriveView->hide();
            sortLoadedDrive();
        });
    });
}

void LibraryVC::updateDriveLayout()
{
    const bool google = m_objects.userSelectedDrive == LibraryTexts::kGoogleDrive;
    m_openFileBtn->setVisible(!google);
    m_syncViewTrailing = google ? 100 : 155;
}

void LibraryVC::enableSectionButtons()
{
    onMain(this, [this] {
        // Favorite is left out on purpose of this list's effect: configureForSelectedDrive() shows
        // or hides it by drive, and showing it here would bring it back on Google Drive.
        for (QPushButton* button : {m_viewAllBtn, m_foldersBtn, m_filesBtn, m_recentBtn}) {
            button->parentWidget()->show();
            button->setEnabled(true);
        }
    });
}

void LibraryVC::highlightSectionButton(QPushButton* button)
{
    // The button could be destroyed before the posted steps run; the guarded pointer then reads
    // null, which gives tag 0 and falls back to View all.
    QPointer<QPushButton> chosen(button);
    onMain(this, [this, chosen] {
        m_libraryCollectionView->hide();
        m_viewAllView->hide();
        for (QPushButton* each : {m_viewAllBtn, m_foldersBtn, m_filesBtn, m_recentBtn, m_favoriteBtn})
            each->setStyleSheet(sectionButtonSheet(false));
        // Until the second step has run no button counts as current, so highlightedSectionButton()
        // can return null in between.
        m_highlighted = nullptr;
        onMain(this, [this, chosen] {
            // Tags 2, 3, 4 and 6 lead to the view-all page, 1, 5 and 0 to the home grid. For
            // example, m_filesBtn gives 3: the view-all page shows, and the mark goes to Files, or
            // to Favorite when isFavoriteSelected is set.
            const int tag = !chosen                   ? 0
                            : chosen == m_viewAllBtn  ? 1
                            : chosen == m_foldersBtn  ? 2
                            : chosen == m_filesBtn    ? 3
                            : chosen == m_recentBtn   ? 4
                            : chosen == m_favoriteBtn ? 5
                            : chosen == m_syncDriveBtn ? 6
                                                       : 0;
            QPushButton* marked = chosen;
            switch (tag) {
            case 2:
            case 3:
                // A Folders or Files list opened from the Favorite page keeps the Favorite button marked.
                if (isFavoriteSelected)
                    marked = m_favoriteBtn;
                m_viewAllView->show();
                break;
            case 4:
                m_viewAllView->show();
                break;
            case 6:
                // The sync page marks no section button.
                marked = nullptr;
                m_viewAllView->show();
                break;
            case 1:
            case 5:
                m_libraryCollectionView->show();
                break;
            default:
                // Null and unlisted buttons end here and mark View all, so passing null does not
                // mean marking nothing; the sync button does that.
                marked = m_viewAllBtn;
                m_libraryCollectionView->show();
                break;
            }
            m_highlighted = marked;
            if (marked)
                marked->setStyleSheet(sectionButtonSheet(true));
            // Keeps the mask above the widget just shown; if it is hidden, it stays hidden.
            placeMask();
        });
    });
}

void LibraryVC::provideDataSourceForSearchBar()
{
    // Sends the whole listing, not the five items a section shows. During a load it can be empty,
    // since viewWillAppear() clears libraries first.
    emit searchDataSourceProvided(libraries);
}

void LibraryVC::enableOrDisableBtnsActionsForUpload(const QVariant& object)
{
    UploadSelection::enableControlsForUpload(this, m_libraryCollectionView, object);
}

void LibraryVC::refreshViewForUserCanceledEditOperation()
{
    // A cancelled edit changes no entries, so nothing is reloaded; the shared state just points
    // back to the home grid.
    m_objects.selectedCollectionView = m_libraryCollectionView;
}

void LibraryVC::reloadCollectionViewForMoveOperationCancelled()
{
    refreshViewForUserCanceledEditOperation();
}

void LibraryVC::dismissBottomBarBeforeManualUploadStarts()
{
    // Takes off the bar but leaves uploadDriveDataSource filled, unlike dismissBottomBar() and
    // hideToolbarWhenChangePage().
    removeBottomBar();
}

void LibraryVC::dismissPopover()
{
    // Also answers NSPopoverWillCloseNotification, so a popover closing elsewhere takes the sort
    // and drive popovers with it. Either pointer may be null, as nothing keeps a popover alive
    // here.
    onMain(this, [this] {
        for (QWidget* popover : {m_sortByPopover.data(), m_driveOptionPopover.data()})
            if (popover)
                popover->close();
    });
}

void LibraryVC::dismissBottomBar()
{
    m_objects.uploadDriveDataSource.clear();
    onMain(this, [this] {
        // Flags are cleared before the reload so that the rebuilt items appear unselected; in the
        // other order the grid could still draw the old selection.
        UploadSelection::clearSelectionFlags(m_libraryCollectionView);
        m_libraryCollectionView->reloadData();
        removeBottomBar();
    });
}

void LibraryVC::hideToolbarWhenChangePage()
{
    // Drops the shared selection at once and the bar in a posted step. The grid's own flags are
    // left as they are and it is not reloaded, in contrast to dismissBottomBar().
    m_objects.uploadDriveDataSource.clear();
    onMain(this, [this] { removeBottomBar(); });
}

void LibraryVC::placeBottomBar()
{
    // bottomBarView is typed as a plain QWidget, so the cast passes null when the bar is gone or
    // is of another class.
    m_bottomBarPlacement->place(qobject_cast<BottomBarView*>(bottomBarView.data()));
}

void LibraryVC::removeBottomBar()
{
    // The destructor and the three dismissal handlers share this path, so it can run again after
    // the bar was already taken off.
    m_bottomBarPlacement->remove(bottomBarView);
}
