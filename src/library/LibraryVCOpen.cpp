// The Library tab's entries in the viewers: a double click opens a folder in a folder view over the grid, a picture
// or a PDF document in its viewer; the play button plays a local movie, and a Drive movie or PDF document shows as
// its web page.
#include "LibraryVC.h"

#include "LibraryEntries.h"
#include "LibraryPages.h"

#include "core/MainThread.h"
#include "core/Singleton.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "player/PlayerVC.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/Coordinator.h"

namespace {
// "My Drive" and any unknown text are the local drive.
enum class OpenDrive { local, google, none };
// The stored text is compared whole, so only an exact Google Drive or One Drive text leaves the
// local case; an empty selection counts as local too.
OpenDrive openDrive(const GlobalObjects& shared)
{
    const QString drive = shared.userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive)
        return OpenDrive::google;
    return drive == LibraryTexts::kOneDrive ? OpenDrive::none : OpenDrive::local;
}
}

// Starts a movie from its play button. The kind of the section decides first, then the type of the
// entry: a Drive record goes on to googleDrivePlayer, while a local entry must be a QUrl to reach
// the player.
void LibraryVC::playVideo(int, int indexPathSection, const QVariant& entry)
{
    const OpenDrive drive = openDrive(m_objects);
    // The range tests come before the read of headerSection, because the index belongs to the cell
    // and the list of sections can have changed since the cell was made. Folders have nothing to
    // play.
    if (drive == OpenDrive::none || indexPathSection < 0 || indexPathSection >= headerSection.size()
        || headerSection[indexPathSection] == SectionHeader::folders)
        return;
    if (drive == OpenDrive::google) {
        googleDrivePlayer(entry);
        return;
    }
    if (entry.typeId() != QMetaType::QUrl)
        return;
    Utilize::shared().quickAccessDataBase(entry.toUrl().toLocalFile());
    Coordinator::shared().presentPlayerVC<PlayerVC>(this, entry.toUrl());
}

// Opens the web page of a Drive record, for movies from playVideo and for PDF documents from
// didSelectedItem. It does nothing unless the entry is a cloud record, its weblink is a string and
// m_pages still exists.
void LibraryVC::googleDrivePlayer(const QVariant& dictObj)
{
    const QVariant link = dictObj.toMap().value(QStringLiteral("weblink"));
    if (!LibraryEntries::isCloudEntry(dictObj) || link.typeId() != QMetaType::QString || !m_pages)
        return;
    VLOG_INFO(QStringLiteral("weburl link ") + link.toString());
    // The close callback runs when the page goes away, which can be after this tab is destroyed,
    // so it holds a QPointer and not a bare this.
    QPointer<LibraryVC> self(this);
    m_pages->presentWebPage(this, link.toString(), [self] {
        if (self)
            self->webViewDidClose();
    });
}

// Opens the double-clicked entry by drive, then by section kind, then by extension. Clicks that
// come from another grid are ignored, since the section index is only meaningful for
// m_libraryCollectionView.
void LibraryVC::didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath,
                                const QVariant& entry)
{
    if (collectionView != m_libraryCollectionView)
        return;
    // A section outside headerSection is treated as files instead of being read: with three
    // sections, index 3 gives SectionHeader::files.
    const bool inSections = indexPath.section >= 0 && indexPath.section < headerSection.size();
    const SectionHeader kind = inSections ? headerSection[indexPath.section] : SectionHeader::files;
    const GlobalObjects& shared = m_objects;
    const QString drive = shared.userSelectedDrive;
    switch (openDrive(m_objects)) {
    case OpenDrive::google: {
        VLOG_DEBUG(QStringLiteral("G-Drive"));
        if (!LibraryEntries::isCloudEntry(entry))
            break;
        const QString extension = LibraryEntries::cloudText(entry, QStringLiteral("fileExtension"));
        // The video test precedes the folder test, so an entry with a video extension never opens
        // from a double click on Drive. Extensions here carry their dot, as the comparison with
        // ".pdf" shows.
        if (shared.videoFormates.contains(extension))
            VLOG_DEBUG(QStringLiteral("VIDOE YOU HAVE TO CKICK PLAY BUTTON"));
        else if (kind == SectionHeader::folders)
            openFolderView(entry);
        else if (shared.imageFormates.contains(extension))
            Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, drive, {entry});
        else if (extension == QLatin1String(".pdf"))
            googleDrivePlayer(entry);
        break;
    }
    case OpenDrive::local: {
        VLOG_DEBUG(QStringLiteral("My-Drive"));
        if (entry.typeId() != QMetaType::QUrl)
            break;
        const QUrl url = entry.toUrl();
        if (kind == SectionHeader::folders) {
            openFolderView(entry);
            break;
        }
        // Only a double click in the Files section is recorded here; one in Quick access opens the
        // entry without another record. The call sits above the extension tests, so a movie is
        // recorded even though it does not open.
        if (kind == SectionHeader::files)
            Utilize::shared().quickAccessDataBase(url.toLocalFile());
        const QString extension = LibraryEntries::dottedExtension(url);
        // Movies play only through the play button.
        if (shared.videoFormates.contains(extension))
            break;
        if (shared.imageFormates.contains(extension))
            Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, drive, {entry});
        else if (extension == QLatin1String(".pdf"))
            Coordinator::shared().presentFileViewerController<FileViewerController>(this, url);
        break;
    }
    case OpenDrive::none:
        break;
    }
    VLOG_INFO(QStringLiteral("isSplitScreenItemSelected %1 %2").arg(indexPath.section).arg(indexPath.item));
}

// Shows a folder in a view laid over the grid. The sync view is hidden meanwhile, and
// getSelectedCollectionView, run by the second callback, shows it again and reopens the page that
// was on screen.
void LibraryVC::openFolderView(const QVariant& folder)
{
    onMain(this, [this, folder] {
        if (!m_pages)
            return;
        isFolderClicked = true;
        m_syncView->hide();
        QPointer<LibraryVC> self(this);
        m_pages->openFolder(
            m_collectionView, folder,
            [self](QWidget* view) {
                // The callback takes ownership of the view. When the tab is already gone nobody
                // else would free it, so it is deleted on the spot.
                if (!self) {
                    delete view;
                    return;
                }
                // Opening a folder while another folder view is held replaces that view;
                // deleteLater lets it finish the event it may still be handling.
                if (self->filesFolderVC)
                    self->filesFolderVC->deleteLater();
                self->filesFolderVC = view;
            },
            [self] {
                if (self)
                    self->getSelectedCollectionView();
            });
    });
}

// Makes the library grid the selected one again and shows it. webViewDidClose shares this step, so
// both kinds of viewer leave the tab in the same state.
void LibraryVC::playerViewDidClose()
{
    m_objects.selectedCollectionView = m_libraryCollectionView;
    m_libraryCollectionView->show();
}

void LibraryVC::webViewDidClose()
{
    playerViewDidClose();
}
