/*
 * Shows one library image in a sheet, read straight from disk or first downloaded from Google
 * Drive. Showing the widget starts the load, so displayItemFrom and displayItemDataSource must be
 * set beforehand. Both routes end in the same decoding step, which runs on a worker queue and
 * hands its result back to the main thread. A progress overlay covers the wait, and a notice
 * replaces the image when the fetch or the decoding fails. Hiding the sheet clears the session's
 * filesFolderDataSource once.
 */
#include "DisplayLibraryItemVC.h"

#include "FittedImageView.h"

#include "cloud/DataProvider.h"
#include "core/InterfaceFlags.h"
#include "core/MainThread.h"
#include "core/WorkerQueue.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/CannotOpenNotice.h"
#include "widgets/ProgressHUD.h"
#include "widgets/SheetHeaderBar.h"
#include "widgets/WidgetStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImageReader>
#include <QPushButton>
#include <QShowEvent>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cstdio>

namespace {

QThreadPool& loadingQueue()
{
    // Created on the first call and kept for the life of the process, so all viewers share one
    // queue and closing a viewer does not wait for its work.
    static QThreadPool* pool = newWorkerQueue(QStringLiteral("LoadingQueue"), 2);
    return *pool;
}

const QString kDownloadFailed = QStringLiteral("Download Failed, invalid URL");

}  // namespace

DisplayLibraryItemVC::DisplayLibraryItemVC(GlobalObjects& objects, InterfaceFlags& flags, QWidget* parent)
    : QWidget(parent)
    , m_objects(objects)
    , m_flags(flags)
{
    setObjectName(QStringLiteral("DisplayLibraryItemVC"));
    auto* bar = new SheetHeaderBar(QStringLiteral("dismissBar"), QStringLiteral("dismissBtn"), tr("Close"), this);
    bar->row()->addStretch();
    m_dismissBtn = bar->button();

    m_customView = new QWidget(this);
    m_customView->setObjectName(QStringLiteral("customView"));
    m_displayImageView = new FittedImageView(m_customView);
    m_displayImageView->setObjectName(QStringLiteral("displayImageView"));
    auto* inner = new QVBoxLayout(m_customView);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->addWidget(m_displayImageView);
    m_cannotOpen = new CannotOpenNotice(m_customView);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_customView, 1);

    connect(m_dismissBtn, &QPushButton::clicked, this, &DisplayLibraryItemVC::dismissDisplayLibraryItem);
    // Comes last because the overlay is attached to m_customView, which must exist by then.
    viewDidLoad();
}

DisplayLibraryItemVC::~DisplayLibraryItemVC() = default;

DataProvider& DisplayLibraryItemVC::dataProvider()
{
    // Created on first use, so viewing a local image sets up no provider.
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

void DisplayLibraryItemVC::viewDidLoad()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("DisplayLibraryItemVC { background: white; }"));
    m_progressHUD = ProgressHUD::showHUDAddedTo(m_customView, true);
    m_progressHUD->setLabelText(LibraryTexts::localized("Downloading..."));
}

void DisplayLibraryItemVC::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // only a show made by the program starts a load.
    if (!event->spontaneous())
        viewWillAppear();
}

void DisplayLibraryItemVC::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The same filter as in showEvent(), so a hide by the window system does not count as closing.
    if (!event->spontaneous())
        viewWillDisappear();
}

void DisplayLibraryItemVC::viewWillAppear()
{
    if (m_flags.isWindowMiniaturized)
        return;
    if (displayItemFrom == LibraryTexts::kGoogleDrive) {
        displayGoogleDriveImage();
        return;
    }
    if (displayItemFrom == LibraryTexts::kOneDrive)
        return;
    for (const QVariant& item : displayItemDataSource) {
        m_shownName = QFileInfo(item.toUrl().toLocalFile()).fileName();
        // An entry that is not a local file URL ends the whole method, so the entries after it are
        // not loaded either.
        if (item.typeId() != QMetaType::QUrl || !item.toUrl().isLocalFile() || !m_displayImageView)
            return;
        loadThumbnailForLocalDriveImage(m_displayImageView, item.toUrl());
    }
}

// Decodes the file on the worker queue and updates the widgets on the main thread. The Drive route
// calls it too, once its download is on disk.
void DisplayLibraryItemVC::loadThumbnailForLocalDriveImage(FittedImageView* imageView, const QUrl& url)
{
    QPointer<FittedImageView> view(imageView);
    if (view)
        view->startLoading();
    const QString path = url.toLocalFile();
    // Decoding may outlast the viewer, so the worker holds guarded pointers and the path by value,
    // and touches no widget itself.
    QPointer<DisplayLibraryItemVC> self(this);
    (void)QtConcurrent::run(&loadingQueue(), [self, view, path] {
        QImageReader reader(path);
        // Applies the orientation stored in the file; without it, photos taken with a turned
        // camera would appear sideways.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // An empty error string stands for success in the code below, so it is read only when the
        // image is null.
        const QString error = image.isNull() ? reader.errorString() : QString();
        onMain([self, view, image, error] {
            if (!self)
                return;
            if (error.isEmpty() && view) {
                view->setImage(image);
            } else if (!error.isEmpty()) {
                std::printf("ERROR: loadThumbnailForLocalDriveImage with %s\n", qPrintable(error));
                std::fflush(stdout);
                self->m_cannotOpen->showFor(self->m_shownName);
            }
            // Reached after success and failure alike, so the loading state started above does not
            // stay on.
            if (view)
                view->stopLoading();
            self->hideOverlay();
        });
    });
}

void DisplayLibraryItemVC::displayGoogleDriveImage()
{
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    // The overlay is told to go after this delay even if the download is still running; the image
    // view's own loading state covers the rest.
    if (m_progressHUD)
        m_progressHUD->hideAnimatedAfterDelay(true, kDownloadOverlaySeconds);
    QString fileID;
    QString name;
    for (const QVariant& item : displayItemDataSource) {
        // One entry that is not a map abandons the download, even if an earlier entry was usable.
        if (item.typeId() != QMetaType::QVariantMap)
            return;
        const QVariantMap entry = item.toMap();
        const QVariant id = entry.value(QStringLiteral("fileID"));
        const QVariant text = entry.value(QStringLiteral("name"));
        // Values of another type count as missing, and each turn overwrites the last: with two
        // entries, the second one's ID and name are used.
        fileID = id.typeId() == QMetaType::QString ? id.toString() : QString();
        name = text.typeId() == QMetaType::QString ? text.toString() : QString();
    }
    m_shownName = name;
    // Also catches an empty data source, where the loop never ran and both strings are still
    // empty.
    if (fileID.isEmpty() || name.isEmpty()) {
        onMain(this, [this] {
            if (m_progressHUD)
                m_progressHUD->setLabelText(kDownloadFailed);
            hideOverlay();
        });
        return;
    }
    if (m_displayImageView)
        m_displayImageView->startLoading();
    // The provider signs in first when no Drive authorization is held; the file lands in the library root folder
    // under a safe file name, never outside it, and never over a file already there.
    QPointer<DisplayLibraryItemVC> self(this);
    // The download may finish after the viewer is gone, so the callback holds a guarded pointer
    // and does nothing in that case.
    const auto downloaded = [self](const QUrl& file, bool written) {
        if (!self)
            return;
        if (!written || !file.isLocalFile()) {
            if (self->m_progressHUD)
                self->m_progressHUD->setLabelText(kDownloadFailed);
            self->m_cannotOpen->showMessage(
                tr("\u201c%1\u201d could not be fetched from Google Drive.").arg(self->m_shownName));
            if (self->m_displayImageView)
                self->m_displayImageView->stopLoading();
            self->hideOverlay();
            return;
        }
        // On success the loading state and the overlay are left for the decoding step to end.
        self->loadThumbnailForLocalDriveImage(self->m_displayImageView, file);
    };
    dataProvider().downloadImageFromGoogleDrive(fileID, name, m_objects.qorxFolderPath, downloaded);
}

void DisplayLibraryItemVC::hideOverlay()
{
    if (m_progressHUD)
        m_progressHUD->hideAnimated(true);
}

void DisplayLibraryItemVC::viewWillDisappear()
{
    // A hide while the window is miniaturized leaves the flag unset, so the real close later still
    // clears the list. After that one time, further hides leave the list alone, whatever it holds
    // by then.
    if (m_flags.isWindowMiniaturized || m_disappeared)
        return;
    m_disappeared = true;
    hideOverlay();
    m_objects.filesFolderDataSource.clear();
}

void DisplayLibraryItemVC::dismissDisplayLibraryItem()
{
    // Closing hides the widget, which brings a non-spontaneous hide event and so runs
    // viewWillDisappear(); no separate cleanup is needed here.
    close();
}
