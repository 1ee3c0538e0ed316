#pragma once

#include "CameraCollectionView.h"
#include "CameraOptionControllerDelegate.h"
#include "USBCameraListing.h"
#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBWatcherDelegate.h"
#include "camera/wifi/CamSocketConnectionDelegate.h"
#include "camera/wifi/UPnPDiscoveryDelegate.h"
#include "platform/ScreenCapturePermission.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CameraDataProvider;
class CameraDirectory;
class CameraItem;
class CameraOptionController;
class CamSocketConnection;
class InterfaceFlags;
class LiveSession;
class QLabel;
class QPushButton;
class QScrollArea;
class UPnPDiscovery;
class USBDeviceControl;
class USBWatcher;
class WiFiCamera;
class WifiListDiscovery;

namespace Ui {
class CamerasVC;
}

// The Cameras tab of the home window: one grid of camera cards fed by Wi-Fi discovery, attached USB document
// cameras and the stored favourites, with the count text, the favourites and filter buttons, the add and sync
// buttons. The lists live in the application's camera directory and are written on the main thread only.
class CameraConnectFlow;
class CamerasConnectHost;

class CamerasVC : public QWidget,
                  public UPnPDiscoveryDelegate,
                  public CamSocketConnectionDelegate,
                  public CameraOptionControllerDelegate,
                  public USBWatcherDelegate,
                  public CameraCollectionViewDataSource {
    Q_OBJECT
public:
    // cameras holds the grid's lists and the camera being opened, live the live window's state the grid starts and
    // takes back, flags the screens' shared flags; all three are the application's and outlive the grid.
    // wifi scans for the cameras' own access points (the cameras still to be set up); none: the computer has no
    // Wi-Fi client, and the grid says so.
    CamerasVC(CameraDirectory& cameras, LiveSession& live, InterfaceFlags& flags, QWidget* parent = nullptr,
              WifiListDiscovery* wifi = nullptr);
    ~CamerasVC() override;

    // --- Hooks the application installs ---------------------------------------------------------------------
    // Performs a segue ("AddCamera", "CameraFullScreen", "CameraInfo", "ErrorPopup") on the grid's parent screen.
    using ParentSegue = std::function<void(QWidget* grid, const QString& identifier)>;
    static void setParentSegue(ParentSegue segue);
    // The connect flow: opens (or connects) the camera behind a card index of the shown list; connectionBtnClicked
    // tells what to open once connected. Until the flow is installed the grid only logs the request.
    using CameraOpener = std::function<void(CamerasVC* grid, int index, const QString& reason)>;
    static void setCameraOpener(CameraOpener opener);
    // Where the current network's name and BSSID come from (default: the Wi-Fi client).
    static void setNetworkSource(std::function<QString()> ssid, std::function<QString()> bssid);
    // The hot-plug watcher (default: udev); tests pass none.
    using WatcherFactory = std::function<std::unique_ptr<USBWatcher>(USBWatcherDelegate*)>;
    static void setWatcherFactory(WatcherFactory factory);
    static void resetHooks();

    // --- Grid fields --------------------------------------------------------------------------------------------
    QStringList uSBDideviUniqueIDList;
    std::shared_ptr<USBDeviceControl> connectedDevice;
    int cameraCount = 0;
    std::optional<QString> countString;
    int currentTag = -1;
    int favouriteCurrentTag = -1;
    int filterCurrentTag = -1;
    int favFilterCurrentTag = -1;
    int filterFavCurrentTag = -1;
    bool cameBack = false;
    bool cameraBtnClicked = false;
    bool favouriteOpened = false;
    QVariantList favouriteCameraArray;
    QVariantList favouriteCameraTempArray;
    bool filterClassroomEnabled = false;
    QVariantList arrClassroomDevices;
    bool favFilterOpened = false;
    bool filterFavOpened = false;
    int connectionBtnClicked = 0;
    int previousSelected = 0;
    bool syncButtonEnabled = false;
    UPnPDiscovery& uPnPDiscovery;
    CamSocketConnection& camSocketConnection;
    CameraDataProvider& dataProvider();

    // Outlets.
    CameraCollectionView* cameraCV() const;
    QScrollArea* cameraCVScrollView() const;
    QLabel* cameraCountLabel() const;
    QWidget* zeroCamerasView() const;
    QPushButton* filterBtn() const;
    QPushButton* addCameraBtn() const;
    QPushButton* favouriteBtn() const;
    QPushButton* syncBtn() const;
    QLabel* classRoomTextField() const;
    // The plain word that there is no Wi-Fi to find cameras still to be set up; hidden while there is.
    QLabel* wifiNoticeLabel() const;
    QFrame* filterPopover() const { return m_filterPopover; }

    // --- Sources and merge ---------------------------------------------------------------------------------------
    void wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo) override { wifiDeviceAdded(deviceInfo); }
    void wifiDeviceAdded(const QVariantMap& deviceInfo);
    void cameraStatusChange() override;
    void updateAllCameraList();
    Q_INVOKABLE void updateOccupiedCamera(const QVariantMap& deviceInfo);
    void usbDeviceAdded();
    void deviceWasConnected();
    void deviceWasDisconnected(const CaptureDevice& device);
    void deviceAdded(const WatchedDevice& device) override;
    void deviceRemoved(const WatchedDevice& device) override;
    static bool isDocumentCamera(const CaptureDevice& device);
    // Whether an access point's placeholder names no camera of list.
    static bool accessPointEntryIsUnmatched(const QVariant& entry, const QVariantList& list);
    // Drops the placeholders of list whose camera is listed and moves the others behind the cameras.
    static void removeMatchedAccessPointEntries(QVariantList& list);
    static void sortCameraList(QVariantList& list);
    // Whether list holds a Wi-Fi camera of wifiCamera's MAC address.
    static bool isContainRepeatWiFiCam(const QVariantList& list, const WiFiCamera& wifiCamera);
    // Scans for the cameras' own access points (on appearing and on sync); what it finds goes to
    // takeInAccessPointNetworks, or the grid says there is no Wi-Fi.
    void scanAccessPoints();
    // The placeholders become the camera networks of the latest scan, without those of cameras already listed.
    void takeInAccessPointNetworks(const QStringList& names);
    void setWifiNoticeShown(bool shown);
    // Applies change to the merged list and puts it in its fixed order; when that moved or dropped an entry the
    // cards are rebuilt at once, so a card's index never names another entry than the one it shows.
    void rearrangeMergedList(const std::function<void(QVariantList&)>& change = {});
    // "<n> Camera detected" / "<n> Cameras detected", localised.
    static QString countText(int count);
    void updateCameraView();
    void showCameraList();

    // --- Shown list, favourites and classroom ---------------------------------------------------------------------
    const QVariantList& shownList() const;
    void favouriteBtnAction();
    void toggleFavourites();
    void selectFilter(int type) override;
    void filterPopoverWillClose() override { dismissPopover(); }
    void collectClassroomCameras(const QString& classroomBSSID);
    void refreshCountLabel();
    static bool belongsToClassroom(const WiFiCamera& camera, const QString& classroomBSSID);
    // The BSSID of the network the computer is on, written with dashes as the cameras write it. NetworkManager is
    // asked off the main thread; done runs on the main thread unless the grid has gone.
    void classroomBSSID(std::function<void(const QString&)> done);

    // --- Screen --------------------------------------------------------------------------------------------------
    void filterBtnAction();
    void showFilterPopover(CameraOptionController* controller, QWidget* sender);
    void closeFilterPopover();
    void dismissPopover();
    void addBtnAction();
    void syncBtnAction();
    void syncFinished();
    void hideLoaderSync() override;
    void settingsBtnAction() {}
    void startUpdatingLocation();
    void fitWindowToScreen();
    void resizeWindowToVisibleScreen() { fitWindowToScreen(); }
    bool canRecordScreen();
    static bool windowBelongsToOtherApp(const ScreenCapturePermission::OnScreenWindow& window, qint64 ownPID);
    void windowWillMiniaturize();
    void windowDidDeminiaturize();

    // --- Connection result ---------------------------------------------------------------------------------------
    void updateCameraStatusWithStatus(bool status, const QString& ipAddress) override
    {
        updateCameraStatus(status, ipAddress);
    }
    void updateCameraStatus(bool status, const QString& ipAddress);
    void openCameraFullSCreen();
    void showCameraInfo();
    // Performs a segue on the home window through the installed hook.
    void performParentSegue(const QString& identifier);
    // The road from a card to the live view or the information dialog; made on first use.
    CameraConnectFlow& connectFlow();
    // Opens the camera of the card at index of the list on screen, or its information dialog.
    void loadList(int index);
    void openCameraInfo(int index);

    // --- Hand-backs of the home window ---------------------------------------------------------------------------
    Q_INVOKABLE void resumeAfterLiveView();
    Q_INVOKABLE void setCameraControlsHidden(bool hidden);
    // The lists were emptied (signing out): the attached USB cameras are listed again.
    Q_INVOKABLE void listAttachedCameras();

    // --- Data source ---------------------------------------------------------------------------------------------
    int numberOfItemsInSection(int section) override;
    CameraItem* itemForRepresentedObjectAt(int index) override;
    void configureWiFiCameraItem(const WiFiCamera& camera, CameraItem* item);

    // Lifecycle, also run by the show and hide events.
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads a listed USB camera's network address on its request queue and drops its access point's placeholder.
    void askNetworkInterface(const std::shared_ptr<USBDeviceControl>& control);
    // Lists the USB cameras found off the main thread behind the ones already listed.
    void takeInUSBCameras(const QList<USBCameraListing::Found>& found);
    void viewDidLoad();
    void addObservers();
    void removeObservers();
    void probeCamera(const std::shared_ptr<WiFiCamera>& camera, const QString& udn, std::shared_ptr<int> group);
    void probeFinished(bool reachable, const std::shared_ptr<WiFiCamera>& camera, const QString& udn,
                       const std::shared_ptr<int>& group);
    void recountCameras(bool mergedList, const QVariantList& snapshot, const QVariantList& sorted, int shownCount);
    void showCameraCount();
    // A card's buttons, with its index.
    void cardConnectPressed(int index);
    void cardPlayPressed(int index);
    void cardInfoPressed(int index);
    void cardFavouritePressed(int index);
    // Whether index names a camera (not an access point's placeholder) of the merged list.
    bool mergedListHasCameraAt(int index) const;
    // The list a card's star refers to, as the screens' flags name it.
    const QVariantList& mirroredList() const;
    void disconnectCommandSocket();
    void fillFavouritesFromStore();
    QVariantList restrictedFavourites(const QString& classroomBSSID) const;
    // Runs apply with the classroom BSSID once it is read, unless the user switched lists again meanwhile.
    void withClassroomBSSID(std::function<void(const QString&)> apply);
    void setFavouriteButtonOpen(bool open);
    // The label of a header button, brand on white, or white on the brand colour while the button is on. Added
    // after the button's layer style, which replaces the whole style sheet.
    static void styleHeaderButtonText(QPushButton* button, bool onBrand);

    CameraDirectory& m_cameras;
    LiveSession& m_live;
    InterfaceFlags& m_flags;
    std::unique_ptr<CamerasConnectHost> m_connectHost;
    QPointer<CameraConnectFlow> m_connectFlow;
    void showPermissionAlert(const QString& message, const QString& title);
    void checkMediaPermissions();
    void ensureWatcher();

    std::unique_ptr<Ui::CamerasVC> m_ui;
    WifiListDiscovery* m_wifi = nullptr;
    std::unique_ptr<CameraDataProvider> m_dataProvider;
    std::unique_ptr<USBWatcher> m_watcher;
    QPointer<QFrame> m_filterPopover;
    // Capture devices taken into the list, by device node, so a removal report finds the unique ID again.
    QHash<QString, QString> m_uniqueIDByNode;
    bool m_appeared = false;
    // The first showing appears once the grid has painted, so the window's first frame waits for no discovery.
    bool m_paintedOnce = false;
    bool m_appearAfterPaint = false;
    int m_syncGeneration = 0;
    // Bumped by every switch of the shown list, so a classroom read still on its way is not applied.
    int m_listSwitchGeneration = 0;
    // Bumped when the grid is left (its lists emptied), so a USB listing still on its way is not taken in.
    int m_usbListGeneration = 0;
    // Bumped when the grid is left, so a scan still on its way is not taken in.
    int m_scanGeneration = 0;
};
