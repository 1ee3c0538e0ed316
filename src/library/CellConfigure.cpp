/*
 * Fills a library cell through steps queued on the main thread by onCell, which skips a step when
 * the cell has gone. cellItems resets the cell and begins a new configuration; the calls made
 * after it set the title, icon, picture and controls. A picture that takes time, whether made on
 * the loading pool or fetched for Drive, is tied to the configuration it was started under and is
 * dropped if the cell has moved on. Drive pictures are also cached by link, and cells waiting for
 * the same link share one answer.
 */
#include "CellConfigure.h"

#include "ItemImageView.h"
#include "LibraryEntries.h"
#include "LibraryImages.h"
#include "LibraryItem.h"
#include "LibraryQueues.h"
#include "LocalImageCache.h"

#include "core/MainThread.h"
#include "core/Singleton.h"
#include "files/DriveAccess.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/WidgetStyle.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>

#include <cstdio>

namespace {
constexpr int kStarSide = 22;
constexpr int kKindIconSide = 64;
// The folder icon stands a little larger than the other kind icons.
constexpr int kFolderIconSide = 77;
// In milliseconds, so 30 seconds: once a link's request is older than this, the next cell asking
// for the link starts a new one.
constexpr qint64 kThumbnailPatienceMs = 30000;
const QColor kPickerHighlight = QColor::fromRgbF(0.0f, 0.83f, 0.65f);

// Runs fn on the main thread later, while the cell lives.
void onCell(LibraryItem* cell, std::function<void(LibraryItem*)> fn)
{
    if (!cell)
        return;
    // The cell can be deleted between queuing and running, so the guard is tested when the step
    // runs; a step whose cell has gone is skipped without notice to the caller.
    QPointer<LibraryItem> guard(cell);
    onMain(cell, [guard, fn = std::move(fn)] {
        if (guard)
            fn(guard.data());
    });
}

void setTooltips(LibraryItem* cell, const QString& text)
{
    const QString tip = WidgetStyle::plainToolTip(text);
    cell->cellView()->setToolTip(tip);
    cell->syncDriveSelectionView()->setToolTip(tip);
}

// The upload-selection badge and its button.
void showSyncGroup(LibraryItem* c, bool shown)
{
    c->syncDriveImageView()->setVisible(shown);
    c->syncDriveSelectionBtn()->setEnabled(shown);
    c->syncDriveSelectionBtn()->setVisible(shown);
    c->syncDriveSelectionView()->setVisible(shown);
}

// Every per-item action; the play button stays visible either way.
void showActionGroup(LibraryItem* c, bool shown)
{
    c->favoriteBtn()->setVisible(shown);
    c->favoriteBtn()->setEnabled(shown);
    c->playBtn()->setEnabled(shown);
    c->editBtn()->setVisible(shown);
    c->editBtn()->setEnabled(shown);
    showSyncGroup(c, shown);
}

// Goes through a QPixmap, which belongs to the GUI thread, so it is called from queued steps and
// not from the loading pool.
QImage kindIcon(const QString& imageName)
{
    return LibraryImages::pixmap(imageName, kKindIconSide).toImage();
}
}

void CellConfigure::setThumbnailFetch(ThumbnailFetch fetch)
{
    m_thumbnailFetch = std::move(fetch);
    m_driveThumbnails.clear();
    // Receivers still waiting for a picture are discarded here without an answer; their cells keep
    // whatever icon they show.
    m_thumbnailsInFlight.clear();
}

CellConfigure& CellConfigure::shared()
{
    // Lives until the program exits, which is why queued steps and fetch answers can capture a
    // plain this.
    static CellConfigure configure;
    return configure;
}

// Run this before the calls that fill the cell. It empties the picture, title and tooltips and
// puts the selection flags back to false, so nothing of the previous entry shows through when a
// cell is reused.
void CellConfigure::cellItems(LibraryItem* cell, const IndexPath& indexPath)
{
    onCell(cell, [indexPath](LibraryItem* c) {
        // A new configuration: pictures still on their way for the old entry are dropped.
        c->beginConfiguration();
        LibraryItem::setNamedImage(c->favoriteImageView(), QStringLiteral("icon fave"), kStarSide);
        c->markUnselected();
        c->isFavoriteClicked = false;
        c->isItemSelected = false;
        c->isSplitScreenItemSelected = false;
        c->playBtn()->setEnabled(false);
        c->playBtn()->hide();
        c->libraryItemImageView()->clear();
        c->libraryItemImageView()->stopLoading();
        c->setTitleLeading(12);
        c->libraryItemLabel()->clear();
        setTooltips(c, QString());
        c->favoriteBtn()->setProperty("tag", indexPath.item);
        c->syncDriveSelectionBtn()->setProperty("tag", indexPath.item);
        c->syncDriveSelectionBtn()->setEnabled(false);
        c->syncDriveImageView()->hide();
        c->cellSelectionBtn()->setEnabled(false);
        c->cellSelectionBtn()->hide();
        c->setClickGestureEnabled(true);
        VLOG_INFO(QStringLiteral("CELL IDENTIFIER") + c->objects().userSelectedDrive);
        // Queued from inside the first step, so when displayFiles is called right after cellItems
        // on the main thread, this runs behind the steps displayFiles queued itself. Its choice of
        // sync controls therefore overrules showSyncControls: on Google Drive, or in split screen,
        // they end up hidden.
        onCell(c, [](LibraryItem* d) {
            const auto& shared = d->objects();
            if (shared.userSelectedDrive == LibraryTexts::kGoogleDrive) {
                d->syncDriveSelectionBtn()->hide();
                d->syncDriveSelectionBtn()->setEnabled(false);
                d->syncDriveImageView()->setEnabled(false);
                d->syncDriveImageView()->hide();
                d->syncDriveSelectionView()->hide();
                d->favoriteBtn()->setEnabled(false);
                return;
            }
            // On a local drive the star and the upload controls appear together, except in split
            // screen, where items are picked and not edited.
            const bool show = !shared.isFromSplitScreen;
            for (QWidget* control : {static_cast<QWidget*>(d->syncDriveSelectionBtn()),
                                     static_cast<QWidget*>(d->syncDriveImageView()),
                                     static_cast<QWidget*>(d->favoriteBtn()),
                                     static_cast<QWidget*>(d->favoriteImageView())}) {
                control->setVisible(show);
                control->setEnabled(show);
            }
            d->syncDriveSelectionView()->setVisible(show);
        });
    });
}

void CellConfigure::displayFiles(LibraryItem* cell, const QVariant& names, const QString& pathExtention)
{
    // Checked here as well as in onCell, because the cell's shared state is read directly further
    // down.
    if (!cell)
        return;
    const QString extension = LibraryEntries::dottedExtension(QUrl::fromLocalFile(pathExtention));
    VLOG_INFO(QStringLiteral("videoString ") + extension);
    // Only a QUrl naming a local file starts a picture load and sets the title. With any other
    // value the play button, the PDF icon and the controls are still set, but the label stays as
    // cellItems left it.
    const bool isFileURL = names.typeId() == QMetaType::QUrl && names.toUrl().isLocalFile();
    onCell(cell, [this, names, extension, isFileURL](LibraryItem* c) {
        const bool isVideo = c->objects().videoFormates.contains(extension);
        if (isVideo) {
            if (isFileURL)
                loadVideoThumbnail(c, names.toUrl());
            c->playBtn()->setEnabled(true);
            c->playBtn()->show();
        } else {
            // Every other entry is tried as a picture.
            if (isFileURL)
                loadImageThumbnail(c, names.toUrl());
            c->playBtn()->setEnabled(false);
            c->playBtn()->hide();
        }
        // A PDF has also gone through the picture attempt above. A failed load sets no image, so
        // the icon queued here is what remains.
        if (extension == QLatin1String(".pdf"))
            setPdfIcon(c);
        if (isFileURL) {
            const QString name = LibraryEntries::displayName(names);
            c->libraryItemLabel()->setText(name);
            setTooltips(c, name);
        }
    });
    if (!cell->objects().isFromSplitScreen) {
        showSyncControls(cell);
        return;
    }
    // In split screen a click on the cell itself is switched off and the selection button takes
    // over. This step is queued after the reset in cellItems, which switches the click on and
    // hides that button; the other order would undo it.
    onCell(cell, [names](LibraryItem* c) {
        c->setClickGestureEnabled(false);
        c->cellSelectionBtn()->setEnabled(true);
        c->cellSelectionBtn()->show();
        auto& shared = c->objects();
        bool listed = false;
        {
            // Held across both the emptiness test and the lookup, so code taking the same lock
            // cannot change the list between them. It is released before the cell is restyled.
            QMutexLocker locker(&shared.splitScreenFilesLock);
            listed = !shared.splitScreenFilesDataSource.isEmpty() && Utilize::shared().isFileInSplitScreen(names);
        }
        c->isSplitScreenItemSelected = listed;
        if (listed)
            c->markSelected();
        else
            c->markUnselected();
    });
}

namespace {
// Runs produce on the loading queue and hands its result to apply on the main thread, unless the cell was reused for
// another item meanwhile; the cell shows its spinner and hides its play button until then.
template <typename Result>
void loadIntoCell(LibraryItem* cell, std::function<Result()> produce,
                  std::function<void(LibraryItem*, const Result&)> apply)
{
    if (!cell)
        return;
    // The cell is touched directly here and not through onCell, so loads must be started on the
    // main thread.
    cell->libraryItemImageView()->startLoading();
    cell->setPlayBtnAlpha(0);
    // Taken before the work starts. If this reads 7 and the cell reports 8 when the result
    // arrives, the result belongs to an earlier entry and is thrown away.
    const quint64 configuration = cell->configuration();
    QPointer<LibraryItem> guard(cell);
    LibraryQueues::pool(QStringLiteral("LoadingQueue"))
        .start([guard, configuration, produce = std::move(produce), apply = std::move(apply)] {
            // Runs on a pool thread, so produce must not touch the cell or any other widget; the
            // guard is only carried along and is first looked at back on the main thread.
            Result result = produce();
            onMain([guard, configuration, result = std::move(result), apply] {
                // A stale result leaves the spinner alone too: by now it may be turning for the
                // newer entry.
                if (!guard || guard->configuration() != configuration)
                    return;
                apply(guard, result);
                guard->libraryItemImageView()->stopLoading();
                guard->setPlayBtnAlpha(1.0);
            });
        });
}
}

void CellConfigure::loadImageThumbnail(LibraryItem* cell, const QUrl& url)
{
    loadIntoCell<LocalImageCache::Result>(
        cell, [url] { return LocalImageCache::shared().load(url); },
        [](LibraryItem* item, const LocalImageCache::Result& result) {
            // An empty error text means success. On failure the cell keeps the picture or icon it
            // has, and the reason is printed.
            if (result.error.isEmpty()) {
                item->libraryItemImageView()->setImage(result.image);
            } else {
                std::printf("ERROR: loadThumbnailForLocalDriveImage with %s\n", qUtf8Printable(result.error));
                // Flushed at once, as stdout may be buffered when it is not a terminal.
                std::fflush(stdout);
            }
        });
}

void CellConfigure::loadVideoThumbnail(LibraryItem* cell, const QUrl& url)
{
    loadIntoCell<QImage>(
        cell, [url] { return DriveAccess::shared().getThumbnailForVideo(url); },
        [](LibraryItem* item, const QImage& frame) {
            // Unlike a failed picture load, a video without a frame empties the image view.
            if (frame.isNull())
                item->libraryItemImageView()->clear();
            else
                item->libraryItemImageView()->setImage(frame);
        });
}

void CellConfigure::applyTitle(LibraryItem* cell, const QVariant& name)
{
    // A value that is not a string gives an empty title, which also clears the text of a reused
    // cell.
    QString title = name.typeId() == QMetaType::QString ? name.toString() : QString();
    const auto& shared = cell->objects();
    // While a rename is pending, the item's old name is replaced on show: with "a.txt" being
    // renamed to "b.txt", a cell handed "a.txt" displays "b.txt". The match is by name alone, and
    // an empty title is left out so that it cannot match an empty recorded name.
    if (shared.googleDriveEditNameEnable && !title.isEmpty() && title == shared.googleDriveMoveFileFolderName)
        title = shared.googleDriveEidtName;
    cell->libraryItemLabel()->setText(title);
    setTooltips(cell, title);
}

void CellConfigure::configureFolderItem(LibraryItem* cell, const QVariant& item, std::function<void()> completion)
{
    configureGoogleDriveItemTitle(cell, item);
    // Runs after the title has been set, but before the folder icon and the hiding of the sync
    // controls, since the title step queues those two only when it runs itself. With a null or
    // deleted cell the completion is not called.
    onCell(cell, [completion = std::move(completion)](LibraryItem*) {
        if (completion)
            completion();
    });
}

void CellConfigure::configureGoogleDriveItemTitle(LibraryItem* cell, const QVariant& item)
{
    onCell(cell, [this, item](LibraryItem* c) {
        applyTitle(c, item);
        setFolderIcon(c);
        hideSyncControls(c);
        c->setTitleLeading(11);
    });
}

void CellConfigure::configureGoogleDriveItem(LibraryItem* cell, const QString& fileExtension, const QVariant& thumbnail,
                                             const QVariant& name)
{
    // Both values must be strings, though the link may be empty; otherwise the cell is left
    // untouched.
    if (!cell || thumbnail.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString)
        return;
    // A Drive file without a preview yet has no link to fetch; its kind's icon stands in.
    const bool hasPreview = !thumbnail.toString().isEmpty();
    if (m_thumbnailFetch && hasPreview) {
        QPointer<LibraryItem> guard(cell);
        // The configuration is read once the reset queued before this call has run.
        onCell(cell, [this, guard, thumbnail, name](LibraryItem* c) {
            const quint64 current = c->configuration();
            // A cached picture is answered within this call, so it is already in place when the
            // next step decides about the icon. A failed fetch changes nothing in the cell.
            fetchDriveThumbnail(thumbnail.toString(), name.toString(), [guard, current](bool success, const QImage& image) {
                if (success && guard && guard->configuration() == current)
                    guard->libraryItemImageView()->setImage(image);
            });
        });
    }
    onCell(cell, [this, fileExtension, name, hasPreview](LibraryItem* c) {
        c->syncDriveSelectionView()->hide();
        c->syncDriveSelectionBtn()->hide();
        c->syncDriveImageView()->hide();
        applyTitle(c, name);
        const bool isVideo = c->objects().videoFormates.contains(fileExtension);
        c->playBtn()->setEnabled(isVideo);
        c->playBtn()->setVisible(isVideo);
        // Keeps a picture that has already been set, such as one from the cache, from being
        // covered by an icon.
        if (!c->libraryItemImageView()->image().isNull())
            return;
        // A PDF shows its icon even while a preview is on its way, and the preview replaces it on
        // arrival. Other kinds get an icon only when there is no preview link.
        if (fileExtension == QLatin1String(".pdf"))
            c->libraryItemImageView()->setIconImage(kindIcon(QStringLiteral("pdf")));
        else if (!hasPreview)
            c->libraryItemImageView()->setIconImage(
                kindIcon(isVideo ? QStringLiteral("video") : QStringLiteral("image")));
    });
}

void CellConfigure::fetchDriveThumbnail(const QString& link, const QString& name, ThumbnailDone done)
{
    if (const QImage* cached = m_driveThumbnails.object(link)) {
        done(true, *cached);
        return;
    }
    // One request per link at a time: the cells waiting for it share the answer. A request that has not been
    // answered for a while (a sign-in abandoned, a lost reply) no longer holds the others back.
    InFlight& flight = m_thumbnailsInFlight[link];
    flight.receivers.push_back(std::move(done));
    // Say one cell asks at 0 s, a second at 10 s and a third at 31 s. The second only joins the
    // list; the third finds 31000 ms past the limit, restarts the clock and fetches again. The
    // first answer to arrive serves all three, and a later one finds no receivers.
    if (flight.since.isValid() && flight.since.elapsed() < kThumbnailPatienceMs)
        return;
    flight.since.start();
    // Flight must not be used from here on: the answer takes the entry out of the hash, and it may
    // come before the fetch call returns.
    m_thumbnailFetch(link, name, [this, link](bool success, const QImage& image) {
        // The cache owns the copy and may delete it at once if it is too large, so the receivers
        // are given image itself. The cost is in KiB plus one, so a tiny picture still counts:
        // 40000 bytes cost 39 + 1 = 40 of the 65536 allowed.
        if (success && !image.isNull())
            m_driveThumbnails.insert(link, new QImage(image), static_cast<int>(image.sizeInBytes() / 1024) + 1);
        // The entry is removed before anyone is called, so a receiver that asks for the same link
        // again gets a fresh entry and does not alter the list being walked.
        const std::vector<ThumbnailDone> receivers = m_thumbnailsInFlight.take(link).receivers;
        for (const ThumbnailDone& receiver : receivers)
            receiver(success, image);
    });
}

void CellConfigure::updateFavouriteStars(LibraryItem* cell, const QString& identifier, const QVariantList& favourites)
{
    // An empty list leaves the star as it is and does not clear it.
    if (favourites.isEmpty())
        return;
    const bool starred = favourites.contains(QVariant(identifier));
    onCell(cell, [starred](LibraryItem* c) {
        LibraryItem::setNamedImage(c->favoriteImageView(),
                                   starred ? QStringLiteral("CameraFavstar") : QStringLiteral("CameraStar"), kStarSide);
        c->isFavoriteClicked = starred;
    });
}

void CellConfigure::setFavouriteStar(LibraryItem* cell, bool isFavourite)
{
    // Also hides the star view when the item is not a favourite, whereas updateFavouriteStars only
    // swaps the picture and leaves visibility alone.
    onCell(cell, [isFavourite](LibraryItem* c) {
        c->favoriteImageView()->setEnabled(isFavourite);
        c->favoriteImageView()->setVisible(isFavourite);
        LibraryItem::setNamedImage(c->favoriteImageView(),
                                   isFavourite ? QStringLiteral("CameraFavstar") : QStringLiteral("CameraStar"),
                                   kStarSide);
        c->isFavoriteClicked = isFavourite;
    });
}

void CellConfigure::setFolderIcon(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) {
        c->libraryItemImageView()->setIconImage(LibraryImages::pixmap(QStringLiteral("folder"), kFolderIconSide).toImage());
    });
}

void CellConfigure::setPdfIcon(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) { c->libraryItemImageView()->setIconImage(kindIcon(QStringLiteral("pdf"))); });
}

void CellConfigure::hideSyncControls(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) { showSyncGroup(c, false); });
}

void CellConfigure::showSyncControls(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) { showSyncGroup(c, true); });
}

// The title moves out to margins of 4 into the room the buttons leave. showActionControls does not
// move it back; the leading margin is 12 again after the next cellItems.
void CellConfigure::hideActionControls(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) {
        showActionGroup(c, false);
        c->setTitleLeading(4);
        c->setTitleTrailing(4);
    });
}

void CellConfigure::showActionControls(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) { showActionGroup(c, true); });
}

void CellConfigure::highlightSelection(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) {
        // Records the highlight on the cell as a property, so it can be read without parsing the
        // style sheet; clearSelectionHighlight resets both together.
        c->setProperty("pickerHighlight", true);
        c->cellView()->setStyleSheet(QStringLiteral("QFrame#cellView { background: white; border-radius: 5px;"
                                                    " border: 5px solid %1; }")
                                         .arg(kPickerHighlight.name()));
    });
}

void CellConfigure::clearSelectionHighlight(LibraryItem* cell)
{
    onCell(cell, [](LibraryItem* c) {
        c->setProperty("pickerHighlight", false);
        c->cellView()->setStyleSheet(QStringLiteral("QFrame#cellView { background: white; border-radius: 10px;"
                                                    " border: 1px solid transparent; }"));
    });
}
