#pragma once

#include "FittedImageView.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QWidget>

#include "widgets/ProgressHUD.h"

#include <memory>

class CannotOpenNotice;
class DataProvider;
class GlobalObjects;
class InterfaceFlags;
class QPushButton;

// The sheet that shows one image at full size. A local picture of the library ("My Drive" and any unknown drive)
// is decoded on the "LoadingQueue" workers; a Google Drive picture ("G Drive") is first downloaded into the
// library root folder under a safe form of its Drive name and then shown from there. A "Downloading..." overlay
// covers the picture until it is there or the attempt has failed; on the Drive road it goes after 15 s at the
// latest. A picture that cannot be decoded, or fetched from Drive, is named in a notice in place of the picture.
// "One Drive" shows nothing.
class DisplayLibraryItemVC : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDownloadOverlaySeconds = 15.0;

    // objects: the library session; flags: the window state the screens share.
    DisplayLibraryItemVC(GlobalObjects& objects, InterfaceFlags& flags, QWidget* parent = nullptr);
    ~DisplayLibraryItemVC() override;

    // File URLs for the local drive, cloud entries (with "fileID" and "name") for Google Drive.
    QVariantList displayItemDataSource;
    QString displayItemFrom;

    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void dismissDisplayLibraryItem();
    void loadThumbnailForLocalDriveImage(FittedImageView* imageView, const QUrl& url);
    void displayGoogleDriveImage();

    FittedImageView* displayImageView() const { return m_displayImageView; }
    QPushButton* dismissBtn() const { return m_dismissBtn; }
    QWidget* customView() const { return m_customView; }
    ProgressHUD* progressHUD() const { return m_progressHUD; }
    CannotOpenNotice* cannotOpenNotice() const { return m_cannotOpen; }
    DataProvider& dataProvider();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void hideOverlay();

    GlobalObjects& m_objects;
    InterfaceFlags& m_flags;
    QPointer<FittedImageView> m_displayImageView;
    QPushButton* m_dismissBtn = nullptr;
    QWidget* m_customView = nullptr;
    QPointer<ProgressHUD> m_progressHUD;
    CannotOpenNotice* m_cannotOpen = nullptr;
    // The name the notice gives the picture: the local file's, or the Drive entry's.
    QString m_shownName;
    std::unique_ptr<DataProvider> m_dataProvider;
    bool m_disappeared = false;
};
