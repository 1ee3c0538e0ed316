#pragma once

#include "SearchViewControllerDelegate.h"

#include "cloud/GoogleAPIDelegate.h"
#include "library/CurrentDriveRequest.h"
#include "player/PlayerVCDelegate.h"
#include "viewers/WebKitVCDelegate.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include "core/DelegateReceiver.h"

class DataProvider;
class GlobalObjects;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The search sheet of the home window: finds files and folders by name in the drive selected in the library.
// On "G Drive" it asks Google Drive; on any other drive it walks the local library folder on a worker thread,
// letter case and accents aside, hidden folders skipped. A double-click opens a row: a folder is listed in the
// same table (its path in the column header, a back button to return), a movie, picture or PDF document opens in
// its viewer (Drive movies and documents in the web viewer). Main thread only; answers of a search the user has
// since replaced are dropped.
class SearchViewController : public QWidget,
                             public GoogleAPIDelegate,
                             public PlayerVCDelegate,
                             public WebKitVCDelegate,
                             public DelegateReceiver {
    Q_OBJECT
public:
    static constexpr int kThumbnailSide = 50;

    explicit SearchViewController(GlobalObjects& globals, QWidget* parent = nullptr);
    ~SearchViewController() override;

    // The opener; kept only when it implements SearchViewControllerDelegate.
    void setDelegate(QObject* delegate) override;
    SearchViewControllerDelegate* delegate() const;

    // --- Actions ------------------------------------------------------------------------------------------
    void viewDidLoad();
    void searchDataSource();
    void doubleClick(int row);
    void backBtnAction();
    void closeSearchbar();

    // --- Drive answers ------------------------------------------------------------------------------------
    void getGoogleDriveFiles(const std::optional<QJsonArray>& files, bool isFailure) override;
    void getGoogleDriveFileNames(const QVariantList& records) override;
    void playerViewDidClose() override {}
    void webViewDidClose() override {}
    void getSelectedCollectionView() {}

    // --- Opening road -------------------------------------------------------------------------------------
    void searchFilesFromLocalDrive();
    void searchFilesFromGoogleDrive();
    void googleDriveItemSelectionForSearchResultToDisplay(const QVariantMap& item);
    void fetchGoogleDriveFilesFolders(const QVariantMap& filesfolderDataSource);
    void localDirveItemSelectionForSearchResultToDisplay(const QUrl& item);
    void localDriveFileFolderSelection(const QUrl& item);
    void displayLocalDriveFile(const QUrl& url, const QVariantList& dataSource);
    void callFilesFolderVC(const QVariant& folderDataSource, bool isFromLocalDrive, const QUrl& localURL);
    void localDriveFolders(const QUrl& urlPath);
    void playVideo(const QVariant& item);
    void googleDrivePlayer(const QVariantMap& dictObj);

    // --- State --------------------------------------------------------------------------------------------
    QVariantList filteredArray;
    QVariantList googleDriveDataSource;
    // Folder history: one single-entry map per folder entered, {path of the folder: the list shown before}.
    QVariantList oldDataArray;

    DataProvider& dataProvider();
    QPushButton* backBtn() const { return m_backBtn; }
    QLineEdit* searchField() const { return m_searchField; }
    QTableWidget* tableView() const { return m_tableView; }
    QPushButton* closeBtn() const { return m_closeBtn; }
    // The path in the column header.
    QString headerTitle() const;
    // A search or folder listing is on its way; for tests and the loader.
    bool isBusy() const { return m_pendingWork > 0; }
    // Row thumbnails still being made.
    int pendingThumbnails() const { return m_pendingThumbnails; }

signals:
    // The table shows a new list.
    void tableReloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalObjects& m_globals;
    void setHeaderTitle(const QString& title);
    QString currentFolderPath() const;
    void pushHistory(const QString& path);
    void reloadData();
    void configureCell(int row);
    void configureLocalCell(int row, const QUrl& url);
    void configureCloudCell(int row, const QVariantMap& entry);
    void setCellImage(int row, quint64 generation, const QIcon& icon);
    void cancelLocalWork();
    void finishWork();

    QPointer<QObject> m_delegateObject;
    SearchViewControllerDelegate* m_delegate = nullptr;
    QPushButton* m_backBtn = nullptr;
    QLineEdit* m_searchField = nullptr;
    QTableWidget* m_tableView = nullptr;
    QPushButton* m_closeBtn = nullptr;
    std::unique_ptr<DataProvider> m_dataProvider;
    // Raised with every new list and every new search: answers made for an older one are dropped.
    quint64 m_generation = 0;
    quint64 m_tableGeneration = 0;
    std::shared_ptr<std::atomic_bool> m_cancel;
    int m_pendingWork = 0;
    // The Drive search or folder listing under way; answers for one the user has left are dropped.
    CurrentDriveRequest m_driveRequest{this, [this] { finishWork(); }};
    int m_pendingThumbnails = 0;
    bool m_closed = false;
};
