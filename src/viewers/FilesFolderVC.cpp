// The folder view itself: its layout, life cycle, observed notifications, folder stack and back button, the
// picker's Cancel and Done, and the selection bar.
#include "FilesFolderVC.h"

#include "cloud/DataProvider.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "library/LibraryImages.h"
#include "library/SelectionBarPlacement.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "widgets/BottomBarView.h"
#include "widgets/LoaderView.h"
#include "widgets/WidgetStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}

// Builds the layout in code, connects the three buttons and lists the notification handlers. The
// handlers are only prepared here; registerObservers switches them on when the view appears.
// viewDidLoad comes last because it uses the grid created above.
FilesFolderVC::FilesFolderVC(GlobalObjects& objects, InterfaceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
    , m_flags(flags)
{
    setObjectName(QStringLiteral("FilesFolderVC"));

    m_backBtnContainer = new QWidget(this);
    m_backBtnContainer->setObjectName(QStringLiteral("backBtnContainer"));
    m_backbtn = new QPushButton(m_backBtnContainer);
    m_backbtn->setObjectName(QStringLiteral("backbtn"));
    m_backbtn->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    m_backbtn->setIconSize(QSize(20, 20));
    // A 40 pixel square with the 20 pixel corner radius set below makes a circle.
    m_backbtn->setFixedSize(40, 40);
    m_backbtn->setCursor(Qt::PointingHandCursor);
    m_backbtn->setToolTip(tr("Back"));
    m_backbtn->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 20px; }"
                                            " QPushButton:hover { background: #f4f2fa; }")
                                 .arg(WidgetStyle::outlineColor().name()));
    auto* backRow = new QHBoxLayout(m_backBtnContainer);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->addWidget(m_backbtn);

    m_headerTitle = new QLabel(this);
    m_headerTitle->setObjectName(QStringLiteral("headerTitle"));
    // Plain text keeps a title that contains markup characters from being rendered as rich text.
    m_headerTitle->setTextFormat(Qt::PlainText);
    m_headerTitle->setFont(WidgetStyle::font(22, QFont::Bold));
    m_headerTitle->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));

    m_cancelBtn = new QPushButton(tr("Cancel"), this);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setStyleSheet(WidgetStyle::outlinePillButtonSheet(kPickerButtonHeight));
    m_doneBtn = new QPushButton(tr("Done"), this);
    m_doneBtn->setObjectName(QStringLiteral("doneBtn"));
    m_doneBtn->setStyleSheet(WidgetStyle::primaryPillButtonSheet(kPickerButtonHeight));
    for (QPushButton* button : {m_cancelBtn, m_doneBtn}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(WidgetStyle::font(14, QFont::DemiBold));
        button->setMinimumWidth(110);
    }

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(14);
    topRow->addWidget(m_backBtnContainer);
    // The title takes the spare width, which pushes Cancel and Done to the right edge.
    topRow->addWidget(m_headerTitle, 1);
    topRow->addWidget(m_cancelBtn);
    topRow->addWidget(m_doneBtn);

    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setStyleSheet(QStringLiteral("background: #e6e4ee;"));

    m_filesFolderCollectionView = new LibraryCollectionView(m_objects, this);
    m_filesFolderCollectionView->setObjectName(QStringLiteral("filesFolderCollectionView"));
    m_emptyFolderView = new QWidget(this);
    m_emptyFolderView->setObjectName(QStringLiteral("emptyFolderView"));
    auto* emptyIcon = new QLabel(m_emptyFolderView);
    emptyIcon->setPixmap(LibraryImages::pixmap(QStringLiteral("folder"), 72));
    emptyIcon->setAlignment(Qt::AlignCenter);
    auto* emptyText = new QLabel(tr("This folder is empty"), m_emptyFolderView);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setFont(WidgetStyle::font(15, QFont::DemiBold));
    emptyText->setStyleSheet(QStringLiteral("color: #8a879a;"));
    auto* emptyColumn = new QVBoxLayout(m_emptyFolderView);
    emptyColumn->addStretch();
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(2);
    m_emptyFolderView->hide();
    // The empty-folder notice lies over the grid.
    auto* gridArea = new QGridLayout;
    gridArea->setContentsMargins(0, 0, 0, 0);
    gridArea->addWidget(m_filesFolderCollectionView, 0, 0);
    gridArea->addWidget(m_emptyFolderView, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 0);
    column->setSpacing(12);
    column->addLayout(topRow);
    column->addWidget(line);
    column->addLayout(gridArea, 1);

    connect(m_backbtn, &QPushButton::clicked, this, &FilesFolderVC::backBtnAction);
    connect(m_cancelBtn, &QPushButton::clicked, this, &FilesFolderVC::cancelBtnAction);
    connect(m_doneBtn, &QPushButton::clicked, this, &FilesFolderVC::doneBtnAction);
    // The notifications the screen follows while it is on screen.
    m_observers.onSelectionBarAndEdits(this)
        .on(QStringLiteral("kSortCollectionElementsOnDateAdded"),
            [this](const Notification&) { sortCollectionViewContentsOnDateAdded(); })
        .on(QStringLiteral("kSortCollectionElementsOnAlphabetic"),
            [this](const Notification&) { sortCollectionViewContentsOnAlphabetic(); })
        .on(QStringLiteral("reloadCollectionView"),
            [this](const Notification&) { reloadCollectionViewFilesFlderVC(); })
        .on(QStringLiteral("reloadCollectionViewForMoveOperationBackBtnActionForSplitScreen"),
            [this](const Notification&) { reloadCollectionViewForMoveOperationBackBtnActionForSplitScreen(); });
    viewDidLoad();
}

// Covers a view destroyed without being hidden first, when viewWillDisappear has not done this
// cleanup. The handlers capture this, so they must not outlive the view.
FilesFolderVC::~FilesFolderVC()
{
    removeObservers();
    removeBottomBar();
}

// Checks the delegate's lifetime token before handing out the raw pointer. A delegate that was
// destroyed, such as a picker's relay replaced by a newer one, reads as null, so callers must test
// the result.
FilesFolderVCDelegate* FilesFolderVC::delegate() const
{
    return m_delegateLifetime.expired() ? nullptr : m_delegate;
}

void FilesFolderVC::setDelegate(FilesFolderVCDelegate* delegate)
{
    m_delegate = delegate;
    // A null delegate gets an empty token, which counts as expired.
    m_delegateLifetime = delegate ? delegate->lifetime() : std::weak_ptr<void>();
}

// Created on first use, so a view that never asks for it has none.
DataProvider& FilesFolderVC::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

// Reads the session's flag, not this view's own isFromSplitScreen, so all views on the same
// GlobalObjects change mode together.
bool FilesFolderVC::isPicker() const
{
    return m_objects.isFromSplitScreen;
}

// The picker follows the default drive and the embedded view the user's selected drive; the two
// can differ in one session.
QString FilesFolderVC::viewDrive() const
{
    const auto& shared = m_objects;
    return shared.isFromSplitScreen ? shared.defaultSelectedDrive : shared.userSelectedDrive;
}

void FilesFolderVC::viewDidLoad()
{
    // A QWidget subclass does not paint its style sheet background without this attribute. The
    // class selector in the sheet keeps the white from spreading to child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("FilesFolderVC { background: white; }"));
    m_filesFolderCollectionView->setDataSource(this);
    m_filesFolderCollectionView->setDragDelegate(this);
}

// Turns Qt's show events into one appear step per showing. Spontaneous events come from the window
// system, for example when a minimized window is restored, and must not reload the folder.
// m_appeared pairs each appearance with one disappearance in hideEvent.
void FilesFolderVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_appeared)
        return;
    m_appeared = true;
    viewWillAppear();
    onMain(this, [this] { viewDidAppear(); });
}

void FilesFolderVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_appeared)
        return;
    m_appeared = false;
    viewWillDisappear();
}

// Prepares the view each time it comes on screen; backBtnAction also calls it directly to refresh
// a view uncovered by closing the one above. Nothing happens while the window is flagged as
// miniaturized, so the folder and the selection survive that state.
void FilesFolderVC::viewWillAppear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    const QString drive = viewDrive();
    // A picker on a local drive starts again at the library's top folder whenever it appears: the
    // path is reset, the way back is emptied and the back button is hidden.
    if (isPicker() && drive != LibraryTexts::kGoogleDrive && drive != LibraryTexts::kOneDrive) {
        localDriveFolderPath = m_objects.qorxFolderPath;
        nestedFolderPathBackupContainer.clear();
        m_backBtnContainer->hide();
    }
    filesFolderViewSetting();
    loadFolderContents();
    // Removed before registered: one registration per name however often the view appears.
    removeObservers();
    registerObservers();
    clearUploadSelection();
}

void FilesFolderVC::viewDidAppear()
{
    VLOG_DEBUG(QStringLiteral("IS From Disappear"));
    isFileFolderViewVisible = true;
}

// Undoes viewWillAppear under the same miniaturized test, so a window that is only minimized keeps
// its observers and its selection.
void FilesFolderVC::viewWillDisappear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    clearUploadSelection();
    removeObservers();
    isFileFolderViewVisible = false;
}

void FilesFolderVC::registerObservers()
{
    m_observers.observe();
}

void FilesFolderVC::removeObservers()
{
    m_observers.forget();
}

void FilesFolderVC::filesFolderViewSetting()
{
    onMain(this, [this] {
        const bool picker = isPicker();
        VLOG_INFO(QStringLiteral("SPLIT SCREEN ") + yesNo(picker));
        // Outside the picker the buttons are hidden, disabled and given zero height, so neither
        // can be triggered there.
        m_cancelBtnHeight = m_doneBtnHeight = picker ? kPickerButtonHeight : 0;
        for (QPushButton* button : {m_cancelBtn, m_doneBtn}) {
            button->setFixedHeight(std::max(m_cancelBtnHeight, 0));
            button->setVisible(picker);
            button->setEnabled(picker);
        }
    });
}

// Ends an embedded view. deleteLater destroys the object only once control is back in the event
// loop, so members can still be used for the delegate call that follows. The opener is told last,
// when this view is already hidden and no longer observing.
void FilesFolderVC::closeEmbedded()
{
    nestedFolderPathBackupContainer.clear();
    isFileFolderViewVisible = false;
    removeObservers();
    hide();
    deleteLater();
    if (FilesFolderVCDelegate* opener = delegate())
        opener->getSelectedCollectionView();
}

// Goes back one step, trying three cases in order: a view stacked over the picker is closed; a
// picker closes its sheet on Google Drive or lists the previous local folder; an embedded view
// lists its previous folder, or closes when none is left.
void FilesFolderVC::backBtnAction()
{
    onMain(this, [this] {
        auto& shared = m_objects;
        QList<QPointer<QObject>>& stacked = shared.subFilesFolderFromSplitScreen;
        // Views destroyed elsewhere leave null entries; they are dropped so that last() is a live
        // view.
        stacked.removeAll(QPointer<QObject>());
        if (!stacked.isEmpty()) {
            // A Drive folder stacked over the picker goes; the view beneath lists its folder again.
            if (auto* top = qobject_cast<FilesFolderVC*>(stacked.last().data())) {
                top->folderDataSource.clear();
                top->hide();
                top->deleteLater();
            }
            stacked.removeLast();
            // The view that handled the click may be the one just scheduled for deletion, so the
            // timer uses qApp as context and captures the session instead of this. After 0.3
            // seconds the list is cleaned again, and the topmost remaining view, or the root
            // picker if none is stacked, loads its folder.
            QTimer::singleShot(Timing::ms(0.3), qApp, [&objects = m_objects] {
                objects.subFilesFolderFromSplitScreen.removeAll(QPointer<QObject>());
                QObject* next = objects.subFilesFolderFromSplitScreen.isEmpty()
                                    ? objects.filesFolderFromSplitScreen.data()
                                    : objects.subFilesFolderFromSplitScreen.last().data();
                if (auto* view = qobject_cast<FilesFolderVC*>(next))
                    view->viewWillAppear();
            });
            return;
        }
        const QString drive = viewDrive();
        if (isPicker()) {
            if (drive == LibraryTexts::kGoogleDrive) {
                // Back at the Drive's top closes the sheet; what was picked stays picked.
                NotificationCenter::shared().post(
                    QStringLiteral("reloadCollectionViewForMoveOperationBackBtnActionForSplitScreen"));
                window()->close();
                return;
            }
            // With folders A and B stored, one press lists B and leaves A; the next lists A,
            // empties the stack and hides the button. This counts on localDriveFolders leaving the
            // stack as it is.
            if (!nestedFolderPathBackupContainer.isEmpty()
                && nestedFolderPathBackupContainer.last().typeId() == QMetaType::QUrl) {
                refreshFavourites();
                localDriveFolders(nestedFolderPathBackupContainer.last().toUrl());
                nestedFolderPathBackupContainer.removeLast();
                if (nestedFolderPathBackupContainer.isEmpty())
                    m_backBtnContainer->hide();
            }
            return;
        }
        if (nestedFolderPathBackupContainer.isEmpty()) {
            closeEmbedded();
            return;
        }
        // Google Drive folders are stored as maps and local ones as URLs; the branches below check
        // the type before loading. The copy stays valid whatever the loaders do to the stack.
        const QVariant last = nestedFolderPathBackupContainer.last();
        if (drive == LibraryTexts::kGoogleDrive) {
            // Returns before removeLast, so the stored step is kept for a later press.
            if (!shared.qorxFolderPath)
                return;
            if (last.typeId() == QMetaType::QVariantMap)
                loadFilesFolderVC(last.toMap());
            else
                reloadGrid();
        } else {
            clearUploadSelection();
            if (last.typeId() == QMetaType::QUrl) {
                refreshFavourites();
                localDriveFolders(last.toUrl());
            }
        }
        nestedFolderPathBackupContainer.removeLast();
    });
}

// Drops the picks and closes the sheet through the root picker, because the click may come from a
// view stacked over it. Without a root nothing changes. The delegate is not called from here.
void FilesFolderVC::cancelBtnAction()
{
    onMain(this, [this] {
        auto* root = qobject_cast<FilesFolderVC*>(m_objects.filesFolderFromSplitScreen.data());
        if (!root)
            return;
        {
            // The lock covers only the clearing. It is released before close(), whose hide
            // handling runs further code; isFileInSplitScreen takes the same lock.
            QMutexLocker lock(&m_objects.splitScreenFilesLock);
            m_objects.splitScreenFilesDataSource.clear();
        }
        root->window()->close();
        nestedFolderPathBackupContainer.clear();
    });
}

// Keeps the picks in splitScreenFilesDataSource and tells the root picker's delegate before the
// sheet closes. The delegate may be gone, in which case the sheet just closes.
void FilesFolderVC::doneBtnAction()
{
    onMain(this, [this] {
        auto* root = qobject_cast<FilesFolderVC*>(m_objects.filesFolderFromSplitScreen.data());
        if (!root)
            return;
        if (FilesFolderVCDelegate* opener = root->delegate())
            opener->dismissControlerWithIsDone(true);
        root->window()->close();
        nestedFolderPathBackupContainer.clear();
    });
}

void FilesFolderVC::setUpBottomBar()
{
    bottomBarView = SelectionBarPlacement::sharedBar(m_objects);
}

// The selection is emptied at once, while the bar's removal goes through onMain because it touches
// widgets.
void FilesFolderVC::clearUploadSelection()
{
    m_objects.uploadDriveDataSource.clear();
    onMain(this, [this] { removeBottomBar(); });
}

// The placement helper is created on first use and then kept. The cast gives null when
// bottomBarView is unset or is not a BottomBarView, and that null is passed on to place().
void FilesFolderVC::placeBottomBar()
{
    if (!m_bottomBarPlacement)
        m_bottomBarPlacement = new SelectionBarPlacement(this);
    m_bottomBarPlacement->place(qobject_cast<BottomBarView*>(bottomBarView.data()));
}

void FilesFolderVC::removeBottomBar()
{
    // Before the first placement there is no helper and nothing to take down, so this can be
    // called at any time, including from the destructor.
    if (m_bottomBarPlacement)
        m_bottomBarPlacement->remove(bottomBarView);
}

// Counts overlapping loads so that they share one loader. With two loads the count goes 0, 1, 2,
// 1, 0: the loader is shown at the first step and hidden at the last. Each beginLoad needs its own
// endLoad, on failure too, or the loader stays.
void FilesFolderVC::beginLoad()
{
    if (m_pendingLoads++ == 0)
        LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
}

void FilesFolderVC::endLoad()
{
    // An endLoad without a matching beginLoad is ignored, which keeps the count from dropping
    // below zero and upsetting the next load.
    if (m_pendingLoads == 0)
        return;
    if (--m_pendingLoads == 0)
        LoaderView::shared().hideLoaderAfterDelay();
}

// An index outside the list gives an invalid QVariant instead of failing: with three entries 0 to
// 2 are valid, while -1 and 3 are not. Callers can therefore pass an index left over from before a
// reload.
QVariant FilesFolderVC::entryAt(int item) const
{
    return item >= 0 && item < nestedFolderDataSource.size() ? nestedFolderDataSource[item] : QVariant();
}

void FilesFolderVC::reloadGrid()
{
    m_filesFolderCollectionView->reloadData();
}
