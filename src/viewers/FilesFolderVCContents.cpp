// What the folder view shows: the local folder listed on the library's listing queue or the Drive folder through
// the data provider, the entries the library shows in the stored order, and the user's favourites.
#include "FilesFolderVC.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/Singleton.h"
#include "files/DriveAccess.h"
#include "library/LibraryEntries.h"
#include "library/LibraryQueues.h"
#include "library/LibrarySort.h"
#include "store/FilesManagedObject.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"

#include <QLabel>
#include <QPointer>
#include <QThreadPool>

namespace {
// Binds the library's filter to the session's picture and movie extension lists. Drive records and
// favourites pass through here; local listings call the dated filter on the worker with copies of
// the same lists.
QVariantList foldersAndMedia(const GlobalObjects& shared, const QVariantList& entries)
{
    return LibraryEntries::filterFoldersAndMedia(entries, shared.imageFormates, shared.videoFormates);
}

// Builds log text: entries displayed as a.png and Trips give "[a.png, Trips]", and an empty list
// gives "[]".
QString describe(const QVariantList& entries)
{
    QStringList parts;
    for (const QVariant& entry : entries)
        parts << LibraryEntries::displayName(entry);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString lastPathComponent(const QUrl& url)
{
    return LibraryEntries::displayName(QVariant(url));
}
}

void FilesFolderVC::loadFolderContents()
{
    const QString drive = viewDrive();
    if (drive == LibraryTexts::kOneDrive) {
        // A drive with no content: the grid shows the empty-folder notice.
        nestedFolderDataSource.clear();
        reloadGrid();
        return;
    }
    if (isPicker()) {
        if (drive == LibraryTexts::kGoogleDrive)
            loadDriveFolderForPicker();
        else
            loadLocalRootForPicker();
        return;
    }
    if (drive == LibraryTexts::kGoogleDrive) {
        // With an empty path, or a last element that is not a map, nothing is requested and the
        // grid keeps what it shows.
        if (!googleDriveFolderPath.isEmpty() && googleDriveFolderPath.last().typeId() == QMetaType::QVariantMap)
            googleDriveFilesFolders(googleDriveFolderPath.last().toMap());
        return;
    }
    loadLocalRootForPicker();
}

// The picker's root and an embedded view's folder are shown the same way.
void FilesFolderVC::loadLocalRootForPicker()
{
    if (!localDriveFolderPath)
        return;
    m_headerTitle->setText(lastPathComponent(*localDriveFolderPath));
    setUpBottomBar();
    // Read before the listing, because configureLocalCell compares paths with this list when the
    // reloaded grid builds its cells.
    refreshFavourites();
    localDriveFolders(*localDriveFolderPath);
}

// Works in three steps: the main thread resets the view and copies the settings, a worker lists,
// filters and sorts, and the main thread takes the result if its generation is still current.
void FilesFolderVC::localDriveFolders(const QUrl& urlPath)
{
    onMain(this, [this, urlPath] {
        // Paired with the endLoad() that closes the answer, which runs for outdated answers as
        // well; without it isLoading() would stay true.
        beginLoad();
        const bool picker = isPicker();
        nestedFolderDataSource.clear();
        // An embedded view moves to the folder at once. The picker keeps its old path until the
        // answer shows that the folder had entries.
        if (!picker) {
            clearUploadSelection();
            localDriveFolderPath = urlPath;
            m_headerTitle->setText(lastPathComponent(urlPath));
            setUpBottomBar();
        }
        // The folder is listed, filtered and put in the stored order off the main thread; an answer for a folder
        // the view has left since is dropped.
        const quint64 generation = ++m_listingGeneration;
        // Copied here so that the worker touches neither the view nor the shared session while it
        // runs; the lambda captures these locals by value.
        const int tag = Utilize::shared().librarySortMethod();
        const QString drive = viewDrive();
        const QStringList images = m_objects.imageFormates;
        const QStringList videos = m_objects.videoFormates;
        QPointer<FilesFolderVC> self(this);
        LibraryQueues::pool(QStringLiteral("LocalDriveAccess")).start([=] {
            // The date order uses the times read while listing; the name order needs none.
            Utilize::DatedListing listing;
            if (tag == LibrarySort::kDateAddedTag) {
                listing = DriveAccess::shared().fetchDatedLocalFolderContents(urlPath);
            } else {
                for (const QUrl& url : DriveAccess::shared().fetchLocalFolderContents(urlPath))
                    listing.items.append(url);
            }
            const Utilize::DatedListing kept = LibraryEntries::filterFoldersAndMedia(listing, images, videos);
            QVariantList shown;
            if (!kept.items.isEmpty())
                shown = LibrarySort::sorted(kept, tag, drive);
            // Judged before filtering: for a folder holding nothing but files the filter drops,
            // listed is true and shown is empty, so the picker still moves into it.
            const bool listed = !listing.items.isEmpty();
            onMain([self, generation, urlPath, picker, listed, shown] {
                if (!self)
                    return;
                // Example: opening A makes the generation 1 and opening B makes it 2. If A answers
                // last, its 1 no longer matches and B's entries stay.
                if (generation == self->m_listingGeneration) {
                    VLOG_INFO(QStringLiteral("localDriveDaaSource.count  :- ") + describe(shown));
                    self->nestedFolderDataSource = shown;
                    if (picker && listed)
                        self->localDriveFolderPath = urlPath;
                    self->reloadGrid();
                    self->m_filesFolderCollectionView->update();
                }
                self->endLoad();
            });
        });
    });
}

// Serves both the first picker view, whose folderDataSource is empty and which lists "root", and
// the views stacked by openGoogleDriveFolder, which sets folderDataSource to the clicked record.
void FilesFolderVC::loadDriveFolderForPicker()
{
    onMain(this, [this] {
        m_headerTitle->setText(LibraryTexts::localized("Google Drive"));
        if (folderDataSource.isEmpty()) {
            m_headerTitle->setText(LibraryTexts::localized("root"));
            fetchDriveFolder(QStringLiteral("root"));
            return;
        }
        m_headerTitle->setText(LibraryEntries::cloudText(folderDataSource, QStringLiteral("name")));
        fetchDriveFolder(LibraryEntries::cloudText(folderDataSource, QStringLiteral("fileID")));
    });
}

void FilesFolderVC::googleDriveFilesFolders(const QVariantMap& fileAndfolderDataSource)
{
    VLOG_INFO(QStringLiteral("fileAndfolderDataSource ") + CloudItemRecord::logSummary(fileAndfolderDataSource));
    onMain(this, [this, fileAndfolderDataSource] {
        // The old entries go before the request, so they cannot be clicked under the new title
        // while Drive is answering.
        nestedFolderDataSource.clear();
        reloadGrid();
        m_headerTitle->setText(LibraryEntries::cloudText(fileAndfolderDataSource, QStringLiteral("name")));
        fetchDriveFolder(LibraryEntries::cloudText(fileAndfolderDataSource, QStringLiteral("fileID")));
    });
}

// The answer arrives in two steps: getGoogleDriveFiles receives the file list and asks the
// provider for the names, then getGoogleDriveFileNames fills the grid.
void FilesFolderVC::fetchDriveFolder(const QString& identifier)
{
    // From here on the folder shown before has nothing more to say: its late answer would show under this title.
    m_driveListing.drop();
    onMain(this, [this, identifier] {
        // The matching endLoad() is the callback given to m_driveListing, so the handlers must end
        // the request with finish() rather than lower the count themselves.
        beginLoad();
        // The probe only warns; the listing goes out either way and fails in the client.
        Utilize::shared().checkNetworkStatusForGoogleDrive(this);
        // Signs in first when needed; a sign-in that does not succeed ends the request without an answer.
        m_driveListing.start().getSubFoldersForGoogleDrive(m_driveListing.delegate(), identifier, false, false);
    });
}

void FilesFolderVC::getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure)
{
    DataProvider* provider = m_driveListing.provider();
    // A failed request ends here without the second step. A list that is present but empty is no
    // failure and goes on to the provider.
    if (isFailure || !files || !provider) {
        reloadGrid();
        m_driveListing.finish();
        return;
    }
    // Keeps the raw file objects for the image viewer, which gets them through the shared session;
    // the grid is filled from the records of the second step. The request stays open until those
    // arrive.
    googleDriveDataSource.clear();
    for (const QJsonValue& file : *files)
        googleDriveDataSource.append(file.toObject().toVariantMap());
    provider->getFileNamesForGoogleDrive(m_driveListing.delegate(), files);
}

void FilesFolderVC::getGoogleDriveFileNames(const QVariantList& records)
{
    nestedFolderDataSource.clear();
    if (records.isEmpty()) {
        reloadGrid();
        m_driveListing.finish();
        return;
    }
    QVariantList shown = foldersAndMedia(m_objects, records);
    if (isPicker())
        shown = filterForSplitScreen(shown);
    nestedFolderDataSource = shown;
    sortByStoredOrder();
    m_driveListing.finish();
}

void FilesFolderVC::refreshFavourites(std::function<void()> completion)
{
    filesFoldersFavourites.clear();
    const QList<Files> rows = FilesManagedObject::shared().fetchFiles(Utilize::shared().recordEmail(), false,
                                                                      FilesManagedObject::kNotRequired, false, true);
    QVariantList identifiers;
    for (const Files& row : rows)
        identifiers.append(row.identifier);
    if (!identifiers.isEmpty()) {
        identifiers = foldersAndMedia(m_objects, identifiers);
        if (isPicker())
            identifiers = filterForSplitScreen(identifiers);
    }
    filesFoldersFavourites = identifiers;
    // Runs once the new list is in place. The test is needed because the default argument is an
    // empty function, and calling one throws.
    if (completion)
        completion();
}

// The view's drive, not the entry, picks the rule: a URL is dropped on Google Drive, and a Drive
// record is dropped on the local drive.
QVariantList FilesFolderVC::filterForSplitScreen(const QVariantList& entries) const
{
    const QString drive = viewDrive();
    if (drive == LibraryTexts::kOneDrive)
        return {};
    const auto& shared = m_objects;
    const auto picture = [&shared](const QString& dotted) {
        return shared.imageFormates.contains(dotted) || shared.videoFormates.contains(dotted);
    };
    QVariantList kept;
    for (const QVariant& entry : entries) {
        if (drive == LibraryTexts::kGoogleDrive) {
            if (!LibraryEntries::isCloudEntry(entry))
                continue;
            const QVariant extension = entry.toMap().value(QStringLiteral("fileExtension"));
            // A record passes without an extension field, with the marker kindOf reads as a
            // folder, or with a picture or movie extension.
            if (!extension.isValid() || extension.toString() == QLatin1String("NOT-PRESENT")
                || picture(extension.toString()))
                kept.append(entry);
            continue;
        }
        if (entry.typeId() != QMetaType::QUrl)
            continue;
        const QString dotted = LibraryEntries::dottedExtension(entry.toUrl());
        // Example: "Trips" has no extension and passes as a folder, while "notes.txt" passes only
        // if ".txt" is in one of the two format lists.
        if (dotted.isEmpty() || picture(dotted))
            kept.append(entry);
    }
    return kept;
}

// A stored tag other than the date one falls back to the name order.
void FilesFolderVC::sortByStoredOrder()
{
    if (Utilize::shared().librarySortMethod() == LibrarySort::kDateAddedTag)
        sortCollectionViewContentsOnDateAdded();
    else
        sortCollectionViewContentsOnAlphabetic();
}

void FilesFolderVC::sortCollectionViewContentsOnAlphabetic()
{
    nestedFolderDataSource = LibrarySort::sorted(nestedFolderDataSource, LibrarySort::kAlphabeticTag, viewDrive());
    onMain(this, [this] { reloadGrid(); });
}

// Sorts the bare list, without the modification of times that localDriveFolders gets from its
// dated listing. The list is replaced before the reload, since the grid reads its count and
// entries from it.
void FilesFolderVC::sortCollectionViewContentsOnDateAdded()
{
    nestedFolderDataSource = LibrarySort::sorted(nestedFolderDataSource, LibrarySort::kDateAddedTag, viewDrive());
    onMain(this, [this] { reloadGrid(); });
}
