/*
 * Searches the local library or Google Drive for a typed text, lists the matches and opens the one
 * double-clicked. Either source fills filteredArray, which reloadData() turns into table rows;
 * opening a folder saves that list in oldDataArray for Back and replaces it with the folder's
 * contents. Slow work runs on worker pools and reports back on the main thread, where m_generation
 * tells whether a list is still wanted and m_tableGeneration whether a thumbnail still belongs to
 * the rows shown. Raise m_generation whenever the wanted list changes.
 */
#include "SearchViewController.h"

#include "LocalLibrarySearch.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "files/DriveAccess.h"
#include "player/PlayerVC.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "viewers/WebSheet.h"
#include "widgets/Coordinator.h"
#include "widgets/IconTable.h"
#include "widgets/LoaderView.h"
#include "widgets/WidgetStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cstdio>

namespace {

// Stands in a Drive entry for a value it does not have; as the fileExtension it marks the entry as
// a folder.
const QString kNotPresent = QStringLiteral("NOT-PRESENT");

// The named worker queues of the search: the walk of the library tree and folder listings, and the cell images.
QThreadPool& queue(const QString& label)
{
    // Filled on first use and kept for the life of the process. There is no lock around the map,
    // so ask for a queue on the main thread only.
    static QHash<QString, QThreadPool*> pools;
    QThreadPool*& pool = pools[label];
    if (!pool) {
        pool = new QThreadPool;
        pool->setObjectName(label);
        // One thread makes walks and folder listings run one after the other, so a walk that is no
        // longer wanted must be cancelled or the next job waits behind it. Two cell images can be
        // made at once.
        pool->setMaxThreadCount(label == QLatin1String("SearchCell") ? 2 : 1);
    }
    return *pool;
}

// Drive entries by their ids only, never their names or links.
QString describe(const QVariant& value)
{
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl().toString();
    return CloudItemRecord::logSummary(value);
}

void printLine(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A missing key and a value of another type both give an empty string; nothing is converted.
QString text(const QVariantMap& entry, const QString& key)
{
    const QVariant value = entry.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The last suffix with its dot, in the form the format lists are asked for: "a.tar.gz" gives ".gz"
// and "README" gives an empty string. Letter case is kept.
QString dottedExtension(const QUrl& url)
{
    const QString suffix = QFileInfo(url.toLocalFile()).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

QIcon kindIcon(const QString& name)
{
    // The desktop theme's PDF icon is preferred, with its plain text icon as the fallback; other
    // names come from the application's own icons.
    if (name == QLatin1String("pdf"))
        return QIcon::fromTheme(QStringLiteral("application-pdf"), QIcon::fromTheme(QStringLiteral("text-x-generic")));
    return IconTable::icon(name);
}

// A picture scaled into the thumbnail square, decoded at that size.
QImage smallImage(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The box is twice the side, so with a side of 40 a 1600 x 800 picture is decoded at 80 x 40.
    // As the box is square, a picture turned by its orientation tag still fits. A format that does
    // not tell its size beforehand is decoded in full.
    if (size.isValid())
        reader.setScaledSize(size.scaled(side * 2, side * 2, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

SearchViewController::SearchViewController(GlobalObjects& globals, QWidget* parent)
    : QWidget(parent)
    , m_globals(globals)
{
    setObjectName(QStringLiteral("SearchViewController"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("SearchViewController { background: white; }"));
    setWindowTitle(tr("Search"));
    setMinimumSize(640, 520);

    auto* title = new QLabel(tr("Search"), this);
    title->setFont(WidgetStyle::font(20, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(WidgetStyle::navyColor().name()));
    m_closeBtn = new QPushButton(IconTable::icon(QStringLiteral("close")), QString(), this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setToolTip(tr("Close"));
    m_closeBtn->setCursor(Qt::PointingHandCursor);
    m_closeBtn->setFixedSize(32, 32);
    m_closeBtn->setStyleSheet(WidgetStyle::flatIconButtonSheet());
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(m_closeBtn);

    m_backBtn = new QPushButton(IconTable::icon(QStringLiteral("back")), tr("Back"), this);
    m_backBtn->setObjectName(QStringLiteral("backBtn"));
    m_backBtn->setCursor(Qt::PointingHandCursor);
    m_backBtn->setFont(WidgetStyle::font(13, QFont::DemiBold));
    m_backBtn->setStyleSheet(WidgetStyle::outlinePillButtonSheet(34));
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(IconTable::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_searchField->setFont(WidgetStyle::font(14));
    m_searchField->setFixedHeight(36);
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit#searchField { border: 1px solid %1; border-radius: 18px;"
                                                " padding: 0 12px; background: white; }"
                                                "QLineEdit#searchField:focus { border-color: %2; }")
                                     .arg(WidgetStyle::outlineColor().name(), WidgetStyle::primaryColor().name()));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_backBtn);
    row->addWidget(m_searchField, 1);

    m_tableView = new QTableWidget(0, 1, this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The single column's header doubles as the title line, showing the path of what is open.
    // setHeaderTitle() uses this item without a check, so it must exist before viewDidLoad() runs.
    m_tableView->setHorizontalHeaderItem(0, new QTableWidgetItem);
    m_tableView->horizontalHeaderItem(0)->setData(Qt::UserRole, QStringLiteral("givenName"));
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tableView->horizontalHeader()->setFixedHeight(30);
    m_tableView->verticalHeader()->hide();
    // Leaves five pixels above and below a full-height thumbnail.
    m_tableView->verticalHeader()->setDefaultSectionSize(kThumbnailSide + 10);
    m_tableView->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setFont(WidgetStyle::font(14));
    m_tableView->setStyleSheet(QStringLiteral(
        "QTableWidget#tableView { border: 1px solid %1; border-radius: 6px; background: white; }"
        "QTableWidget#tableView::item { padding-left: 8px; border-bottom: 1px solid #eef1f4; }"
        "QTableWidget#tableView::item:selected { background: #e7e3f3; color: black; }"
        "QHeaderView::section { background: %2; color: white; border: none; padding-left: 10px; }")
                                   .arg(WidgetStyle::outlineColor().name(), QColor(0x1f, 0x6f, 0xeb).name()));
    // Mouse events of a table arrive at its viewport, and cellDoubleClicked says nothing of a
    // double click below the last row; eventFilter() catches that one.
    m_tableView->viewport()->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(14);
    column->addLayout(top);
    column->addLayout(row);
    column->addWidget(m_tableView, 1);

    connect(m_searchField, &QLineEdit::returnPressed, this, &SearchViewController::searchDataSource);
    // Only emptying the field acts at once, which resets the list; other edits wait for Return.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            searchDataSource();
    });
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { doubleClick(row); });
    connect(m_tableView, &QTableWidget::itemSelectionChanged, this, [this] {
        VLOG_INFO(QString::number(m_tableView->currentRow()));
    });
    connect(m_backBtn, &QPushButton::clicked, this, &SearchViewController::backBtnAction);
    connect(m_closeBtn, &QPushButton::clicked, this, &SearchViewController::closeSearchbar);
    // Comes last, since it uses the Back button and the header item made above.
    viewDidLoad();
}

SearchViewController::~SearchViewController()
{
    // Tells a walk still running to end early. Its result is then dropped, because the guard it
    // carries is null once this widget is gone.
    cancelLocalWork();
}

void SearchViewController::setDelegate(QObject* delegate)
{
    m_delegateObject = delegate;
    // The cast gives null for an object that does not implement the interface, and
    // closeSearchbar() then notifies nobody.
    m_delegate = dynamic_cast<SearchViewControllerDelegate*>(delegate);
}

SearchViewControllerDelegate* SearchViewController::delegate() const
{
    // The interface pointer is handed out only while the object pointer beside it is set.
    return m_delegateObject ? m_delegate : nullptr;
}

DataProvider& SearchViewController::dataProvider()
{
    // Made on first use, so a session that stays on the local drive creates no provider.
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

void SearchViewController::viewDidLoad()
{
    m_backBtn->hide();
    setHeaderTitle(QString());
    // The drive is compared first, which keeps a local search from creating the provider. The
    // outcome of the sign-in is not used here; a search can be started whatever it was.
    if (m_globals.userSelectedDrive == LibraryTexts::kGoogleDrive && !dataProvider().googleDrive().isSignedIn())
        dataProvider().googleDrive().runSigninDrive([](bool) {});
}

// --- Header and history -------------------------------------------------------------------------------------

QString SearchViewController::headerTitle() const
{
    return m_tableView->horizontalHeaderItem(0)->text();
}

void SearchViewController::setHeaderTitle(const QString& title)
{
    m_tableView->horizontalHeaderItem(0)->setText(title);
    m_tableView->horizontalHeader()->updateGeometry();
}

// The path of the folder now open, empty at the level of the search results. Each history step is
// a map with one key, the path of the folder entered, so the last step's key is the current place.
QString SearchViewController::currentFolderPath() const
{
    if (oldDataArray.isEmpty())
        return QString();
    const QVariantMap last = oldDataArray.last().toMap();
    return last.isEmpty() ? QString() : last.firstKey();
}

void SearchViewController::pushHistory(const QString& path)
{
    // Must run while filteredArray still holds the list being left, since that is what Back
    // restores. Opening "A" from the results and then "B" leaves the keys "/A" and "/A/B", with
    // the results stored under "/A" and the contents of A under "/A/B".
    oldDataArray.append(QVariantMap{{path, filteredArray}});
}

// --- Search -------------------------------------------------------------------------------------------------

void SearchViewController::searchDataSource()
{
    m_backBtn->hide();
    const QString text = m_searchField->text();
    // Makes the answers of earlier local work outdated before anything is cleared, so one that
    // arrives later cannot refill the list.
    ++m_generation;
    cancelLocalWork();
    m_driveRequest.drop();
    // A new search starts from the top, so the folders entered from the previous results are
    // forgotten.
    oldDataArray.clear();
    filteredArray.clear();
    setHeaderTitle(QString());
    // An empty text clears the table. With a text the old rows stay visible until the answer
    // comes, although filteredArray is already empty.
    if (text.isEmpty()) {
        reloadData();
        return;
    }
    if (m_globals.userSelectedDrive == LibraryTexts::kGoogleDrive)
        searchFilesFromGoogleDrive();
    else
        searchFilesFromLocalDrive();
}

void SearchViewController::searchFilesFromLocalDrive()
{
    const std::optional<QUrl> root = m_globals.qorxFolderPath;
    // Without a local library folder the table is emptied and no work is counted, so the loader is
    // not shown.
    if (!root || !root->isLocalFile()) {
        VLOG_ERROR(QStringLiteral("searchFilesFromLocalDrive: no library folder"));
        reloadData();
        return;
    }
    const QString text = m_searchField->text();
    const quint64 generation = m_generation;
    // One flag for each walk, held here and by the worker. A later search gets a new flag and
    // cannot revive a walk already cancelled.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    // Counted before the work is queued, and matched by finishWork() when its result arrives.
    ++m_pendingWork;
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    // The worker carries the guard along but does not use it; it is tested only back on the main
    // thread, where the widget lives.
    QPointer<SearchViewController> self(this);
    (void)QtConcurrent::run(&queue(QStringLiteral("SearchFilesFromLocalDrive")), [self, root = root->toLocalFile(), text,
                                                                                 cancel, generation] {
        // Root, text and flag were copied into the job, so the walk touches no member of the
        // widget.
        const QList<QUrl> found = LocalLibrarySearch::search(root, text, cancel);
        onMain([self, found, generation] {
            if (!self)
                return;
            // Comes before the generation test, because an outdated result was counted too and
            // would otherwise leave the loader showing.
            self->finishWork();
            if (generation != self->m_generation)
                return;
            QVariantList matches;
            for (const QUrl& url : found)
                matches.append(url);
            const GlobalObjects& shared = self->m_globals;
            // The walk matches by name alone, so its results pass through the media filter with
            // the current picture and video formats. An empty result skips that call.
            self->filteredArray = matches.isEmpty()
                ? QVariantList()
                : Utilize::shared().filterMediaFiles(matches, shared.imageFormates, shared.videoFormates);
            self->reloadData();
        });
    });
}

void SearchViewController::searchFilesFromGoogleDrive()
{
    ++m_pendingWork;
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    Preferences::shared().setValue(LibraryTexts::kPreferenceName, QString());
    Preferences::shared().synchronize();
    // The answer is handled in two steps: getGoogleDriveFiles() takes the raw file list and
    // getGoogleDriveFileNames() the records made from it.
    m_driveRequest.start().searchFoldersForGoogleDrive(m_driveRequest.delegate(), m_searchField->text());
}

void SearchViewController::getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure)
{
    googleDriveDataSource.clear();
    DataProvider* provider = m_driveRequest.provider();
    // A failure, a missing list and a request that no longer has a provider all end the same way,
    // with an empty table and the request finished.
    if (isFailure || !files || !provider) {
        filteredArray.clear();
        reloadData();
        m_driveRequest.finish();
        return;
    }
    // The raw list is kept beside the records shown, because opening a picture hands it to the
    // shared globals.
    googleDriveDataSource = files->toVariantList();
    // The request stays open here; it is finished in getGoogleDriveFileNames() once the records
    // are shown.
    provider->getFileNamesForGoogleDrive(m_driveRequest.delegate(), files);
}

void SearchViewController::getGoogleDriveFileNames(const QVariantList& records)
{
    VLOG_INFO(QStringLiteral("GoogleDriveDataSource ") + CloudItemRecord::logSummary(records));
    // Search results and the contents of an opened folder both arrive here, so this replaces the
    // list in either case.
    filteredArray = records;
    reloadData();
    m_driveRequest.finish();
}

// --- Opening ------------------------------------------------------------------------------------------------

void SearchViewController::doubleClick(int row)
{
    // A negative row means a double click on the empty part of the table, sent by eventFilter().
    // It drops running work, the list and the history, but leaves the text in the search field.
    if (row < 0) {
        ++m_generation;
        cancelLocalWork();
        m_driveRequest.drop();
        filteredArray.clear();
        reloadData();
        oldDataArray.clear();
        m_backBtn->hide();
        setHeaderTitle(QString());
        return;
    }
    // The table can show more rows than the list has: a new search empties filteredArray at once,
    // while the old rows stay until the answer comes.
    if (filteredArray.isEmpty() || row >= filteredArray.size())
        return;
    printLine(QStringLiteral("filteredArray = ") + describe(filteredArray));
    const QVariant entry = filteredArray.at(row);
    // Drive entries are maps and local ones are URLs. An entry whose type does not fit the
    // selected drive is ignored.
    if (m_globals.userSelectedDrive == LibraryTexts::kGoogleDrive) {
        if (entry.typeId() == QMetaType::QVariantMap)
            googleDriveItemSelectionForSearchResultToDisplay(entry.toMap());
    } else if (entry.typeId() == QMetaType::QUrl) {
        localDirveItemSelectionForSearchResultToDisplay(entry.toUrl());
    }
}

void SearchViewController::googleDriveItemSelectionForSearchResultToDisplay(const QVariantMap& item)
{
    // At the top level the current path is empty, so "A" becomes "/A"; inside it, "B" becomes
    // "/A/B".
    const QString path = currentFolderPath() + QLatin1Char('/') + text(item, QStringLiteral("name"));
    const QString extension = text(item, QStringLiteral("fileExtension"));
    if (extension == kNotPresent) {
        m_backBtn->show();
        setHeaderTitle(path);
        // Before the fetch, whose answer overwrites the list that is saved here.
        pushHistory(path);
        fetchGoogleDriveFilesFolders(item);
        return;
    }
    // A file adds no history step. Its path goes into the header, but Back still leaves the folder
    // it lies in, and is hidden when the file was opened straight from the results.
    m_backBtn->setVisible(!oldDataArray.isEmpty());
    setHeaderTitle(path);
    const GlobalObjects& shared = m_globals;
    if (shared.videoFormates.contains(extension)) {
        playVideo(item);
    } else if (shared.imageFormates.contains(extension)) {
        // Set before the viewer is presented, so the whole Drive list is in the globals by then;
        // the viewer itself is handed just the chosen item.
        m_globals.filesFolderDataSource = googleDriveDataSource;
        Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, shared.userSelectedDrive,
                                                                                 QVariantList{item});
    } else if (extension == QLatin1String(".pdf")) {
        googleDrivePlayer(item);
    }
}

void SearchViewController::fetchGoogleDriveFilesFolders(const QVariantMap& filesfolderDataSource)
{
    VLOG_INFO(QStringLiteral("filesfolderDataSource") + describe(filesfolderDataSource));
    // Without an id there is nothing to ask for, so no work is counted and no loader shown.
    const QString fileID = text(filesfolderDataSource, QStringLiteral("fileID"));
    if (fileID.isEmpty())
        return;
    ++m_generation;
    ++m_pendingWork;
    LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
    // The folder's contents come back by the same two steps as a search, and so end up in
    // filteredArray.
    m_driveRequest.start().getSubFoldersForGoogleDrive(m_driveRequest.delegate(), fileID, false, false);
}

// Shows the entry's web link in a web sheet. Drive videos and PDF files both open this way, and an
// entry without a link opens nothing.
void SearchViewController::googleDrivePlayer(const QVariantMap& dictObj)
{
    const QString link = text(dictObj, QStringLiteral("weblink"));
    if (link.isEmpty() || link == kNotPresent)
        return;
    VLOG_INFO(QStringLiteral("weburlString ") + link);
    Coordinator::shared().presentWebKitVC<WebSheet>(this, link);
}

void SearchViewController::localDirveItemSelectionForSearchResultToDisplay(const QUrl& item)
{
    // Videos are picked out first and leave the header and the history as they are; pictures, PDF
    // files and folders go on to the next method.
    if (m_globals.videoFormates.contains(dottedExtension(item))) {
        VLOG_INFO(QStringLiteral("VIDEO URL ") + item.toString());
        playVideo(item);
        return;
    }
    localDriveFileFolderSelection(item);
}

void SearchViewController::localDriveFileFolderSelection(const QUrl& item)
{
    const QFileInfo info(item.toLocalFile());
    const QString path = currentFolderPath() + QLatin1Char('/') + info.fileName();
    // The name decides, without a look at the disk: an entry with a suffix is opened as a file,
    // and one without is listed as a folder.
    if (!info.suffix().isEmpty()) {
        m_backBtn->setVisible(!oldDataArray.isEmpty());
        setHeaderTitle(path);
        // Removes the Drive entries that an earlier picture may have left in the globals.
        m_globals.filesFolderDataSource.clear();
        displayLocalDriveFile(item, QVariantList{item});
        return;
    }
    m_backBtn->show();
    setHeaderTitle(path);
    // Before the listing is started, for the same reason as with a Drive folder: Back needs the
    // list shown now.
    pushHistory(path);
    callFilesFolderVC(item, true, item);
}

void SearchViewController::displayLocalDriveFile(const QUrl& url, const QVariantList& dataSource)
{
    // Pictures go to the library viewer and PDF files to the file viewer, each passed to
    // quickAccessDataBase first. Another suffix opens nothing.
    const QString extension = dottedExtension(url);
    const GlobalObjects& shared = m_globals;
    if (shared.imageFormates.contains(extension)) {
        Utilize::shared().quickAccessDataBase(url.toLocalFile());
        Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, shared.userSelectedDrive,
                                                                                 dataSource);
    } else if (extension == QLatin1String(".pdf")) {
        Utilize::shared().quickAccessDataBase(url.toLocalFile());
        Coordinator::shared().presentFileViewerController<FileViewerController>(this, url);
    }
}

void SearchViewController::callFilesFolderVC(const QVariant& folderDataSource, bool isFromLocalDrive,
                                             const QUrl& localURL)
{
    VLOG_INFO(QStringLiteral("folderDataSource ") + describe(folderDataSource));
    // Only a local folder is listed from here; Drive folders go through
    // fetchGoogleDriveFilesFolders().
    if (isFromLocalDrive)
        localDriveFolders(localURL);
}

void SearchViewController::localDriveFolders(const QUrl& urlPath)
{
    ++m_generation;
    // The listing shares its single worker thread with the search, so a walk still running would
    // hold it up.
    cancelLocalWork();
    // Copied after the increase, or the listing would count as outdated when it arrives.
    const quint64 generation = m_generation;
    // No loader is shown for a listing, but it is counted, because finishWork() takes one off for
    // each result.
    ++m_pendingWork;
    QPointer<SearchViewController> self(this);
    (void)QtConcurrent::run(&queue(QStringLiteral("SearchFilesFromLocalDrive")), [self, urlPath, generation] {
        const QList<QUrl> contents = DriveAccess::shared().fetchLocalFolderContents(urlPath);
        onMain([self, contents, generation] {
            if (!self)
                return;
            self->finishWork();
            // A listing has no cancel flag. One overtaken by another folder, a new search or Back
            // runs to its end and is discarded here.
            if (generation != self->m_generation)
                return;
            QVariantList list;
            for (const QUrl& url : contents)
                list.append(url);
            VLOG_INFO(QStringLiteral("localDriveDaaSource.count  :- ") + describe(list));
            // A folder's contents are shown as listed, without the media filter that search
            // results pass through.
            self->filteredArray = list;
            self->reloadData();
        });
    });
}

void SearchViewController::playVideo(const QVariant& item)
{
    const QString drive = m_globals.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive) {
        googleDrivePlayer(item.toMap());
        return;
    }
    // OneDrive entries are not played, and the local player needs a URL.
    if (drive == LibraryTexts::kOneDrive || item.typeId() != QMetaType::QUrl)
        return;
    Utilize::shared().quickAccessDataBase(item.toUrl().toLocalFile());
    Coordinator::shared().presentPlayerVC<PlayerVC>(this, item.toUrl());
}

void SearchViewController::backBtnAction()
{
    // With no step to go back to, the current list is drawn again under an empty header.
    if (oldDataArray.isEmpty()) {
        setHeaderTitle(QString());
        m_backBtn->hide();
        reloadData();
        return;
    }
    // A folder still loading must not replace the list about to be restored.
    ++m_generation;
    cancelLocalWork();
    m_driveRequest.drop();
    // A step holds the list shown before its folder was entered, while the header takes the path
    // of the step now last. With "/A" and "/A/B" stored, Back shows the contents of A under "/A"
    // and stays visible; a second Back shows the results under an empty header and hides the
    // button.
    const QVariantMap last = oldDataArray.takeLast().toMap();
    filteredArray = last.isEmpty() ? QVariantList() : last.first().toList();
    setHeaderTitle(currentFolderPath());
    m_backBtn->setVisible(!oldDataArray.isEmpty());
    reloadData();
}

void SearchViewController::closeSearchbar()
{
    if (m_closed)
        return;
    // Set before the delegate is called, so a delegate that closes this view again in response
    // does not get here twice.
    m_closed = true;
    cancelLocalWork();
    m_driveRequest.drop();
    if (SearchViewControllerDelegate* receiver = delegate())
        receiver->enableViewFromProfile();
    close();
}

// Turns a double click outside the rows into doubleClick(-1) and consumes it. One on a row is
// passed on, so the table still emits cellDoubleClicked for it.
bool SearchViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_tableView->indexAt(mouse->position().toPoint()).isValid()) {
            doubleClick(-1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Table --------------------------------------------------------------------------------------------------

void SearchViewController::reloadData()
{
    // Raised before the cells are filled, because their thumbnail requests copy the new value;
    // icons still on the way for the old rows are then refused.
    ++m_tableGeneration;
    m_tableView->clearContents();
    m_tableView->setRowCount(static_cast<int>(filteredArray.size()));
    for (int row = 0; row < filteredArray.size(); ++row) {
        auto* item = new QTableWidgetItem;
        item->setToolTip(QString());
        // The item must be in the table first, since the cell methods fetch it by its row.
        m_tableView->setItem(row, 0, item);
        configureCell(row);
    }
    // The names are in place by now, but thumbnails may still be on their way.
    emit tableReloaded();
}

void SearchViewController::configureCell(int row)
{
    const QVariant entry = filteredArray.at(row);
    // The entry's own type decides, not the selected drive. Any other type leaves the cell blank.
    if (entry.typeId() == QMetaType::QUrl)
        configureLocalCell(row, entry.toUrl());
    else if (entry.typeId() == QMetaType::QVariantMap)
        configureCloudCell(row, entry.toMap());
}

void SearchViewController::configureLocalCell(int row, const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    QTableWidgetItem* item = m_tableView->item(row, 0);
    item->setText(info.fileName());
    item->setToolTip(WidgetStyle::plainToolTip(info.fileName()));
    // The same rule as on opening: a name without a suffix is drawn as a folder.
    if (info.suffix().isEmpty()) {
        item->setIcon(kindIcon(QStringLiteral("folder")));
        return;
    }
    const QString extension = QLatin1Char('.') + info.suffix();
    VLOG_INFO(QStringLiteral("videoString ") + extension);
    const GlobalObjects& shared = m_globals;
    const bool movie = shared.videoFormates.contains(extension);
    // The video formats take precedence, so a suffix listed there is treated as a movie whatever
    // it is.
    if (!movie && extension == QLatin1String(".pdf")) {
        item->setIcon(kindIcon(QStringLiteral("pdf")));
        return;
    }
    // Movies get a frame, pictures a small copy of themselves, both made on the "SearchCell" workers.
    const quint64 generation = m_tableGeneration;
    const QString path = info.filePath();
    // Taken off again when the worker reports, whether or not it produced an image and even if the
    // rows have changed since.
    ++m_pendingThumbnails;
    QPointer<SearchViewController> self(this);
    (void)QtConcurrent::run(&queue(QStringLiteral("SearchCell")), [self, row, generation, path, url, movie] {
        // The worker makes a QImage, which may be used off the main thread; the QPixmap for the
        // icon is made only after the return to it.
        const QImage image = movie ? DriveAccess::shared().getThumbnailForSearchList(url) : smallImage(path, kThumbnailSide);
        onMain([self, row, generation, image] {
            if (!self)
                return;
            --self->m_pendingThumbnails;
            // A file that gives no image keeps its name without an icon.
            if (!image.isNull())
                self->setCellImage(row, generation, QIcon(QPixmap::fromImage(image)));
        });
    });
}

void SearchViewController::configureCloudCell(int row, const QVariantMap& entry)
{
    QTableWidgetItem* item = m_tableView->item(row, 0);
    const QString name = text(entry, QStringLiteral("name"));
    item->setText(name);
    item->setToolTip(WidgetStyle::plainToolTip(name));
    // Folders get their icon at once and cause no download.
    if (text(entry, QStringLiteral("fileExtension")) == kNotPresent) {
        item->setIcon(kindIcon(QStringLiteral("folder")));
        return;
    }
    // Copied into the callback, so that an image arriving after the next reload is not put on
    // whichever entry then has this row.
    const quint64 generation = m_tableGeneration;
    QPointer<SearchViewController> self(this);
    dataProvider().downloadThumbnailFromGoogleDrive(text(entry, QStringLiteral("thumbnail")), name,
                                                    [self, row, generation](bool success, const QImage& image) {
                                                        if (self && success && !image.isNull())
                                                            self->setCellImage(row, generation,
                                                                               QIcon(QPixmap::fromImage(image)));
                                                    });
}

// The last step of both kinds of thumbnail. The row number means something only within one filling
// of the table, hence the generation that comes with it.
void SearchViewController::setCellImage(int row, quint64 generation, const QIcon& icon)
{
    // A list replaced since the request was made keeps its own rows.
    if (generation != m_tableGeneration || row >= m_tableView->rowCount())
        return;
    if (QTableWidgetItem* item = m_tableView->item(row, 0))
        item->setIcon(icon);
}

// Asks the walk to stop but does not wait. It still delivers what it had found, so a caller that
// wants this discarded must raise m_generation as well. Calling it with no walk running does
// nothing.
void SearchViewController::cancelLocalWork()
{
    if (m_cancel)
        m_cancel->store(true);
    // The worker holds its own reference, so the flag outlives this one for as long as it is read.
    m_cancel.reset();
}

// Hides the loader once the last counted job has reported. With two searches started in quick
// succession the count is 2; the first result brings it to 1 and the loader stays, the second
// hides it.
void SearchViewController::finishWork()
{
    if (--m_pendingWork == 0)
        LoaderView::shared().hideLoader();
}
