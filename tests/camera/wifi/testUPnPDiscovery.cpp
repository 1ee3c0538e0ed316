/*
 * Runs camera discovery against a simulated camera on loopback and watches what it reports through
 * its delegate. A camera can be found in two ways: by answering the multicast-style search, or by
 * answering a direct probe of a gateway address. Each test opens or closes one of these ways
 * through the settings and the gateway list, then waits on the event loop for the outcome. Timers
 * run at a hundredth of their length unless a test restores them, and the global camera lists are
 * emptied before each test because discovery changes them.
 */
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraGatewayIP.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/Timing.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"

using TestEnvironment::waitFor;

namespace {
// Keeps every report, repeats included, so a test can tell the number of reports from the number
// of stored records.
struct Recorder : UPnPDiscoveryDelegate {
    void wifiDeviceAddedWithDeviceInfo(const QVariantMap& deviceInfo) override { added.append(deviceInfo); }
    void cameraStatusChange() override { ++statusChanges; }
    QList<QVariantMap> added;
    int statusChanges = 0;
};

// Stands in for the SSDP group where a test wants no camera to answer, and counts what arrives.
struct SilentGroup {
    // Port 0 lets the system choose a free port, which start() reads back with localPort().
    SilentGroup() { socket.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0); }
    int count()
    {
        // Drains what is waiting and adds it to a running total, so waitFor can call this
        // repeatedly without losing earlier datagrams.
        while (socket.hasPendingDatagrams()) {
            socket.receiveDatagram();
            ++received;
        }
        return received;
    }
    QUdpSocket socket;
    int received = 0;
};

class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // At this scale the 15 s search cycle takes about 150 ms.
        Timing::setScale(0.01);
        GlobalVariables::wifiSSID().clear();
        GlobalVariables::liveCameras().clear();
        GlobalVariables::preLiveCameras().clear();
        // A known starting value, so a test can see that a successful probe replaced it.
        GlobalVariables::cameraGatewayIP() = QStringLiteral("192.168.1.10");
    }
    void TearDown() override
    {
        // Discovery goes first, while the recorder and the gateway list it points to still exist
        // and before its settings are cleared.
        discovery.reset();
        InstallSettings::shared().clearOverrides();
        Timing::setScale(1.0);
    }

    // With ssdp false the search is sent to the silent socket, so the camera can be found by the
    // gateway probe alone. The simulator must be running before the settings are written, because
    // its ports are known only then.
    void start(bool ssdp = true)
    {
        CameraSimulator::Config config;
        config.ssdp = ssdp;
        ASSERT_TRUE(sim.start(config));
        auto& settings = InstallSettings::shared();
        settings.set(QString(CameraConnectionKeys::kSsdpAddress), QStringLiteral("127.0.0.1"));
        settings.set(QString(CameraConnectionKeys::kSsdpPort), ssdp ? sim.ssdpPort() : group.socket.localPort());
        settings.set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        // Created after the overrides are in place, so that it cannot pick up the real group
        // address and port.
        discovery = std::make_unique<UPnPDiscovery>();
        discovery->uPnPDiscoveryDelegate = &recorder;
        // The probe never leaves loopback in tests.
        discovery->setGatewayAddressSource([this] { return gateways; });
    }

    CameraSimulator sim;
    SilentGroup group;
    Recorder recorder;
    // The source installed by start() returns this list at the time of the call, so a test may
    // fill it after start(). Left empty, it switches the probe off.
    QStringList gateways;
    std::unique_ptr<UPnPDiscovery> discovery;
};
}

TEST(UPnPDiscoverySearch, MessageIsTheSixLineMSearch)
{
    // Removes overrides from other tests, since the expected text holds the default address and
    // port.
    InstallSettings::shared().clearOverrides();
    UPnPDiscovery discovery;
    EXPECT_EQ(discovery.address, QStringLiteral("239.255.255.250"));
    EXPECT_EQ(discovery.port, 1900);
    EXPECT_EQ(discovery.searchMessage(),
              QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 5\r\n"
                         "ST: urn:camera-maker.invalid:device:WirelessDidEvi:1\r\n\r\n"));
}

TEST_F(DiscoveryTest, ReportsTheCameraThatAnswersTheSearch)
{
    start();
    discovery->discoverDevices();
    ASSERT_TRUE(waitFor([&] { return !recorder.added.isEmpty(); }));
    // Compares the bytes that arrived with the message built locally, so the search is checked on
    // the wire as well.
    EXPECT_EQ(sim.lastSsdpSearch(), discovery->searchMessage());
    const QVariantMap& info = recorder.added.first();
    EXPECT_EQ(info.value("deviceIPAddress").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info.value("deviceName").toString(), sim.state().name);
    EXPECT_EQ(info.value("deviceMacAddress").toString(), sim.state().macAddress);
    ASSERT_EQ(discovery->arrDevices.size(), 1);
    EXPECT_EQ(discovery->arrDevices.first().cameraMacAddress, sim.state().macAddress);
    EXPECT_TRUE(discovery->discoverTimer.isActive());
}

TEST_F(DiscoveryTest, KeepsOneRecordPerCameraHoweverOftenItAnswers)
{
    // Only the two searches below: the cycle's own search comes 15 s later.
    Timing::setScale(1.0);
    start();
    // The same camera is now reachable both by search and by probe, which makes the merging of
    // records across the two ways visible.
    gateways = {QStringLiteral("127.0.0.1")};
    discovery->discoverDevices();
    discovery->discoverDevices();
    // Two searches and two probes: four reports, one record.
    ASSERT_TRUE(waitFor([&] { return recorder.added.size() >= 4; }));
    EXPECT_EQ(discovery->arrDevices.size(), 1);
    EXPECT_EQ(sim.ssdpSearchCount(), 2);
}

TEST_F(DiscoveryTest, GatewayProbeFindsTheCameraAndRemembersItsAddress)
{
    start(false);
    // Nothing answers at the first address, so the test also shows that a dead candidate does not
    // keep the next one from being found.
    gateways = {QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.1")};
    discovery->discoverDevices();
    ASSERT_TRUE(waitFor([&] { return !recorder.added.isEmpty(); }));
    EXPECT_EQ(GlobalVariables::cameraGatewayIP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(recorder.added.first().value("deviceMacAddress").toString(), sim.state().macAddress);
    EXPECT_TRUE(waitFor([&] { return group.count() == 1; }));
    // The silent address reports nothing and changes nothing.
    QTest::qWait(100);
    EXPECT_EQ(recorder.added.size(), 1);
}

TEST_F(DiscoveryTest, OnACamerasOwnNetworkOnlyTheSearchGoesOut)
{
    start(false);
    gateways = {QStringLiteral("127.0.0.1")};
    // The camera name stands after other text, so a check of the beginning of the network name
    // alone would fail here.
    GlobalVariables::wifiSSID() = QStringLiteral("school QorxCam-1234");
    discovery->discoverDevices();
    EXPECT_TRUE(waitFor([&] { return group.count() == 1; }));
    // Absence can't be waited for, so a fixed pause gives an unwanted probe time to reach the
    // simulator.
    QTest::qWait(100);
    EXPECT_EQ(sim.descriptionRequestCount(), 0);
    EXPECT_TRUE(recorder.added.isEmpty());
}

TEST_F(DiscoveryTest, StationCycleRotatesTheLiveListsUntilStopped)
{
    start(false);
    GlobalVariables::liveCameras() = {QStringLiteral("udn-a")};
    discovery->discoverDevices();
    discovery->discoverDevices(); // no second timer
    ASSERT_TRUE(waitFor([&] { return recorder.statusChanges >= 1; }));
    // One tick moves the live list to the previous one and leaves the live list empty, ready for
    // the cameras heard in the next period.
    EXPECT_EQ(GlobalVariables::preLiveCameras(), QStringList{QStringLiteral("udn-a")});
    EXPECT_TRUE(GlobalVariables::liveCameras().isEmpty());
    // Two searches come from the direct calls, so the third must come from the timer.
    EXPECT_TRUE(waitFor([&] { return group.count() >= 3; }));

    discovery->stopDiscovery();
    const int changes = recorder.statusChanges;
    // Filled after the stop: a tick that still fired would move this entry away and raise the
    // change count.
    GlobalVariables::liveCameras() = {QStringLiteral("udn-b")};
    // Waits three cycle periods in scaled time, enough for a surviving timer to show itself.
    QTest::qWait(Timing::ms(15.0) * 3);
    EXPECT_EQ(recorder.statusChanges, changes);
    EXPECT_EQ(GlobalVariables::liveCameras(), QStringList{QStringLiteral("udn-b")});
}

TEST_F(DiscoveryTest, AccessPointCycleRepeatsOnItsOwnSocketUntilTheWizardEnds)
{
    start();
    discovery->discoverDevices();
    discovery->discoverDevicesForAPMode();
    EXPECT_NE(discovery->udpSocket, discovery->apUdpSocket);
    // The two calls account for one search each; reaching four takes repeats from the timers.
    ASSERT_TRUE(waitFor([&] { return sim.ssdpSearchCount() >= 4; }));
    EXPECT_TRUE(waitFor([&] { return !recorder.added.isEmpty(); }));
    discovery->stopDiscovery();
    // Both cycles have to be stopped, since either one would keep raising the search count checked
    // below.
    discovery->stopAPModeDiscovery();
    // Lets datagrams already sent arrive before the count is taken as the baseline.
    QTest::qWait(50);
    const int searches = sim.ssdpSearchCount();
    QTest::qWait(Timing::ms(10.0) * 3);
    EXPECT_EQ(sim.ssdpSearchCount(), searches);
}

TEST_F(DiscoveryTest, IgnoresAnswersThatAreNotThisCamerasOrNotText)
{
    start();
    // The first answer has a foreign device type, the second a location on another host, and the
    // third is not valid text. The third gives its length of 12 because the zero byte inside would
    // otherwise end the array after two bytes.
    const QList<QByteArray> answers = {
        QByteArray("HTTP/1.1 200 OK\r\nST: urn:other:device:Printer:1\r\nLOCATION: http://127.0.0.1/x.xml\r\n\r\n"),
        // The LOCATION must name the sender itself.
        QString::fromUtf8(sim.ssdpAnswer()).replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.9")).toUtf8(),
        QByteArray("\xff\xfe\x00 not text", 12),
    };
    for (const QByteArray& answer : answers) {
        sim.setSsdpAnswerOverride(answer);
        discovery->discoverDevices();
    }
    ASSERT_TRUE(waitFor([&] { return sim.ssdpSearchCount() >= 3; }));
    QTest::qWait(150);
    EXPECT_TRUE(recorder.added.isEmpty());
    // Zero requests show that an answer is turned down before its description is fetched, not
    // afterwards.
    EXPECT_EQ(sim.descriptionRequestCount(), 0);
}
