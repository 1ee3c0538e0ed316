#include "cameras/CameraInfoVC.h"
#include "cameras/CameraItem.h"
#include "cameras/CameraOptionController.h"
#include "cameras/CamerasVC.h"
#include "cameras/CardFaceView.h"
#include "cameras/GridEntry.h"
#include "cameras/ViewAlpha.h"

#include "GridFakes.h"
#include "camera/wifi/NetworkManagerMock.h"
#include "sim/CameraSimulator.h"
#include "widgets/FakeAlertDisplay.h"
#include "support/TestEnvironment.h"

#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "store/CameraManagedObject.h"
#include "store/CoreDataManager.h"
#include "widgets/Alert.h"
#include "widgets/Coordinator.h"
#include "widgets/AlertMessageViewController.h"

#include <QFile>
#include <QImage>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <gtest/gtest.h>

using TestEnvironment::waitFor;

namespace {
const QString kUdnA = QStringLiteral("uuid:5b1e0000-0000-4000-8000-00000000000a");
const QString kUdnB = QStringLiteral("uuid:5b1e0000-0000-4000-8000-00000000000b");
// The cameras' unique device names as the description reader keeps them (without "uuid:").
const QString kStoredA = kUdnA.mid(5);
const QString kStoredB = kUdnB.mid(5);
const QString kUsbUniqueID = QStringLiteral("0x141000000d8a1001");
const QString kUsbNode = QStringLiteral("/dev/video4");

quint16 freePort(const QHostAddress& a, const QHostAddress& b)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer first;
        if (!first.listen(a, 0))
            continue;
        QTcpServer second;
        if (second.listen(b, first.serverPort()))
            return first.serverPort();
    }
    return 0;
}

void wipeStore()
{
    CoreDataManager::resetShared();
    const QString db = CoreDataManager::defaultFilePath();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(db + suffix);
    // Closed first: closing writes what is unwritten.
    const QString preferences = Preferences::shared().filePath();
    Preferences::resetShared();
    QFile::remove(preferences);
}

QString typeImage(CameraItem* item)
{
    return item->typeBtn()->isHidden() ? QStringLiteral("-") : CameraItem::imageName(item->typeBtn());
}
}

// The Cameras tab against two simulated cameras on loopback (one with a passcode) and one fake USB camera.
class CamerasTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        wipeStore();
        GlobalVariables::arrDevices().clear();
        GlobalVariables::liveCameras().clear();
        GlobalVariables::preLiveCameras().clear();
        GlobalVariables::isPopupShown() = false;
        Timing::setScale(0.02);

        const QHostAddress a(QStringLiteral("127.0.0.2")), b(QStringLiteral("127.0.0.3"));
        const quint16 webPort = freePort(a, b);
        ASSERT_NE(webPort, 0);
        m_simA.state().name = QStringLiteral("Desk Camera");
        m_simA.state().udn = kUdnA;
        m_simA.state().macAddress = QStringLiteral("A0B1C2D3E4F5");
        m_simA.state().bssid = QStringLiteral("F5-E4-D3-C2-B1-A0");
        m_simB.state().name = QStringLiteral("Lab <b>Camera</b>");
        m_simB.state().udn = kUdnB;
        m_simB.state().macAddress = QStringLiteral("A0B1C2D3E4F6");
        m_simB.state().bssid = QStringLiteral("00-AA-00-AA-00-AA");
        m_simB.state().passcode = QStringLiteral("1234");
        CameraSimulator::Config configA;
        configA.address = a;
        configA.httpPort = webPort;
        ASSERT_TRUE(m_simA.start(configA));
        CameraSimulator::Config configB;
        configB.address = b;
        configB.httpPort = webPort;
        configB.ssdp = false;
        ASSERT_TRUE(m_simB.start(configB));

        auto& settings = InstallSettings::shared();
        settings.set(QStringLiteral("camera/ssdpAddress"), a.toString());
        settings.set(QStringLiteral("camera/ssdpPort"), m_simA.ssdpPort());
        settings.set(QStringLiteral("camera/descriptionPort"), webPort);
        UPnPDiscovery::resetShared();
        // The second camera answers the gateway probe, as a camera on the computer's own gateway would.
        UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{QStringLiteral("127.0.0.3")}; });

        CaptureDevice usb;
        usb.devicePath = kUsbNode;
        usb.modelID = QStringLiteral("UVC Camera VendorID_3466 ProductID_4097");
        usb.uniqueID = kUsbUniqueID;
        usb.localizedName = QStringLiteral("QorxView Visualiser");
        m_capture.devices = {usb};
        USBRegistryEntry entry;
        entry.name = QStringLiteral("QorxView Visualiser");
        entry.idVendor = 3466;
        entry.idProduct = 0x1001;
        entry.locationID = 0x14100000;
        entry.sysPath = QStringLiteral("/sys/fake/usb1");
        m_registry.entries = {entry};
        CaptureDeviceSource::setShared(&m_capture);
        USBRegistry::setShared(&m_registry);
        LocationPermission::setShared(&m_location);
        ScreenCapturePermission::setShared(&m_screen);
        MediaCaptureAuthorization::setShared(&m_media);
        AlertDisplay::setShared(&m_alerts);
        CamerasVC::setNetworkSource([] { return QStringLiteral("Classroom 12"); },
                                    [this] { return m_bssid; });
        CamerasVC::setWatcherFactory({});
        CamerasVC::setParentSegue([this](QWidget*, const QString& segue) { m_segues.append(segue); });
    }

    void TearDown() override
    {
        m_grid.reset();
        // The fake devices below go with the fixture; no listing may still be reading them.
        USBCameraListing::waitForIdle();
        WifiListDiscovery::resetShared();
        CamerasVC::resetHooks();
        UPnPDiscovery::resetShared();
        CaptureDeviceSource::setShared(nullptr);
        USBRegistry::setShared(nullptr);
        LocationPermission::setShared(nullptr);
        ScreenCapturePermission::setShared(nullptr);
        MediaCaptureAuthorization::setShared(nullptr);
        Alert::resetShared();
        AlertDisplay::resetShared();
        InstallSettings::shared().clearOverrides();
        Timing::setScale(1.0);
        GlobalVariables::arrDevices().clear();
        wipeStore();
    }

    CamerasVC& showGrid()
    {
        m_grid = std::make_unique<CamerasVC>(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                                             GlobalVariables::interfaceFlags());
        m_grid->resize(1100, 700);
        m_grid->show();
        return *m_grid;
    }

    bool waitForCards(int count)
    {
        return waitFor([&] { return m_grid->cameraCV()->numberOfItems() == count
                                    && m_grid->cameraCountLabel()->text() == CamerasVC::countText(count); },
                       10000);
    }

    CameraItem* card(int i) const { return m_grid->cameraCV()->item(i); }

    // The unique device name of the Wi-Fi camera at position i of the grid's list; empty for another kind of entry
    // or none.
    static QString wifiUdnAt(int i)
    {
        const QVariantList& list = GlobalVariables::arrDevices();
        const auto camera = i < list.size() ? GridEntry::wifiCamera(list[i]) : nullptr;
        return camera && camera->udn ? *camera->udn : QString();
    }

    // Whether the list reads the Wi-Fi cameras from the greatest UDN down, then the USB camera when usb. The list
    // is kept in that order whenever it changes, so the cards on screen never swap places.
    static bool sortedCards(bool usb)
    {
        const QVariantList& list = GlobalVariables::arrDevices();
        return list.size() == (usb ? 3 : 2) && wifiUdnAt(0) == kStoredB && wifiUdnAt(1) == kStoredA
            && (!usb || GridEntry::usbCamera(list[2]));
    }

    CameraSimulator m_simA;
    CameraSimulator m_simB;
    FakeCaptureDeviceSource m_capture;
    FakeUSBRegistry m_registry;
    FakeLocationPermission m_location;
    FakeScreenCapturePermission m_screen;
    FakeMediaAuthorization m_media;
    FakeAlertDisplay m_alerts;
    QString m_bssid = QStringLiteral("F5:E4:D3:C2:B1:A0");
    QStringList m_segues;
    std::unique_ptr<CamerasVC> m_grid;
};

TEST_F(CamerasTab, ListsTwoWiFiCamerasThenTheUSBCameraAndKeepsTheOrderWhenItIsUnplugged)
{
    CamerasVC& grid = showGrid();
    // The USB camera is listed at once; the label reads zero until the first refresh.
    EXPECT_EQ(grid.cameraCountLabel()->text(), QStringLiteral("0 Camera detected"));
    ASSERT_TRUE(waitForCards(3)) << grid.cameraCountLabel()->text().toStdString();
    EXPECT_EQ(grid.cameraCountLabel()->text(), QStringLiteral("3 Cameras detected"));
    EXPECT_TRUE(grid.zeroCamerasView()->isHidden());

    // Wi-Fi cameras from the greatest UDN down, then the USB camera.
    ASSERT_TRUE(sortedCards(true)) << wifiUdnAt(0).toStdString() << " " << wifiUdnAt(1).toStdString();

    const QStringList names{QStringLiteral("Lab <b>Camera</b>"), QStringLiteral("Desk Camera"),
                            QStringLiteral("QorxView Visualiser")};
    const QStringList kinds{QStringLiteral("wifi"), QStringLiteral("wifi"), QStringLiteral("usb")};
    for (int i = 0; i < 3; ++i) {
        CameraItem* item = card(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->labelItem()->text(), names[i]);
        EXPECT_EQ(item->labelItem()->textFormat(), Qt::PlainText);
        EXPECT_EQ(typeImage(item), kinds[i]);
        EXPECT_EQ(item->plainView()->layerContents(), QStringLiteral("camera_card"));
        EXPECT_EQ(ViewAlpha::alphaValue(item->plainView()), 1.0);
        EXPECT_TRUE(item->playBtn()->isEnabled() && !item->playBtn()->isHidden());
        EXPECT_TRUE(item->infoBtn()->isEnabled() && !item->infoBtn()->isHidden());
        EXPECT_TRUE(item->connectBtn()->isHidden());
        // A Wi-Fi camera carries the star that makes it a favourite; a USB camera cannot be one.
        EXPECT_EQ(item->favBtn()->isHidden(), kinds[i] == QLatin1String("usb"));
        EXPECT_TRUE(item->labelIsWhite());
    }

    // Pressing play hands the card's index to the connect flow.
    QVariant posted;
    CamerasVC::setCameraOpener([&](CamerasVC*, int index, const QString&) { posted = index; });
    QTest::mouseClick(card(1)->playBtn(), Qt::LeftButton);
    EXPECT_EQ(posted.toInt(), 1);
    EXPECT_EQ(GlobalVariables::openedItemIndex(), 1);

    grid.deviceRemoved(WatchedDevice{QStringLiteral("/sys/fake"), kUsbNode, QString(), 3466, 0x1001});
    ASSERT_TRUE(waitForCards(2));
    EXPECT_TRUE(sortedCards(false)) << wifiUdnAt(0).toStdString() << " " << wifiUdnAt(1).toStdString();
    EXPECT_TRUE(grid.uSBDideviUniqueIDList.isEmpty());

    // Plugged in again, it comes back behind the Wi-Fi cameras, once.
    grid.deviceAdded(WatchedDevice{QStringLiteral("/sys/fake"), kUsbNode, QString(), 3466, 0x1001});
    grid.deviceAdded(WatchedDevice{QStringLiteral("/sys/fake"), kUsbNode, QString(), 3466, 0x1001});
    ASSERT_TRUE(waitForCards(3));
    EXPECT_TRUE(sortedCards(true));

    // Leaving the tab empties the lists.
    grid.hide();
    EXPECT_TRUE(GlobalVariables::arrDevices().isEmpty());
    EXPECT_TRUE(GlobalVariables::preLiveCameras().isEmpty());
    EXPECT_TRUE(Preferences::shared().boolForKey(QStringLiteral("FreshWifiDiscovery")));
}

// Opening a USB camera's channel waits on the device: the grid lists the Wi-Fi cameras meanwhile and takes the USB
// camera in once its channel is open, which never happens on the main thread.
TEST_F(CamerasTab, AUSBCameraSlowToOpenIsListedWithoutHoldingTheGrid)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> opened{0};
    std::atomic<bool> openedOnMain{false};
    m_registry.onOpen = [&] {
        ++opened;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            openedOnMain = true;
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(3), [&] { return release; });
    };
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(2)) << grid.cameraCountLabel()->text().toStdString();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(grid.uSBDideviUniqueIDList.isEmpty());
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitForCards(3));
    EXPECT_TRUE(GridEntry::usbCamera(GlobalVariables::arrDevices().last()));
    EXPECT_EQ(grid.uSBDideviUniqueIDList, QStringList{kUsbUniqueID});
    EXPECT_FALSE(openedOnMain);
}

TEST_F(CamerasTab, FavouritesSurviveARestartAndShowOfflineWhenNotSeen)
{
    showGrid();
    ASSERT_TRUE(waitForCards(3));
    ASSERT_TRUE(sortedCards(true));
    // The USB card refuses the favourite action.
    CameraItem* usbCard = card(2);
    usbCard->favBtnAction();
    ASSERT_TRUE(waitFor([&] { return m_alerts.shown.size() == 1; }));
    EXPECT_EQ(m_alerts.shown[0].panel.messageText, QStringLiteral("Not Supported"));
    EXPECT_EQ(m_alerts.shown[0].panel.informativeText, QStringLiteral("This feature is not supported in UVC camera"));
    m_alerts.answer(0);
    EXPECT_FALSE(CameraManagedObject::shared().isFavouriteCamera(kStoredA));
    ASSERT_TRUE(card(1)->favBtn()->isVisibleTo(card(1)));
    EXPECT_EQ(CameraItem::imageName(card(1)->favBtn()), QStringLiteral("Camera_Star"));
    QTest::mouseClick(card(1)->favBtn(), Qt::LeftButton);
    EXPECT_EQ(CameraItem::imageName(card(1)->favBtn()), QStringLiteral("CameraFavstar"));
    EXPECT_TRUE(CameraManagedObject::shared().isFavouriteCamera(kStoredA));

    // Restart: a new grid on a reopened store, with the cameras switched off.
    m_grid.reset();
    GlobalVariables::arrDevices().clear();
    GlobalVariables::preLiveCameras().clear();
    CoreDataManager::resetShared();
    m_simA.stop();
    m_simB.stop();
    // A new process starts with a discovery that has seen nothing; a late answer from before must not count.
    UPnPDiscovery::resetShared();
    UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{QStringLiteral("127.0.0.3")}; });
    m_capture.devices.clear();
    CamerasVC& again = showGrid();
    QTest::mouseClick(again.favouriteBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return again.cameraCV()->numberOfItems() == 1; }));
    EXPECT_EQ(again.cameraCountLabel()->text(), QStringLiteral("1 Camera detected"));
    CameraItem* item = card(0);
    EXPECT_EQ(item->labelItem()->text(), QStringLiteral("Desk Camera"));
    EXPECT_EQ(typeImage(item), QStringLiteral("wifi"));
    // Not seen by discovery: dimmed and closed to play and information.
    EXPECT_EQ(ViewAlpha::alphaValue(item->plainView()), 0.5);
    EXPECT_FALSE(item->playBtn()->isEnabled());
    EXPECT_FALSE(item->infoBtn()->isEnabled());
    EXPECT_EQ(item->detectedText()->text(), QStringLiteral("Offline"));

    // Closing the favourites shows the merged list again.
    QTest::mouseClick(again.favouriteBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return again.cameraCountLabel()->text() == CamerasVC::countText(0); }));
}

// The favourites button reads the same whether the favourites are shown or not, with or without favourites.
TEST_F(CamerasTab, TheFavouritesButtonKeepsItsLabelWhenTheFavouritesAreEmpty)
{
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    QPushButton* button = grid.favouriteBtn();
    // The pixels the label alone puts on the button: those that change when its text is taken away.
    const auto labelPixels = [button] {
        const QString text = button->text();
        const QImage with = button->grab().toImage();
        button->setText(QString());
        const QImage without = button->grab().toImage();
        button->setText(text);
        int changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 150)
                    ++changed;
            }
        return changed;
    };
    const int closedLabel = labelPixels();
    EXPECT_GT(closedLabel, 40);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return grid.favouriteOpened && grid.cameraCountLabel()->text() == CamerasVC::countText(0); }));
    EXPECT_GT(labelPixels(), closedLabel / 2) << "the label cannot be read on the open favourites button";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !grid.favouriteOpened; }));
    EXPECT_GT(labelPixels(), closedLabel / 2);
}

// One step of the filter table: an action, then the four flags and the list shown.
struct FilterStep {
    const char* action; // "fav" toggles the favourites, "classroom" / "all" choose in the popover
    bool favouriteOpened;
    bool filterClassroomEnabled;
    bool favFilterOpened;
    bool filterFavOpened;
    const char* shown; // "merged", "favourites", "classroom", "restricted"
    int count;
};

TEST_F(CamerasTab, FilterTableHolds)
{
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    // Both cameras are favourites; only camera A shares the computer's access point.
    CameraManagedObject::shared().makeCameraFovouriteUnFavourite(kStoredA, true);
    CameraManagedObject::shared().makeCameraFovouriteUnFavourite(kStoredB, true);

    const FilterStep steps[] = {
        {"classroom", false, true, false, false, "classroom", 1},   // 1 -> 3
        {"fav", true, true, false, true, "restricted", 1},          // 3 -> 5
        {"fav", false, true, false, false, "classroom", 1},         // 5 -> 3
        {"all", false, false, false, false, "merged", 3},           // 3 -> 1
        {"fav", true, false, false, false, "favourites", 2},        // 1 -> 2
        {"classroom", true, true, true, false, "restricted", 1},    // 2 -> 4
        {"all", true, false, false, false, "favourites", 2},        // 4 -> 2
        {"classroom", true, true, true, false, "restricted", 1},    // 2 -> 4
        {"fav", false, true, false, false, "classroom", 1},         // 4 -> 3
        {"all", false, false, false, false, "merged", 3},           // 3 -> 1
    };
    for (const FilterStep& step : steps) {
        SCOPED_TRACE(step.action);
        const QString action = QString::fromLatin1(step.action);
        if (action == QLatin1String("fav")) {
            QTest::mouseClick(grid.favouriteBtn(), Qt::LeftButton);
        } else {
            QTest::mouseClick(grid.filterBtn(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] { return grid.filterPopover() && grid.filterPopover()->isVisible(); }));
            auto* option = grid.filterPopover()->findChild<CameraOptionController*>();
            ASSERT_TRUE(option);
            QTest::mouseClick(action == QLatin1String("classroom") ? option->classroomBtn() : option->allCamerasBtn(),
                              Qt::LeftButton);
            EXPECT_EQ(Preferences::shared().stringForKey(QStringLiteral("CameraFilter")),
                      action == QLatin1String("classroom") ? QStringLiteral("1") : QStringLiteral("2"));
            ASSERT_TRUE(waitFor([&] { return !grid.filterPopover()->isVisible(); }));
        }
        EXPECT_EQ(grid.favouriteOpened, step.favouriteOpened);
        EXPECT_EQ(grid.filterClassroomEnabled, step.filterClassroomEnabled);
        EXPECT_EQ(grid.favFilterOpened, step.favFilterOpened);
        EXPECT_EQ(grid.filterFavOpened, step.filterFavOpened);
        EXPECT_EQ(GlobalVariables::isFavouriteListShown(), step.favouriteOpened);
        EXPECT_EQ(GlobalVariables::isClassroomFilterOn(), step.filterClassroomEnabled);
        const QString shown = QString::fromLatin1(step.shown);
        const QVariantList* expected = shown == QLatin1String("merged") ? &GlobalVariables::arrDevices()
            : shown == QLatin1String("favourites")                      ? &grid.favouriteCameraArray
            : shown == QLatin1String("classroom")                       ? &grid.arrClassroomDevices
                                                                        : &grid.favouriteCameraTempArray;
        EXPECT_EQ(&grid.shownList(), expected);
        ASSERT_TRUE(waitFor([&] { return grid.cameraCV()->numberOfItems() == step.count
                                         && grid.cameraCountLabel()->text() == CamerasVC::countText(step.count); }));
        EXPECT_EQ(grid.classRoomTextField()->text(),
                  step.filterClassroomEnabled ? QStringLiteral("In my classroom") : QStringLiteral("All Cameras"));
    }
    // The classroom never lists the USB camera.
    grid.selectFilter(1);
    for (const QVariant& entry : grid.arrClassroomDevices)
        EXPECT_TRUE(GridEntry::wifiCamera(entry));
}

// The classroom's access point comes from NetworkManager (a mock on a bus of the test's own), read off the main
// thread: the filter switches at once and fills its list when the answer lands; an answer that lands after the user
// switched back is dropped.
TEST_F(CamerasTab, ClassroomFilterAsksNetworkManagerWithoutWaitingForIt)
{
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.ready()) << "the NetworkManager mock did not start";
    const QString device = networkManager.addWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
    ASSERT_FALSE(networkManager.addAccessPoint(device, QStringLiteral("ap"), QStringLiteral("Classroom12"),
                                               QStringLiteral("F5:E4:D3:C2:B1:A0"), 70, NetworkManagerMock::kPsk)
                     .isEmpty());
    networkManager.join(device, QStringLiteral("Classroom12"));
    WifiListDiscovery::setSharedBus(networkManager.bus());
    CamerasVC::setNetworkSource([] { return QStringLiteral("Classroom12"); }, {});

    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    grid.selectFilter(1);
    EXPECT_TRUE(grid.filterClassroomEnabled);
    EXPECT_EQ(&grid.shownList(), &grid.arrClassroomDevices);
    EXPECT_TRUE(grid.arrClassroomDevices.isEmpty()) << "the classroom was read on the main thread";
    ASSERT_TRUE(waitForCards(1));
    ASSERT_EQ(grid.arrClassroomDevices.size(), 1);
    const auto classroomCamera = GridEntry::wifiCamera(grid.arrClassroomDevices.first());
    ASSERT_TRUE(classroomCamera);
    EXPECT_EQ(classroomCamera->udn, kStoredA);
    EXPECT_EQ(GlobalVariables::classroomCameras().size(), 1);

    // Back to all cameras before the next answer lands: the late answer changes nothing.
    grid.selectFilter(2);
    grid.selectFilter(1);
    grid.selectFilter(2);
    ASSERT_TRUE(waitForCards(3));
    QTest::qWait(200);
    EXPECT_EQ(grid.cameraCountLabel()->text(), CamerasVC::countText(3));
    EXPECT_EQ(&grid.shownList(), &GlobalVariables::arrDevices());

    m_grid.reset();
    WifiListDiscovery::resetShared();
}

TEST_F(CamerasTab, FilterPopoverOpensOnceAndStartsFromAllCameras)
{
    CamerasVC& grid = showGrid();
    Preferences::shared().setValue(QStringLiteral("CameraFilter"), QStringLiteral("1"));
    CamerasVC second(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                     GlobalVariables::interfaceFlags()); // a new grid removes the stored choice
    QTest::mouseClick(grid.filterBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return grid.filterPopover() && grid.filterPopover()->isVisible(); }));
    auto* option = grid.filterPopover()->findChild<CameraOptionController*>();
    EXPECT_EQ(CameraOptionController::radioImageName(option->allCamerasBtn()), QStringLiteral("radio_on"));
    EXPECT_EQ(CameraOptionController::radioImageName(option->classroomBtn()), QStringLiteral("radio_off"));
    grid.filterBtnAction();
    QTest::qWait(50);
    EXPECT_EQ(grid.filterPopover()->findChildren<CameraOptionController*>().size(), 1);
}

TEST_F(CamerasTab, AddButtonOpensTheSheetOnceWhilePopupShown)
{
    CamerasVC& grid = showGrid();
    QTest::mouseClick(grid.addCameraBtn(), Qt::LeftButton);
    QTest::mouseClick(grid.addCameraBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !m_segues.isEmpty(); }));
    QTest::qWait(20);
    EXPECT_EQ(m_segues, QStringList{QStringLiteral("AddCamera")});
    EXPECT_TRUE(GlobalVariables::isPopupShown());
}

TEST_F(CamerasTab, SyncShowsProgressAndEndsWithTheNextCycle)
{
    CamerasVC& grid = showGrid();
    int shown = 0, dismissed = 0;
    NotificationCenter::shared().addObserver(QStringLiteral("displayProgress"), &grid, [&](const Notification&) { ++shown; });
    NotificationCenter::shared().addObserver(QStringLiteral("dismissProgress"), &grid, [&](const Notification&) { ++dismissed; });
    QTest::mouseClick(grid.syncBtn(), Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(grid.syncBtn()->isEnabled());
    EXPECT_TRUE(GlobalVariables::isDiscoveringProgress());
    ASSERT_TRUE(waitFor([&] { return grid.syncBtn()->isEnabled(); }, 10000));
    EXPECT_GE(dismissed, 1);
    EXPECT_FALSE(grid.syncButtonEnabled);
}

// Choosing a USB camera whose device went without a report opens nothing and leaves the grid's controls.
TEST_F(CamerasTab, AnUnpluggedUSBCameraOpensNothingAndKeepsTheControls)
{
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    m_capture.devices.clear();
    grid.loadList(2);
    ASSERT_TRUE(waitFor([&] { return !m_alerts.shown.isEmpty(); })) << m_segues.join(u',').toStdString() << GlobalVariables::isLiveViewOpen();
    EXPECT_EQ(m_alerts.shown.last().panel.informativeText, QStringLiteral("The camera is no longer connected."));
    QTest::qWait(50);
    EXPECT_FALSE(m_segues.contains(QStringLiteral("CameraFullScreen")));
    EXPECT_FALSE(GlobalVariables::isLiveViewOpen());
    for (QWidget* control : {static_cast<QWidget*>(grid.addCameraBtn()), static_cast<QWidget*>(grid.favouriteBtn()),
                             static_cast<QWidget*>(grid.filterBtn())})
        EXPECT_TRUE(control->isVisible() && control->isEnabled()) << control->objectName().toStdString();
}

// Signing out empties the lists while the tab stays on screen; the attached USB camera is listed again.
TEST_F(CamerasTab, AttachedUSBCamerasComeBackAfterTheListsWereEmptied)
{
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    GlobalVariables::arrDevices().clear();
    grid.listAttachedCameras();
    EXPECT_TRUE(waitFor([] {
        const QVariantList& list = GlobalVariables::arrDevices();
        return std::any_of(list.cbegin(), list.cend(), [](const QVariant& e) { return bool(GridEntry::usbCamera(e)); });
    }));
}

// A camera deleted from its information dialog while the favourites are shown leaves the grid.
TEST_F(CamerasTab, ACameraDeletedWhileFavouritesShowLeavesTheGrid)
{
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    const qsizetype at = GridEntry::indexOf(GlobalVariables::arrDevices(), QStringLiteral("wifi:") + kStoredA);
    ASSERT_GE(at, 0);
    grid.favouriteCameraArray = {GlobalVariables::arrDevices().at(at)};
    grid.favouriteOpened = true;
    ASSERT_EQ(grid.numberOfItemsInSection(0), 1);
    CameraInfoVC::deletedCameraUdn() = kStoredA;
    GlobalVariables::isCameraDeleted() = true;
    grid.resumeAfterLiveView();
    EXPECT_EQ(grid.numberOfItemsInSection(0), 0);
    EXPECT_TRUE(grid.favouriteCameraArray.isEmpty());
}

// On Linux the grid asks only about the camera devices, once, in Linux terms; screen capture is not its business.
TEST_F(CamerasTab, PermissionAlertsSpeakLinuxAndOnlyForCameras)
{
    m_screen.access = ScreenCapturePermission::SessionAccess::perWindow; // Wayland: no window list
    m_screen.windows.reset();
    CamerasVC& grid = showGrid();
    QTest::qWait(50);
    EXPECT_EQ(Alert::shared().presentedCustomAlert(), nullptr) << "an alert about screen recording at appearance";
    EXPECT_EQ(m_screen.requests, 0);
    grid.hide();

    m_media.video = MediaCaptureAuthorization::Status::denied;
    grid.show();
    ASSERT_TRUE(waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }));
    const QString text = Alert::shared().presentedCustomAlert()->informativeLabel()->text()
        + Alert::shared().presentedCustomAlert()->messageLabel()->text();
    EXPECT_FALSE(text.contains(QStringLiteral("Mac"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("video"))) << text.toStdString();
    QTest::mouseClick(Alert::shared().presentedCustomAlert()->acceptButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return Alert::shared().presentedCustomAlert() == nullptr; }));

    // The filter's location alert speaks of the Linux desktop too.
    m_location.status = LocationPermission::Status::denied;
    QTest::mouseClick(grid.filterBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([] { return Alert::shared().presentedCustomAlert() != nullptr; }));
    const QString location = Alert::shared().presentedCustomAlert()->informativeLabel()->text()
        + Alert::shared().presentedCustomAlert()->messageLabel()->text();
    EXPECT_FALSE(location.contains(QStringLiteral("Mac"))) << location.toStdString();
    EXPECT_TRUE(location.contains(QStringLiteral("Wi-Fi"))) << location.toStdString();
}

// The information dialog of a USB camera closes when the camera is unplugged.
TEST_F(CamerasTab, InformationDialogClosesWhenItsUSBCameraIsUnplugged)
{
    CamerasVC& grid = showGrid();
    ASSERT_TRUE(waitForCards(3));
    GlobalVariables::selectedCamera() = GridEntry::object(GlobalVariables::arrDevices().at(2));
    auto* info = new CameraInfoVC(GlobalVariables::cameraDirectory(), GlobalVariables::interfaceFlags(), &grid);
    info->setWindowFlag(Qt::Window);
    info->show();
    grid.deviceRemoved(WatchedDevice{QStringLiteral("/sys/fake"), kUsbNode, QString(), 3466, 0x1001});
    EXPECT_TRUE(waitFor([&] { return !info->isVisible(); }));
    delete info;
    GlobalVariables::selectedCamera().reset();
}

// The grid leaves the window controller's size alone and only brings a window that does not fit back into the
// usable area, title bar included.
TEST_F(CamerasTab, GridKeepsTheWindowsSizeAndOnlyFitsAWindowThatDoesNotFit)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct WindowCase {
        QRect start;
        bool keeps;
    };
    for (const WindowCase c : {WindowCase{QRect(available.topLeft() + QPoint(20, 20), available.size() / 2), true},
                               WindowCase{QRect(available.topLeft() - QPoint(40, 40), available.size() + QSize(80, 80)),
                                          false}}) {
        QWidget top;
        top.setGeometry(c.start);
        auto* grid = new CamerasVC(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                                   GlobalVariables::interfaceFlags(), &top);
        (void)grid;
        top.show();
        QTest::qWait(20);
        if (c.keeps)
            EXPECT_EQ(top.geometry(), c.start);
        else
            EXPECT_TRUE(available.contains(top.frameGeometry())) << top.frameGeometry().x() << "," << top.frameGeometry().y();
    }
}
