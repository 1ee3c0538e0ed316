// Google Drive in the library: the root listing, quick access from the last week's files, and the split of the
// Drive's records into Folders and Files.
#include "LibraryVC.h"

#include "LibraryEntries.h"

#include "cloud/CloudItemRecord.h"
#include "cloud/DataProvider.h"
#include "core/MainThread.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "store/GlobalObjects.h"
#include "store/LibraryTexts.h"
#include "store/Utilize.h"
#include "widgets/LoaderView.h"

#include <QPushButton>
#include <QTimer>

namespace {
const QString kNotPresent = QStringLiteral("NOT-PRESENT");

QVariantList foldersAndMedia(const GlobalObjects& shared, const QVariantList& entries)
{
    return LibraryEntries::filterFoldersAndMedia(entries, shared.imageFormates, shared.videoFormates);
}
}

void LibraryVC::splitGoogleEntries(const GlobalObjects& objects, const QVariantList& entries, QVariantList* filesOut,
                                   QVariantList* foldersOut)
{
    filesOut->clear();
    foldersOut->clear();
    for (const QVariant& entry : entries) {
        if (!LibraryEntries::isCloudEntry(entry))
            continue;
        if (LibraryEntries::isCloudFolder(entry))
            foldersOut->append(entry);
        else
            filesOut->append(entry);
    }
    if (!filesOut->isEmpty())
        *filesOut = foldersAndMedia(objects, *filesOut);
    *foldersOut = Utilize::shared().filterFolders(*foldersOut);
}

DataProvider& LibraryVC::dataProvider()
{
    if (!m_dataProvider)
        m_dataProvider = std::make_unique<DataProvider>();
    return *m_dataProvider;
}

void LibraryVC::googleDrive()
{
    VLOG_INFO(QStringLiteral("googleDrive:-  ") + selectedDrive);
    onMain(this, [this] {
        LoaderView::shared().showLoader(this, LibraryTexts::localized("Loading..."));
        startGoogleDriveLoad();
    });
}

void LibraryVC::startGoogleDriveLoad()
{
    // Answers of a local load still on the listing queues belong to the drive shown before.
    ++m_loadGeneration;
    onMain(this, [this] {
        syncDrive = false;
        m_objects.syncDrive = false;
        selectedDrive.clear();
        loadGoogleDrive();
        highlightSectionButton(m_viewAllBtn);
        m_syncDriveView->hide();
    });
}

void LibraryVC::loadGoogleDrive()
{
    // The reachability probe only warns; the requests go out either way and fail in the client.
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    // The app folder is looked up afresh on every load.
    Preferences::shared().setValue(QStringLiteral("preferenceName"), QString());
    Preferences::shared().synchronize();
    DataProvider& provider = dataProvider();
    provider.googleDrive().setDelegate(this);
    // The provider signs in first when no authorization is held; the root listing then reaches
    // getGoogleDriveFiles(). Without the app folder no listing follows, so the load ends as a failed one instead
    // of leaving the loader up.
    provider.getFoldersForGoogleDrive(this, [this](bool found) {
        if (!found)
            getGoogleDriveFiles(std::nullopt, true);
    });
}

bool LibraryVC::showsGoogleDrive() const
{
    return m_objects.userSelectedDrive == LibraryTexts::kGoogleDrive;
}

void LibraryVC::getGoogleDriveFiles(const std::optional<QJsonArray>& rawFiles, bool isFailure)
{
    if (!showsGoogleDrive())
        return;
    auto& shared = m_objects;
    shared.googleDriveDataSource.clear();
    if (isFailure || !rawFiles) {
        // The grid keeps what it showed, covered by the mask.
        onMain(this, [this] {
            LoaderView::shared().hideLoaderAfterDelay();
            m_maskView->show();
            placeMask();
        });
        return;
    }
    quickAccessDataSource.clear();
    for (const QJsonValue& file : *rawFiles)
        shared.googleDriveDataSource.append(file.toObject().toVariantMap());
    const QString weekAgo = Utilize::shared().weekAgoTimestamp();
    Utilize::shared().checkNetworkStatusForGoogleDrive(this);
    const std::optional<QJsonArray> listing = rawFiles;
    dataProvider().getRecentFilesForGoogleDrive(this, weekAgo, [this, listing](const QVariantList& recentFiles) {
        dataProvider().googleDrive().setDelegate(this);
        dataProvider().getFileNamesForGoogleDrive(this, listing);
        buildGoogleQuickAccess(recentFiles);
    });
}

void LibraryVC::buildGoogleQuickAccess(const QVariantList& recentFiles)
{
    quickAccessDataSource.clear();
    for (const QVariant& entry : recentFiles) {
        if (quickAccessDataSource.size() >= kQuickAccessLimit)
            break;
        const QVariant thumbnail = entry.toMap().value(QStringLiteral("thumbnail"));
        if (LibraryEntries::isCloudEntry(entry) && thumbnail.typeId() == QMetaType::QString
            && !thumbnail.toString().isEmpty() && thumbnail.toString() != kNotPresent)
            quickAccessDataSource.append(entry);
    }
    filterQuickAccess();
}

void LibraryVC::filterQuickAccess()
{
    if (!quickAccessDataSource.isEmpty())
        quickAccessDataSource = foldersAndMedia(m_objects, quickAccessDataSource);
}

void LibraryVC::filterFavorites()
{
    if (!favoriteDataSource.isEmpty())
        favoriteDataSource = foldersAndMedia(m_objects, favoriteDataSource);
}

void LibraryVC::filterRecents()
{
    recents = foldersAndMedia(m_objects, recents);
}

void LibraryVC::getGoogleDriveFileNames(const QVariantList& records)
{
    if (!showsGoogleDrive())
        return;
    libraries.clear();
    VLOG_INFO(QStringLiteral("GoogleDriveDatasource ") + CloudItemRecord::logSummary(records));
    const quint64 generation = m_loadGeneration;
    if (records.isEmpty()) {
        // An empty drive: the sections of the drive shown before must not stay on screen under this one.
        files.clear();
        folders.clear();
        onMain(this, [this, generation] {
            if (generation == m_loadGeneration)
                headersItems();
        });
        return;
    }
    libraries = foldersAndMedia(m_objects, records);
    splitGoogleEntries(m_objects, libraries, &files, &folders);
    // The sections are rebuilt a second after the records arrive, in the stored order.
    QTimer::singleShot(Timing::ms(1.0), this, [this, generation] {
        if (generation == m_loadGeneration)
            sortLoadedDrive();
    });
}

void LibraryVC::getRecentCreatedFiles(const QVariantList& records)
{
    if (!showsGoogleDrive())
        return;
    recents = foldersAndMedia(m_objects, records);
}
