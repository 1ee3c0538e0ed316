#pragma once

#include <QList>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include <memory>
#include <optional>

class GlobalObjects;
class GoogleDriveFiles;
class QListWidget;

// A list of destination folders for the item chosen in the library, shown in GlobalObjects::listingFolderPopover:
// every folder below the library root on "My Drive", the Drive's folders on "G Drive". Choosing a row moves the
// item there at once and tells the library views to reload; the list stays open for another choice.
class ListingFoldersVC : public QWidget {
    Q_OBJECT
public:
    // objects: the library session that names the item to move and the drive on screen.
    explicit ListingFoldersVC(GlobalObjects& objects, QWidget* parent = nullptr);

    // Folders below root, depth first, hidden ones and links left out; folders whose name has an extension are
    // not offered (their own folders are), nor is exclude.
    static QList<QUrl> localFolders(const QUrl& root, const std::optional<QUrl>& exclude);

    void viewWillAppear();
    void loadLocalDriveFolders();
    void loadGoogleDriveFolders();
    void getGoogleDriveFileNames(const QVariantList& entries);
    void moveToLocalFolder(int row);
    void moveToGoogleDriveFolder(int row);

    QListWidget* foldersFableView = nullptr;
    // Folder URLs on "My Drive", entry dictionaries on "G Drive".
    QVariantList foldersDataSource;

signals:
    // The list on screen has been rebuilt.
    void foldersReloaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    GlobalObjects& m_objects;
    void reloadTable();
    std::shared_ptr<GoogleDriveFiles> dataProvider();

    std::shared_ptr<GoogleDriveFiles> m_dataProvider;
    int m_generation = 0;
};
