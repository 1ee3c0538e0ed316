/*
 * Checks how the camera grid's list is sorted, cleared of duplicates and placeholders, and kept
 * steady across status passes. Small builders wrap Wi-Fi cameras, USB cameras and placeholders as
 * list entries, and labels() turns a list back into short strings, so one expectation covers both
 * content and order. The list under test is the process-wide GlobalVariables::arrDevices(), which
 * the fixture empties around a case. Cases that build a CamerasVC install a fake capture source
 * first and take it out again at the end, since the shared pointer would outlive the local fake.
 */
#include "cameras/CamerasVC.h"
#include "cameras/GridEntry.h"

#include "GridFakes.h"
#include "support/TestEnvironment.h"

#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/Timing.h"
#include "store/Camera.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <functional>
#include <QTcpSocket>

#include <gtest/gtest.h>

using TestEnvironment::waitFor;

namespace {
// The UDN doubles as the name, so a case refers to a camera by one short string, which label()
// later gives back.
QVariant wifi(const QString& udn, const QString& mac = QString(), const QString& ip = QStringLiteral("127.0.0.9"))
{
    Camera row;
    row.udn = udn;
    row.name = udn;
    row.macAddress = mac;
    row.ipAddress = ip;
    return GridEntry::fromCamera(std::make_shared<WiFiCamera>(row, QStringLiteral("0")));
}

// Default-constructed instead of built from a stored row, so no MAC address is ever assigned. The
// duplicate test depends on that unset state.
QVariant wifiWithoutMac(const QString& udn)
{
    auto camera = std::make_shared<WiFiCamera>();
    camera->udn = udn;
    return GridEntry::fromCamera(camera);
}

// The unique ID is derived from the product ID in decimal: 0x0820 gives "usb-2080". Two entries
// with the same product therefore share an ID.
QVariant usb(quint16 productId, std::optional<QString> mac = std::nullopt)
{
    USBDevice device;
    device.productId = productId;
    device.uniqueID = QStringLiteral("usb-%1").arg(productId);
    device.macAddress = mac;
    return GridEntry::fromCamera(std::make_shared<USBCameraEntry>(device));
}

// Tests for a placeholder, then for a Wi-Fi camera, and takes whatever is left as a USB camera, so
// an entry has to be one of these three kinds.
QString label(const QVariant& entry)
{
    if (GridEntry::isPlaceholder(entry))
        return entry.toString();
    if (auto w = GridEntry::wifiCamera(entry))
        return w->udn.value_or(QStringLiteral("?"));
    // Four hexadecimal digits padded with zeros, so 0x0820 reads "0820" as in the expected lists.
    return QStringLiteral("%1").arg(GridEntry::usbCamera(entry)->deviceInfo.productId, 4, 16, QLatin1Char('0'));
}

QStringList labels(const QVariantList& list)
{
    QStringList out;
    for (const QVariant& e : list)
        out.append(label(e));
    return out;
}

class GridList : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalVariables::arrDevices().clear();
        GlobalVariables::preLiveCameras().clear();
    }
    // Lets go of the camera entries as soon as the case ends; the list itself lives as long as the
    // process.
    void TearDown() override { GlobalVariables::arrDevices().clear(); }
};
}

TEST_F(GridList, SortPutsWiFiByDescendingUdnThenUSBByDescendingProductThenPlaceholders)
{
    // Within each kind the input runs upwards, so merely grouping the kinds would give b, c, 0820,
    // 1001 and fail.
    QVariantList list{usb(0x0820), wifi(QStringLiteral("b")), GridEntry::fromPlaceholder(QStringLiteral("X")),
                      wifi(QStringLiteral("c")), usb(0x1001)};
    CamerasVC::sortCameraList(list);
    EXPECT_EQ(labels(list), (QStringList{"c", "b", "1001", "0820", "X"}));
}

TEST_F(GridList, CountText)
{
    // Zero takes the singular, like one; the plural starts at two.
    EXPECT_EQ(CamerasVC::countText(0), QStringLiteral("0 Camera detected"));
    EXPECT_EQ(CamerasVC::countText(1), QStringLiteral("1 Camera detected"));
    EXPECT_EQ(CamerasVC::countText(2), QStringLiteral("2 Cameras detected"));
    EXPECT_EQ(CamerasVC::countText(3), QStringLiteral("3 Cameras detected"));
}

// Lists are made when the case runs: camera objects must not outlive the application.
struct PlaceholderCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique and made of characters GoogleTest accepts there.
    const char* name;
    std::function<QVariantList()> list;
    QStringList expected;
};

class Placeholders : public GridList, public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(Placeholders, MatchedOnesGoAndTheRestMoveBehindTheCameras)
{
    GlobalVariables::arrDevices() = GetParam().list();
    // Edits the list in place, so the global list itself is compared afterwards.
    CamerasVC::removeMatchedAccessPointEntries(GlobalVariables::arrDevices());
    EXPECT_EQ(labels(GlobalVariables::arrDevices()), GetParam().expected);
}

// A placeholder goes when its name ends in the last six MAC digits of a listed camera, with
// separators and case ignored: a0-b1-c2-d3-e4-f5 gives D3E4F5, which removes Cam_AP_D3E4F5. Six
// digits alone are enough, as UsbMac shows. In ShortMacStopsTheScan, 12-34 has just four digits
// and ends the search, so the matching address of b is not reached and AP_D3E4F5 stays.
INSTANTIATE_TEST_SUITE_P(
    AccessPoints, Placeholders,
    ::testing::Values(
        PlaceholderCase{"WiFiMatch",
                        [] { return QVariantList{wifi("a", "a0-b1-c2-d3-e4-f5"), GridEntry::fromPlaceholder("Cam_AP_D3E4F5"), wifi("b", "00-11-22-33-44-55")}; },
                        {"a", "b"}},
        PlaceholderCase{"NoMatchMovesBehind",
                        [] { return QVariantList{GridEntry::fromPlaceholder("Cam_AP_999999"), wifi("a", "a0-b1-c2-d3-e4-f5"), usb(0x0820)}; },
                        {"a", "0820", "Cam_AP_999999"}},
        PlaceholderCase{"LowerCaseMacStillMatches",
                        [] { return QVariantList{wifi("a", "a0b1c2d3e4f5"), GridEntry::fromPlaceholder("AP_D3E4F5")}; }, {"a"}},
        PlaceholderCase{"UsbMac",
                        [] { return QVariantList{usb(0x0820, QStringLiteral("D3E4F5")), GridEntry::fromPlaceholder("AP_D3E4F5")}; },
                        {"0820"}},
        PlaceholderCase{"ShortMacStopsTheScan",
                        [] { return QVariantList{wifi("a", "12-34"), wifi("b", "a0-b1-c2-d3-e4-f5"), GridEntry::fromPlaceholder("AP_D3E4F5")}; },
                        {"a", "b", "AP_D3E4F5"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridList, DuplicatesAreRecognisedByExactMacOnly)
{
    GlobalVariables::arrDevices() = {wifiWithoutMac("a"), wifi("b", "A0-B1-C2-D3-E4-F5"), usb(0x1001)};
    // Two unset addresses count as equal, so z repeats a although their UDNs differ.
    EXPECT_TRUE(CamerasVC::isContainRepeatWiFiCam(GlobalVariables::arrDevices(), *GridEntry::wifiCamera(wifiWithoutMac("z"))));
    EXPECT_TRUE(CamerasVC::isContainRepeatWiFiCam(GlobalVariables::arrDevices(), *GridEntry::wifiCamera(wifi("z", "A0-B1-C2-D3-E4-F5"))));
    // The comparison is case-sensitive, unlike the matching of placeholders above.
    EXPECT_FALSE(CamerasVC::isContainRepeatWiFiCam(GlobalVariables::arrDevices(), *GridEntry::wifiCamera(wifi("z", "a0-b1-c2-d3-e4-f5"))));
    // With no addressless camera left in the list, an unset address has nothing to equal: it does
    // not match one that is set.
    GlobalVariables::arrDevices() = {wifi("b", "A0-B1-C2-D3-E4-F5")};
    EXPECT_FALSE(CamerasVC::isContainRepeatWiFiCam(GlobalVariables::arrDevices(), *GridEntry::wifiCamera(wifiWithoutMac("z"))));
}

TEST_F(GridList, DocumentCameraFilter)
{
    // Vendor and product reach the filter inside the model text, in decimal: 0x1001 becomes
    // ProductID_4097.
    auto device = [](int vendor, int product) {
        CaptureDevice d;
        d.modelID = QStringLiteral("UVC Camera VendorID_%1 ProductID_%2").arg(vendor).arg(product);
        return d;
    };
    for (int pid : {0x0811, 0x082F, 0x1001, 0x1003, 0x1004, 0x1006, 0x102F, 0x2601})
        EXPECT_TRUE(CamerasVC::isDocumentCamera(device(3466, pid))) << pid;
    // These sit one step outside accepted values: 0x0810 is just below 0x0811, 0x1002 and 0x1005
    // fall in gaps, 0x1030 follows 0x102F and 0x2600 precedes 0x2601.
    for (int pid : {0x0810, 0x1002, 0x1005, 0x1030, 0x2600})
        EXPECT_FALSE(CamerasVC::isDocumentCamera(device(3466, pid))) << pid;
    // A product ID accepted for vendor 3466 is refused under another vendor.
    EXPECT_FALSE(CamerasVC::isDocumentCamera(device(1133, 0x1001)));
}

TEST_F(GridList, ClassroomMatchIsExact)
{
    WiFiCamera camera;
    EXPECT_FALSE(CamerasVC::belongsToClassroom(camera, QString()));
    // A null string still counts as a BSSID that was set, and equals the null classroom; the unset
    // one before it belonged nowhere.
    camera.bssid = QString();
    EXPECT_TRUE(CamerasVC::belongsToClassroom(camera, QString()));
    camera.bssid = QStringLiteral("F5-E4-D3-C2-B1-A0");
    EXPECT_TRUE(CamerasVC::belongsToClassroom(camera, QStringLiteral("F5-E4-D3-C2-B1-A0")));
    EXPECT_FALSE(CamerasVC::belongsToClassroom(camera, QStringLiteral("f5-e4-d3-c2-b1-a0")));
    // Separators are not normalised here, so a caller has to bring both addresses to the same form
    // first.
    camera.bssid = QStringLiteral("F5:E4:D3:C2:B1:A0");
    EXPECT_FALSE(CamerasVC::belongsToClassroom(camera, QStringLiteral("F5-E4-D3-C2-B1-A0")));
}

// A camera missing from a cycle that cannot be reached stays once, offline, then goes; every pass ends even when
// the probe cannot be formed, and a camera that still answers stays online.
TEST_F(GridList, StatusPassKeepsAnUnreachableCameraOnceAndEndsEveryCycle)
{
    Timing::setScale(0.01);
    QTcpServer answering;
    // Port 0 lets the system pick a free port, which is handed to the description port setting
    // below.
    ASSERT_TRUE(answering.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    QObject::connect(&answering, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = answering.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
            s->readAll();
            // Content-Length must equal the body's size: <root/> is seven bytes.
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 7\r\n\r\n<root/>");
            s->disconnectFromHost();
        });
    });
    InstallSettings::shared().set(QStringLiteral("camera/descriptionPort"), answering.serverPort());

    // Declared before the grid, so it is destroyed after it.
    FakeCaptureDeviceSource capture;
    CaptureDeviceSource::setShared(&capture);
    CamerasVC::setWatcherFactory({});
    CamerasVC grid(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                   GlobalVariables::interfaceFlags());
    // One camera for each outcome: gone has an address no probe can be formed from, answers is
    // missing from the cycle but reaches the server above, and live is reported by discovery.
    GlobalVariables::arrDevices() = {wifi("gone", "m1", "not-an-address"), usb(0x1001),
                                     wifi("answers", "m2", "127.0.0.1"), wifi("live", "m3", "127.0.0.9")};
    GlobalVariables::preLiveCameras() = {QStringLiteral("live")};
    // The refresh notification marks the end of a pass, so the count tells which pass has
    // finished.
    int refreshes = 0;
    NotificationCenter::shared().addObserver(QStringLiteral("updateCameralistVCTableview"), &grid,
                                             [&](const Notification&) { ++refreshes; });
    grid.cameraStatusChange();
    ASSERT_TRUE(waitFor([&] { return refreshes == 1; }));
    EXPECT_EQ(labels(GlobalVariables::arrDevices()), (QStringList{"live", "gone", "answers", "1001"}));
    for (const QVariant& e : GlobalVariables::arrDevices()) {
        if (auto w = GridEntry::wifiCamera(e)) {
            EXPECT_EQ(w->isOnline, *w->udn != QLatin1String("gone")) << w->udn->toStdString();
        }
    }

    // Now live is missing for the first time and is kept, as gone was in the pass before. gone has
    // already spent a pass offline and is dropped, while answers stays because its probe succeeds
    // again.
    GlobalVariables::preLiveCameras().clear();
    grid.cameraStatusChange();
    ASSERT_TRUE(waitFor([&] { return refreshes == 2; }));
    EXPECT_EQ(labels(GlobalVariables::arrDevices()), (QStringList{"live", "answers", "1001"}));
    // The shared pointer must stop referring to the local fake before that goes out of scope. The
    // settings and the time scale are process-wide too and would carry over into later cases.
    CaptureDeviceSource::setShared(nullptr);
    CamerasVC::resetHooks();
    InstallSettings::shared().clearOverrides();
    Timing::setScale(1.0);
}

// Discovery cycles never reorder the list under the cards on screen: a card's index names the same camera before,
// during and after each status pass.
TEST_F(GridList, StatusPassesKeepTheListInItsOrder)
{
    FakeCaptureDeviceSource capture;
    CaptureDeviceSource::setShared(&capture);
    CamerasVC::setWatcherFactory({});
    CamerasVC grid(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                   GlobalVariables::interfaceFlags());
    // Already the order sorting gives, so a correct pass has nothing to move.
    const QStringList order{"c", "b", "a", "1001", "QorxTk4W-0A0B0C"};
    GlobalVariables::arrDevices() = {wifi("c"), wifi("b"), wifi("a"), usb(0x1001),
                                     GridEntry::fromPlaceholder(QStringLiteral("QorxTk4W-0A0B0C"))};
    int refreshes = 0;
    NotificationCenter::shared().addObserver(QStringLiteral("updateCameralistVCTableview"), &grid,
                                             [&](const Notification&) { ++refreshes; });
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Set anew for each cycle so that the three count as seen, and in the opposite order to
        // the list, so that taking over discovery's order would show.
        GlobalVariables::preLiveCameras() = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        grid.cameraStatusChange();
        // Checked before the event loop runs again, which catches a reordering made inside the
        // call; the second check covers the work finished later.
        EXPECT_EQ(labels(GlobalVariables::arrDevices()), order);
        ASSERT_TRUE(waitFor([&] { return refreshes == cycle; }));
        EXPECT_EQ(labels(GlobalVariables::arrDevices()), order);
    }
    CaptureDeviceSource::setShared(nullptr);
    CamerasVC::resetHooks();
}

// The scan's camera networks are the placeholders: one no longer seen goes, one whose camera is already listed (the
// last six digits of its MAC address) never comes, and a camera found later takes its network's placeholder away.
TEST_F(GridList, TheCameraNetworksOfAScanAreThePlaceholdersUntilTheirCameraIsListed)
{
    FakeCaptureDeviceSource capture;
    CaptureDeviceSource::setShared(&capture);
    CamerasVC::setWatcherFactory({});
    CamerasVC grid(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                   GlobalVariables::interfaceFlags());
    GlobalVariables::arrDevices() = {GridEntry::fromPlaceholder(QStringLiteral("QorxTk4W-AAAAAA")),
                                     wifi(QStringLiteral("c"), QStringLiteral("A0-B1-C2-D3-E4-F5"))};
    // AAAAAA is absent from this scan and goes, D3E4F5 matches the address of c and is not added,
    // and 0A0B0C comes in behind the camera.
    grid.takeInAccessPointNetworks({QStringLiteral("QorxTk5W-0A0B0C"), QStringLiteral("QorxTk4W-D3E4F5")});
    EXPECT_EQ(labels(GlobalVariables::arrDevices()), (QStringList{"c", "QorxTk5W-0A0B0C"}));
    // Seeing the same network again must not add a second placeholder.
    grid.takeInAccessPointNetworks({QStringLiteral("QorxTk5W-0A0B0C")});
    EXPECT_EQ(labels(GlobalVariables::arrDevices()), (QStringList{"c", "QorxTk5W-0A0B0C"}));

    // The address ends in 0A0B0C, the network still shown as a placeholder. Appending puts d last,
    // so the update has to both remove that placeholder and sort d ahead of c.
    GlobalVariables::arrDevices().append(wifi(QStringLiteral("d"), QStringLiteral("11-22-33-0A-0B-0C")));
    grid.updateAllCameraList();
    EXPECT_EQ(labels(GlobalVariables::arrDevices()), (QStringList{"d", "c"}));
    CaptureDeviceSource::setShared(nullptr);
    CamerasVC::resetHooks();
}

TEST_F(GridList, ScreenRecordingProbeCountsOnlyNamedWindowsOfOtherApplications)
{
    FakeScreenCapturePermission screen;
    ScreenCapturePermission::setShared(&screen);
    FakeCaptureDeviceSource capture;
    CaptureDeviceSource::setShared(&capture);
    CamerasVC grid(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                   GlobalVariables::interfaceFlags());
    const qint64 own = QCoreApplication::applicationPid();
    screen.access = ScreenCapturePermission::SessionAccess::perWindow;
    screen.executables = {{own, "velmo"}, {4242, "Dock"}, {5151, "firefox"}};
    using W = ScreenCapturePermission::OnScreenWindow;
    // Each window fails for a reason of its own: it belongs to this process, to the Dock, has no
    // title, has no owner, or its process 9999 has no known executable.
    screen.windows = QList<W>{W{own, QStringLiteral("Velmo")}, W{4242, QStringLiteral("Dock")}, W{5151, QVariant()},
                              W{QVariant(), QStringLiteral("x")}, W{9999, QStringLiteral("gone")}};
    EXPECT_FALSE(grid.canRecordScreen());
    // The same process as the untitled window above, so the title alone turns the answer.
    screen.windows->append(W{5151, QStringLiteral("Firefox")});
    EXPECT_TRUE(grid.canRecordScreen());
    // No window list at all, unlike an empty one, also means no under per-window access.
    screen.windows.reset();
    EXPECT_FALSE(grid.canRecordScreen());
    // Granted access answers by itself: the window list is still unset here.
    screen.access = ScreenCapturePermission::SessionAccess::granted;
    EXPECT_TRUE(grid.canRecordScreen());
    ScreenCapturePermission::setShared(nullptr);
    CaptureDeviceSource::setShared(nullptr);
}
