// The Library tab's files in the viewers: a double click opens a picture or a PDF document, the play button plays a
// local movie. Folders and the Drive's web links open through the folder view and the web viewer.
#include "LibraryVC.h"

#include "LibraryEntries.h"

#include "core/Singleton.h"
#include "fileviewer/DisplayLibraryItemVC.h"
#include "fileviewer/FileViewerController.h"
#include "player/PlayerVC.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/Coordinator.h"

void LibraryVC::playVideo(int indexPathItem, int indexPathSection)
{
    const QString drive = GlobalObjects::shared().userSelectedDrive;
    if (drive == LibraryTexts::kGoogleDrive || drive == LibraryTexts::kOneDrive)
        return;
    if (indexPathSection >= 0 && indexPathSection < headerSection.size() &&
        headerSection[indexPathSection] == SectionHeader::folders)
        return;
    const QVariant entry = entryAt(m_libraryCollectionView, indexPathItem, indexPathSection);
    if (entry.typeId() != QMetaType::QUrl)
        return;
    Utilize::shared().quickAccessDataBase(entry.toUrl().toLocalFile());
    Coordinator::shared().presentPlayerVC<PlayerVC>(this, entry.toUrl());
}

void LibraryVC::didSelectedItem(LibraryCollectionView* collectionView, const IndexPath& indexPath)
{
    const QString drive = GlobalObjects::shared().userSelectedDrive;
    const bool inSections = collectionView == m_libraryCollectionView && indexPath.section >= 0 &&
        indexPath.section < headerSection.size();
    const SectionHeader kind = inSections ? headerSection[indexPath.section] : SectionHeader::files;
    const QVariant entry = entryAt(collectionView, indexPath.item, indexPath.section);
    const GlobalObjects& shared = GlobalObjects::shared();
    if (drive == LibraryTexts::kGoogleDrive) {
        VLOG_DEBUG(QStringLiteral("G-Drive"));
        const QString extension = LibraryEntries::cloudText(entry, QStringLiteral("fileExtension"));
        if (shared.videoFormates.contains(extension))
            VLOG_DEBUG(QStringLiteral("VIDOE YOU HAVE TO CKICK PLAY BUTTON"));
        else if (kind != SectionHeader::folders && LibraryEntries::isCloudEntry(entry) &&
                 shared.imageFormates.contains(extension))
            Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, drive, {entry});
    } else if (drive != LibraryTexts::kOneDrive && kind != SectionHeader::folders &&
               entry.typeId() == QMetaType::QUrl) {
        VLOG_DEBUG(QStringLiteral("My-Drive"));
        const QUrl url = entry.toUrl();
        if (kind == SectionHeader::files)
            Utilize::shared().quickAccessDataBase(url.toLocalFile());
        const QString extension = LibraryEntries::dottedExtension(url);
        // Movies play only through the play button.
        const bool movie = shared.videoFormates.contains(extension);
        if (!movie && shared.imageFormates.contains(extension))
            Coordinator::shared().presentDisplayLibraryItemVC<DisplayLibraryItemVC>(this, drive, {entry});
        else if (!movie && extension == QLatin1String(".pdf"))
            Coordinator::shared().presentFileViewerController<FileViewerController>(this, url);
    }
    VLOG_INFO(QStringLiteral("isSplitScreenItemSelected %1 %2").arg(indexPath.section).arg(indexPath.item));
}

void LibraryVC::playerViewDidClose()
{
    GlobalObjects::shared().selectedCollectionView = m_libraryCollectionView;
    m_libraryCollectionView->show();
}
