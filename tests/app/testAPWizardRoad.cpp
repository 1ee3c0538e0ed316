// The access-point set-up from the camera grid to the home window, against the camera simulator playing the
// camera's own access point and python3-dbusmock playing NetworkManager, with shrunk timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include "app/HomeVC.h"
#include "app/Screens.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/CameraSetUpTimes.h"
#include "camera/wifi/NetworkManagerMock.h"
#include "camera/wifi/PasscodeStore.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WiFiCamera.h"
#include "camera/wifi/WifiListDiscovery.h"
#include "cameras/CameraConnectFlow.h"
#include "cameras/CameraPasscodePanel.h"
#include "cameras/CamerasVC.h"
#include "cameras/GridEntry.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "provisioning/APSaveCameraVC.h"
#include "provisioning/APScreenVC.h"
#include "provisioning/APSecretRow.h"
#include "provisioning/APWifiConnectVC.h"
#include "provisioning/WifiDiscovery.h"
#include "sim/CameraSimulator.h"
#include "store/CameraManagedObject.h"
#include "support/TestEnvironment.h"
#include "widgets/FakeAlertDisplay.h"

#include <memory>

namespace {
const QString kCameraNetwork = QStringLiteral("QorxTk4W_12AB");
const QString kHomeNetwork = QStringLiteral("Home");
const QString kHomePassword = QStringLiteral("Secret-Pass-42");
const QString kPasscode = QStringLiteral("qz47"); // letters outside hex, so no packet text spells it by chance
const QString kWpaPath = QStringLiteral("/tmp/wpa_supplicant.conf");
constexpr int kWaitMs = 20000;
constexpr quint32 kSetPasscode = 0x8000000D;

APScreenVC* openWizard()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<APScreenVC*>(w); wizard && wizard->isVisible())
            return wizard;
    return nullptr;
}

class APWizardRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timing::setScale(0.1);
        AlertDisplay::setShared(&alerts);
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
        ASSERT_TRUE(mock.ready()) << "the NetworkManager mock did not start";
        device = mock.addWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
        ASSERT_FALSE(mock.addAccessPoint(device, QStringLiteral("h"), kHomeNetwork, QStringLiteral("00:11:22:33:44:01"),
                                         70, NetworkManagerMock::kPsk).isEmpty());
        mock.join(device, kHomeNetwork);
        WifiListDiscovery::setSharedBus(mock.bus());

        // The keychain is the test session's real one, shared by tests running at the same time: this camera's
        // item is written by no other test.
        sim.state().macAddress = QStringLiteral("B0B1C2D3E4A7");
        sim.state().udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-b0b1c2d3e4a7");
        CameraSimulator::Config config;
        config.address = QHostAddress(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(sim.start(config));
        auto& settings = InstallSettings::shared();
        settings.set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        settings.set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        settings.set(QString(CameraConnectionKeys::kSsdpAddress), QStringLiteral("127.0.0.1"));
        settings.set(QString(CameraConnectionKeys::kSsdpPort), sim.ssdpPort());
        settings.set(QStringLiteral("provisioning/candidateAddresses"), QStringLiteral("127.0.0.1"));
        settings.set(QStringLiteral("provisioning/accessPointPassphrase"), QStringLiteral("camerapass"));
        cameraGatewayIP() = QStringLiteral("127.0.0.1");
        UPnPDiscovery::resetShared();
        UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{}; });
        CamerasVC::setWatcherFactory({});

        Screens::registerAll([this] {
            ++relaunches;
            return true;
        });
        window = std::make_unique<QMainWindow>();
        home = new HomeVC(window.get());
        window->setCentralWidget(home);
        window->resize(1280, 800);
        window->show();
        grid = qobject_cast<CamerasVC*>(home->tabScreen(0));
        ASSERT_NE(grid, nullptr);
        // The grid has seen the camera on the network it is on: the home network.
        ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalVariables::wifiSSID() == kHomeNetwork; }, kWaitMs));
    }

    void TearDown() override
    {
        window.reset();
        WifiDiscovery::shared().disconnectSocket();
        WifiListDiscovery::resetShared();
        UPnPDiscovery::resetShared();
        CamerasVC::resetHooks();
        AlertDisplay::resetShared();
        InstallSettings::shared().clearOverrides();
        GlobalVariables::arrDevices().clear();
        Timing::setScale(1.0);
    }

    void addCameraNetwork()
    {
        ASSERT_FALSE(mock.addAccessPoint(device, QStringLiteral("c"), kCameraNetwork,
                                         QStringLiteral("00:11:22:33:44:02"), 90, NetworkManagerMock::kPsk)
                         .isEmpty());
    }

    // The user opens the camera's access-point entry in the grid.
    APScreenVC* openFromGrid()
    {
        GlobalVariables::arrDevices().append(GridEntry::fromPlaceholder(kCameraNetwork));
        grid->connectFlow().attach();
        grid->connectFlow().loadList(int(GlobalVariables::arrDevices().size()) - 1);
        APScreenVC* wizard = nullptr;
        TestEnvironment::waitFor([&] { return (wizard = openWizard()) != nullptr; }, kWaitMs);
        return wizard;
    }

    // The camera paired and its network settings are asked for.
    APWifiConnectVC* waitForHomeNetworkStep(QPointer<APScreenVC> wizard)
    {
        TestEnvironment::waitFor([&] { return wizard && wizard->wifiConnectVC(); }, kWaitMs);
        return wizard ? wizard->wifiConnectVC() : nullptr;
    }

    APSaveCameraVC* chooseHomeNetwork(APWifiConnectVC* step)
    {
        EXPECT_EQ(step->wifiComboBox->currentText(), kHomeNetwork);
        QTest::keyClicks(step->passwordView->secureField(), kHomePassword);
        QTest::mouseClick(step->connectBtn, Qt::LeftButton);
        QPointer<APWifiConnectVC> guard(step);
        TestEnvironment::waitFor([&] { return guard && guard->saveCameraVC(); }, kWaitMs);
        return guard ? guard->saveCameraVC() : nullptr;
    }

    bool gridListsCamerasAgain()
    {
        return TestEnvironment::waitFor(
            [] {
                for (const QVariant& entry : std::as_const(GlobalVariables::arrDevices()))
                    if (GridEntry::wifiCamera(entry))
                        return true;
                return false;
            },
            kWaitMs);
    }

    std::optional<QString> currentNetwork() { return WifiListDiscovery::shared()->fetchCurrentSSID(); }

    FakeAlertDisplay alerts;
    NetworkManagerMock mock;
    QString device;
    CameraSimulator sim;
    std::unique_ptr<QMainWindow> window;
    HomeVC* home = nullptr;
    CamerasVC* grid = nullptr;
    int relaunches = 0;
};
}

TEST_F(APWizardRoad, NamesThePasscodedCameraPutsItOnTheHomeNetworkAndComesBackToTheGrid)
{
    addCameraNetwork();
    QPointer<APScreenVC> wizard = openFromGrid();
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(GlobalVariables::arrDevices().isEmpty());
    APWifiConnectVC* network = waitForHomeNetworkStep(wizard);
    ASSERT_NE(network, nullptr) << "the camera did not pair";
    EXPECT_EQ(currentNetwork(), kCameraNetwork);
    APSaveCameraVC* naming = chooseHomeNetwork(network);
    ASSERT_NE(naming, nullptr) << "the camera did not take the network settings";
    const QByteArray settingsFile = sim.fileContent(kWpaPath);
    EXPECT_TRUE(settingsFile.contains("ssid=\"Home\"")) << settingsFile.constData();
    EXPECT_TRUE(settingsFile.contains("key_mgmt=WPA-PSK"));
    EXPECT_TRUE(settingsFile.contains("psk=\"" + kHomePassword.toUtf8() + '"'));

    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return naming->cameraNameTxtField->text() == sim.state().name; }, kWaitMs))
        << "the camera's device information did not arrive";
    naming->cameraNameTxtField->clear();
    QTest::keyClicks(naming->cameraNameTxtField, QStringLiteral("Room 12"));
    QTest::keyClicks(naming->passcodeView->secureField(), kPasscode);
    const QString key = PasscodeStore::keyFor(sim.state().macAddress);
    const QString udn = naming->deviceInfo().value(QStringLiteral("deviceUDID")).toString();
    QTest::mouseClick(naming->doneBtn, Qt::LeftButton);

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs)) << "the wizard did not end";
    EXPECT_EQ(sim.passcodesSet(), QStringList{kPasscode});
    EXPECT_EQ(sim.state().name, QStringLiteral("Room 12"));
    EXPECT_EQ(sim.switchModeRequests(), 1);
    EXPECT_EQ(currentNetwork(), kHomeNetwork);
    const std::optional<Camera> stored = CameraManagedObject::shared().fetchTheCameraWithID(udn);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Room 12"));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return PasscodeStore::read(sim.state().macAddress) == kPasscode; }))
        << qPrintable(key);
    EXPECT_GT(CameraSetUpTimes(Preferences::shared()).secondsFor(sim.state().macAddress), 0);
    EXPECT_TRUE(gridListsCamerasAgain());
    EXPECT_EQ(relaunches, 0);
}

TEST_F(APWizardRoad, NetworkThatNeverJoinsAsksToRelaunchAfterThreeRetries)
{
    // The camera's network is nowhere to be seen, so no join ever lands on it.
    for (const bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "YES relaunches" : "NO goes home");
        alerts.shown.clear();
        QPointer<APScreenVC> wizard = openFromGrid();
        ASSERT_TRUE(wizard);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }, kWaitMs));
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.front().panel.messageText, QStringLiteral("Network problem"));
        EXPECT_EQ(alerts.shown.front().panel.informativeText,
                  QStringLiteral("The app relaunches automatically because we have detected the app network problem."));
        EXPECT_EQ(wizard->connCameraVC()->retryCount(), 4);
        EXPECT_FALSE(WifiDiscovery::shared().isSocketConnected());
        alerts.answer(relaunch ? 0 : 1);
        EXPECT_EQ(relaunches, relaunch ? 1 : 0);
        if (relaunch) {
            // The relaunch ends this copy; here nothing ends it, so the wizard is closed by hand.
            wizard->close();
        }
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs));
        EXPECT_TRUE(gridListsCamerasAgain());
        relaunches = 0;
    }
}

TEST_F(APWizardRoad, CameraThatNeverConfirmsItsNameIsNeitherStoredNorKeptInTheKeychain)
{
    addCameraNetwork();
    sim.setIgnoredCommands({kSetPasscode}); // the camera never takes the new passcode
    // A camera no other test stores, with a keychain item no other test writes.
    sim.state().macAddress = QStringLiteral("B0B1C2D3E4F6");
    sim.state().udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-b0b1c2d3e4f6");
    QPointer<APScreenVC> wizard = openFromGrid();
    ASSERT_TRUE(wizard);
    APWifiConnectVC* network = waitForHomeNetworkStep(wizard);
    ASSERT_NE(network, nullptr);
    APSaveCameraVC* naming = chooseHomeNetwork(network);
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !naming->deviceInfo().isEmpty(); }, kWaitMs));
    const QString udn = naming->deviceInfo().value(QStringLiteral("deviceUDID")).toString();
    ASSERT_FALSE(udn.isEmpty());
    QTest::keyClicks(naming->passcodeView->secureField(), kPasscode);
    QTest::mouseClick(naming->doneBtn, Qt::LeftButton);

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs));
    ASSERT_FALSE(alerts.shown.isEmpty());
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Failed to change camera Information"));
    EXPECT_TRUE(alerts.shown.last().panel.informativeText.contains(QStringLiteral("open it again from the camera list")));
    // Sent once and again at the 11th, 22nd and 33rd second.
    EXPECT_EQ(sim.receivedCommands().count(kSetPasscode), 4);
    EXPECT_EQ(sim.switchModeRequests(), 0);
    EXPECT_FALSE(CameraManagedObject::shared().fetchTheCameraWithID(udn).has_value());
    EXPECT_EQ(PasscodeStore::read(sim.state().macAddress), std::nullopt);
    EXPECT_TRUE(gridListsCamerasAgain());
}

TEST_F(APWizardRoad, ClosingTheWizardAnyWayBringsTheCameraListBackAndDropsTheCamera)
{
    addCameraNetwork();
    const std::vector<std::pair<const char*, std::function<void(APScreenVC*)>>> routes{
        {"title bar", [](APScreenVC* w) { w->close(); }},
        {"Escape", [](APScreenVC* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Cancel", [](APScreenVC* w) { QTest::mouseClick(w->wifiConnectVC()->cancelBtn, Qt::LeftButton); }},
    };
    for (const auto& [name, close] : routes) {
        SCOPED_TRACE(name);
        QPointer<APScreenVC> wizard = openFromGrid();
        ASSERT_TRUE(wizard);
        ASSERT_NE(waitForHomeNetworkStep(wizard), nullptr);
        ASSERT_TRUE(WifiDiscovery::shared().isSocketConnected());
        close(wizard);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs));
        EXPECT_FALSE(WifiDiscovery::shared().isSocketConnected());
        EXPECT_FALSE(WifiDiscovery::shared().isAliveTimerValid());
        EXPECT_TRUE(gridListsCamerasAgain());
        // Back on the home network for the next route.
        mock.join(device, kHomeNetwork);
    }
}
