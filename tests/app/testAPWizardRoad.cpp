// The access-point set-up from the camera grid to the home window, against the camera simulator playing the
// camera's own access point and python3-dbusmock playing NetworkManager, with shrunk timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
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
#include "cameras/CameraCollectionView.h"
#include "cameras/CameraConnectFlow.h"
#include "cameras/CameraItem.h"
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
#include "support/UiStallProbe.h"
#include "widgets/FakeAlertDisplay.h"

#include <memory>

namespace {
// The network name doubles as the label of a grid placeholder and as the access point offered by
// the NetworkManager mock. Both have to spell it alike, because the tests compare it with the
// network the computer is on.
const QString kCameraNetwork = QStringLiteral("QorxTk4W_12AB");
const QString kHomeNetwork = QStringLiteral("Home");
const QString kHomePassword = QStringLiteral("Secret-Pass-42");
const QString kPasscode = QStringLiteral("qz47"); // letters outside hex, so no packet text spells it by chance
const QString kWpaPath = QStringLiteral("/tmp/wpa_supplicant.conf");
// Upper limit for a single wait, in milliseconds. It only fits because the timers are shrunk: the
// passcode command, for one, is repeated up to the 33rd second, which would outlast 20000 ms at
// full scale.
constexpr int kWaitMs = 20000;
constexpr quint32 kSetPasscode = 0x8000000D;

// Keeps a picture of what the user sees when the run asks for pictures (VELMO_SCREENSHOT_DIR).
void keepPicture(QWidget* widget, const QString& name)
{
    // Without the variable the function returns before the extra wait below, so a normal run loses
    // no time on pictures. A null widget is passed over as well, which lets callers hand in a
    // guarded pointer that has gone null.
    const QString dir = qEnvironmentVariable("VELMO_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    // The condition is never true, so this uses up its whole 300 ms and gives the widget time to
    // paint before it is grabbed. Things may change meanwhile, so callers must not rely on
    // pointers they looked up before the picture.
    TestEnvironment::waitFor([] { return false; }, 300);
    widget->grab().save(QDir(dir).filePath(QStringLiteral("apsetup-") + name + QStringLiteral(".png")));
}

// An alert as the message box of the application shows it, for its picture.
void keepAlertPicture(const AlertPanel& panel, const QString& name)
{
    // The fake display shows no window of its own, so the recorded panel is copied into a real
    // message box. Plain text keeps any markup in the wording from being interpreted.
    QMessageBox box;
    box.setIcon(QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(panel.messageText);
    box.setInformativeText(panel.informativeText);
    for (const QString& button : panel.buttons)
        box.addButton(button, QMessageBox::AcceptRole);
    box.show();
    keepPicture(&box, name);
}

// The wizard is a window of its own, so it is searched among the application's top-level widgets.
// Hidden ones are passed over, and the result is null while none is visible; callers therefore
// poll this function instead of calling it once.
APScreenVC* openWizard()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<APScreenVC*>(w); wizard && wizard->isVisible())
            return wizard;
    return nullptr;
}

// Builds the whole stage for each test: a mocked network with the computer on the home network, a
// running camera simulator, and a home window whose grid has noticed both. The helpers walk the
// wizard one step at a time and return null when a step does not appear, so a test can stop there
// with its own message.
class APWizardRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything that may start a timer. The scale is global to the process, which
        // is why TearDown puts it back to 1.0.
        Timing::setScale(0.1);
        AlertDisplay::setShared(&alerts);
        Preferences::shared().setValue(PreferenceKeys::kIsLicenseAgreement, true);
        // A fatal failure in SetUp skips the test body, but TearDown still runs. TearDown must
        // therefore cope with a window and a session that were never created.
        ASSERT_TRUE(mock.ready()) << "the NetworkManager mock did not start";
        device = mock.addWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
        ASSERT_FALSE(mock.addAccessPoint(device, QStringLiteral("h"), kHomeNetwork, QStringLiteral("00:11:22:33:44:01"),
                                         70, NetworkManagerMock::kPsk).isEmpty());
        // The computer has to be on the home network before the grid opens. That is the network
        // the wizard later offers for the camera and the one the computer must return to at the
        // end.
        mock.join(device, kHomeNetwork);
        // Has to happen before the home window is built, so that the grid looks for networks on
        // the mock's bus and not on that of the machine running the tests.
        WifiListDiscovery::setSharedBus(mock.bus());

        // The keychain is the test session's real one, shared by tests running at the same time: this camera's
        // item is written by no other test.
        sim.state().macAddress = QStringLiteral("B0B1C2D3E4A7");
        sim.state().udn = QStringLiteral("uuid:5b1e0000-0000-4000-8000-b0b1c2d3e4a7");
        // A virtual call that picks the subclass's answer because SetUp runs on the finished
        // object. From the constructor of this class it would give false even for the new-camera
        // tests.
        sim.state().accessPointMode = cameraWaitsOnItsOwnNetwork();
        CameraSimulator::Config config;
        config.address = QHostAddress(QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(sim.start(config));
        // The ports are asked of the simulator after start() and handed to the application as
        // overrides, so discovery, description and commands all lead to the local simulator.
        // TearDown clears these overrides for the next test.
        auto& settings = InstallSettings::shared();
        settings.set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        settings.set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        settings.set(QString(CameraConnectionKeys::kSsdpAddress), QStringLiteral("127.0.0.1"));
        settings.set(QString(CameraConnectionKeys::kSsdpPort), sim.ssdpPort());
        settings.set(QStringLiteral("provisioning/candidateAddresses"), QStringLiteral("127.0.0.1"));
        settings.set(QStringLiteral("provisioning/accessPointPassphrase"), QStringLiteral("camerapass"));
        cameraGatewayIP() = QStringLiteral("127.0.0.1");
        // The reset comes first, so the address source is set on a fresh instance. The empty list
        // leaves discovery without any gateway address taken from the machine's real network.
        UPnPDiscovery::resetShared();
        UPnPDiscovery::shared().setGatewayAddressSource([] { return QStringList{}; });
        CamerasVC::setWatcherFactory({});

        // Stands in for the real relaunch: it counts the request and reports success, while the
        // test process stays alive. The screens are registered before the home window is opened,
        // since the window's flows rely on them.
        Screens::registerAll([this] {
            ++relaunches;
            return true;
        });
        openHomeWindow();
        ASSERT_NE(grid, nullptr);
        // The grid has seen the camera on the network it is on: the home network.
        ASSERT_TRUE(TestEnvironment::waitFor([] { return GlobalVariables::wifiSSID() == kHomeNetwork; }, kWaitMs));
    }

    void TearDown() override
    {
        // The window goes first, because its grid and wizard work with the shared objects that are
        // reset below. Resetting those first would leave live widgets using services that are
        // gone.
        window.reset();
        // Stays null in tests that do not open the wizard through openFromGrid(), such as the one
        // that clicks the card itself.
        if (session)
            session->disconnectSocket();
        WifiListDiscovery::resetShared();
        UPnPDiscovery::resetShared();
        CamerasVC::resetHooks();
        AlertDisplay::resetShared();
        InstallSettings::shared().clearOverrides();
        GlobalVariables::arrDevices().clear();
        Timing::setScale(1.0);
    }

    // Can be called again within a test to get a window built on changed shared objects. The
    // window owns both home and grid, so the two pointers are stale after window.reset() until
    // this runs again. The grid is null if the first tab is not a CamerasVC, which callers assert.
    void openHomeWindow()
    {
        window = std::make_unique<QMainWindow>();
        home = new HomeVC(window.get());
        window->setCentralWidget(home);
        window->resize(1280, 800);
        window->show();
        grid = qobject_cast<CamerasVC*>(home->tabScreen(0));
    }

    // A camera that has never been set up is on no network the computer is on: discovery cannot find it.
    virtual bool cameraWaitsOnItsOwnNetwork() const { return false; }

    // The assertion only leaves this helper, not the test that called it. If the access point
    // cannot be added, the failure is recorded and the test goes on to fail at pairing.
    void addCameraNetwork()
    {
        ASSERT_FALSE(mock.addAccessPoint(device, QStringLiteral("c"), kCameraNetwork,
                                         QStringLiteral("00:11:22:33:44:02"), 90, NetworkManagerMock::kPsk)
                         .isEmpty());
    }

    // The user opens the camera's access-point entry in the grid.
    APScreenVC* openFromGrid()
    {
        // The placeholder is put into the list by hand, so the test does not depend on a scan. It
        // is the last entry, and loadList() takes its index: with two entries already there it
        // lands at index 2, which is the size of 3 less one.
        GlobalVariables::arrDevices().append(GridEntry::fromPlaceholder(kCameraNetwork));
        grid->connectFlow().attach();
        grid->connectFlow().loadList(int(GlobalVariables::arrDevices().size()) - 1);
        APScreenVC* wizard = nullptr;
        // The condition also stores what it finds, so the wizard found by the last poll is the one
        // returned. On a timeout it stays null, and the session of an earlier wizard is left as it
        // was.
        TestEnvironment::waitFor([&] { return (wizard = openWizard()) != nullptr; }, kWaitMs);
        if (wizard)
            session = wizard->services().session;
        return wizard;
    }

    // The camera paired and its network settings are asked for.
    APWifiConnectVC* waitForHomeNetworkStep(QPointer<APScreenVC> wizard)
    {
        TestEnvironment::waitFor([&] { return wizard && wizard->wifiConnectVC(); }, kWaitMs);
        return wizard ? wizard->wifiConnectVC() : nullptr;
    }

    // Fills in the home network's password, presses connect and waits for the naming step. That
    // step is the sign that the camera took the network settings, so a null result means it did
    // not.
    APSaveCameraVC* chooseHomeNetwork(APWifiConnectVC* step)
    {
        // Nothing is picked in the box: the home network must already be the chosen one, or the
        // password below would go to another network.
        EXPECT_EQ(step->wifiComboBox->currentText(), kHomeNetwork);
        QTest::keyClicks(step->passwordView->secureField(), kHomePassword);
        QTest::mouseClick(step->connectBtn, Qt::LeftButton);
        // The step can be deleted while its own click is being worked off, so the wait looks at it
        // only through this guard.
        QPointer<APWifiConnectVC> guard(step);
        TestEnvironment::waitFor([&] { return guard && guard->saveCameraVC(); }, kWaitMs);
        return guard ? guard->saveCameraVC() : nullptr;
    }

    // The list counts as back once it holds at least one entry that is a Wi-Fi camera; an empty
    // list does not. The constant view avoids detaching the shared list while it is being read.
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

    // The result has no value when no network is current. Comparing it with a name is then simply
    // false, so callers need no separate check.
    std::optional<QString> currentNetwork() { return WifiListDiscovery::shared()->fetchCurrentSSID(); }

    // The grid's card whose label reads text; null while there is none.
    CameraItem* cardNamed(const QString& text) const
    {
        CameraCollectionView* cards = grid->cameraCV();
        for (int i = 0; i < cards->numberOfItems(); ++i)
            if (CameraItem* card = cards->item(i); card && card->labelItem()->text() == text)
                return card;
        return nullptr;
    }
    // Reads the device list behind the grid, not the cards drawn from it.
    bool gridHasPlaceholder() const
    {
        return std::any_of(GlobalVariables::arrDevices().cbegin(), GlobalVariables::arrDevices().cend(),
                           [](const QVariant& entry) { return GridEntry::isPlaceholder(entry); });
    }

    // Members are destroyed in reverse order, so the window would go before the simulator, the
    // mock and the alert display it uses, even without TearDown.
    FakeAlertDisplay alerts;
    NetworkManagerMock mock;
    // What the mock returned for the wireless device; every later call that adds, joins or removes
    // a network needs it.
    QString device;
    CameraSimulator sim;
    std::unique_ptr<QMainWindow> window;
    HomeVC* home = nullptr;
    CamerasVC* grid = nullptr;
    // Counts relaunch requests. Tests that expect none check for 0 at their end.
    int relaunches = 0;
    // The command session of the wizard opened last.
    WifiDiscovery* session = nullptr;
};

// Changes only the answer SetUp asks for, so the same stage is built with a camera that starts in
// access-point mode.
class APWizardRoadNewCamera : public APWizardRoad {
protected:
    bool cameraWaitsOnItsOwnNetwork() const override { return true; }
};
}

TEST_F(APWizardRoad, NamesThePasscodedCameraPutsItOnTheHomeNetworkAndComesBackToTheGrid)
{
    addCameraNetwork();
    QPointer<APScreenVC> wizard = openFromGrid();
    ASSERT_TRUE(wizard);
    // Opening the wizard empties the device list. That gives the later check for listed cameras
    // its meaning: an entry found then must come from a new listing.
    EXPECT_TRUE(GlobalVariables::arrDevices().isEmpty());
    APWifiConnectVC* network = waitForHomeNetworkStep(wizard);
    ASSERT_NE(network, nullptr) << "the camera did not pair";
    EXPECT_EQ(currentNetwork(), kCameraNetwork);
    APSaveCameraVC* naming = chooseHomeNetwork(network);
    ASSERT_NE(naming, nullptr) << "the camera did not take the network settings";
    // Reads back the file that the camera received. In a wpa_supplicant configuration a quoted psk
    // is a passphrase and an unquoted one is a 64-digit hexadecimal key, so the quotes around the
    // password are part of what is checked.
    const QByteArray settingsFile = sim.fileContent(kWpaPath);
    EXPECT_TRUE(settingsFile.contains("ssid=\"Home\"")) << settingsFile.constData();
    EXPECT_TRUE(settingsFile.contains("key_mgmt=WPA-PSK"));
    EXPECT_TRUE(settingsFile.contains("psk=\"" + kHomePassword.toUtf8() + '"'));

    // The name field is filled when the device information arrives. Typing earlier would race with
    // that and could leave the old name in the field.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return naming->cameraNameTxtField->text() == sim.state().name; }, kWaitMs))
        << "the camera's device information did not arrive";
    naming->cameraNameTxtField->clear();
    QTest::keyClicks(naming->cameraNameTxtField, QStringLiteral("Room 12"));
    QTest::keyClicks(naming->passcodeView->secureField(), kPasscode);
    // Key and device id are taken before the click, because the naming step disappears together
    // with the wizard.
    const QString key = PasscodeStore::keyFor(sim.state().macAddress);
    const QString udn = naming->deviceInfo().value(QStringLiteral("deviceUDID")).toString();
    QTest::mouseClick(naming->doneBtn, Qt::LeftButton);

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs)) << "the wizard did not end";
    // Compares the whole list, so a passcode sent correctly but set twice would fail too.
    EXPECT_EQ(sim.passcodesSet(), QStringList{kPasscode});
    EXPECT_EQ(sim.state().name, QStringLiteral("Room 12"));
    EXPECT_EQ(sim.switchModeRequests(), 1);
    EXPECT_EQ(currentNetwork(), kHomeNetwork);
    const std::optional<Camera> stored = CameraManagedObject::shared().fetchTheCameraWithID(udn);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Room 12"));
    // Waits instead of reading once, since the keychain item may be written after the wizard has
    // already closed.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return PasscodeStore::read(sim.state().macAddress) == kPasscode; }))
        << qPrintable(key);
    EXPECT_GT(CameraSetUpTimes(Preferences::shared()).secondsFor(sim.state().macAddress), 0);
    EXPECT_TRUE(gridListsCamerasAgain());
    EXPECT_EQ(relaunches, 0);
}

// A new camera is waiting on its own network: the grid's sync finds the network, and the user sets the camera up
// by clicks alone, from its card to the success message; the camera comes back to the grid under its new name and
// opens with its new passcode.
TEST_F(APWizardRoadNewCamera, IsSetUpFromItsCardByClicksAndComesBackUnderItsNewNameAndPasscode)
{
    // Measures how long the user interface goes without responding. Each setStage() below names
    // the part of the road being walked, so that a failure at the end can say where the longest
    // gap was.
    UiStallProbe probe;
    probe.start();
    ASSERT_TRUE(GlobalVariables::arrDevices().isEmpty());
    // The name comes from the simulator itself here, so the card is found under the name the
    // camera gives its own network.
    const QString cameraNetwork = sim.accessPointName();
    const QString accessPoint = mock.addAccessPoint(device, QStringLiteral("c"), cameraNetwork,
                                                    QStringLiteral("00:11:22:33:44:03"), 90, NetworkManagerMock::kPsk);
    ASSERT_FALSE(accessPoint.isEmpty());
    // The camera's access point goes down once it is switched to the home network.
    QObject::connect(&sim, &CameraSimulator::switchedToStation, &sim,
                     [&] { mock.removeAccessPoint(device, accessPoint); });

    probe.setStage(QStringLiteral("grid"));
    // Unlike openFromGrid(), nothing is put into the list by hand: the placeholder has to come
    // from the application's own scan.
    QTest::mouseClick(grid->syncBtn(), Qt::LeftButton);
    CameraItem* card = nullptr;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (card = cardNamed(cameraNetwork)) != nullptr; }, kWaitMs))
        << "the camera's network never reached the grid";
    // Visibility is asked relative to the parent, so the answer does not depend on whether the
    // window itself is on screen.
    EXPECT_TRUE(card->connectBtn()->isVisibleTo(card));
    EXPECT_FALSE(grid->wifiNoticeLabel()->isVisibleTo(grid));
    keepPicture(window.get(), QStringLiteral("1-grid-placeholder"));

    probe.setStage(QStringLiteral("joining"));
    // The grid may have been refreshed while the picture was taken: the card is looked up again.
    card = cardNamed(cameraNetwork);
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->connectBtn(), Qt::LeftButton);
    QPointer<APScreenVC> wizard;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (wizard = openWizard()) != nullptr; }, kWaitMs));
    keepPicture(wizard, QStringLiteral("2-joining"));
    probe.setStage(QStringLiteral("home network"));
    APWifiConnectVC* network = waitForHomeNetworkStep(wizard);
    ASSERT_NE(network, nullptr) << "the camera did not pair";
    EXPECT_EQ(currentNetwork(), cameraNetwork);
    // The home network is offered; the camera's own never is.
    EXPECT_EQ(network->wifiComboBox->currentText(), kHomeNetwork);
    // The list has to hold something before the search means anything: findText() also gives -1 on
    // an empty box.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return network->wifiComboBox->count() > 0; }, kWaitMs));
    EXPECT_EQ(network->wifiComboBox->findText(cameraNetwork), -1);
    QTest::keyClicks(network->passwordView->secureField(), kHomePassword);
    keepPicture(wizard, QStringLiteral("3-home-network"));
    QTest::mouseClick(network->connectBtn, Qt::LeftButton);

    probe.setStage(QStringLiteral("name and passcode"));
    QPointer<APSaveCameraVC> naming;
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (naming = network->saveCameraVC()) != nullptr; }, kWaitMs));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return naming->cameraNameTxtField->text() == sim.state().name; },
                                         kWaitMs));
    // Selects the filled-in name so that the first typed letter replaces it, as it would for a
    // user.
    naming->cameraNameTxtField->selectAll();
    QTest::keyClicks(naming->cameraNameTxtField, QStringLiteral("Room 12"));
    QTest::keyClicks(naming->passcodeView->secureField(), kPasscode);
    keepPicture(wizard, QStringLiteral("4-name-and-passcode"));
    QTest::mouseClick(naming->doneBtn, Qt::LeftButton);

    probe.setStage(QStringLiteral("switch and search"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return naming && naming->wifiSuccessView->isVisible(); }, kWaitMs));
    keepPicture(wizard, QStringLiteral("5-switched"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs)) << "the wizard did not end";
    EXPECT_FALSE(sim.state().accessPointMode);
    EXPECT_EQ(currentNetwork(), kHomeNetwork);
    ASSERT_FALSE(alerts.shown.isEmpty());
    // A copy, not a reference: taking the picture below lets events run, and another alert could
    // then move the entries of the list.
    const AlertPanel success = alerts.shown.last().panel;
    EXPECT_EQ(success.messageText, QStringLiteral("Camera set up"));
    EXPECT_TRUE(success.informativeText.contains(QStringLiteral("\u201CRoom 12\u201D"))) << qPrintable(success.informativeText);
    EXPECT_TRUE(success.informativeText.contains(kHomeNetwork));
    keepAlertPicture(success, QStringLiteral("6-success"));

    probe.setStage(QStringLiteral("back in the grid"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return (card = cardNamed(QStringLiteral("Room 12"))) != nullptr; },
                                         kWaitMs))
        << "the camera did not come back under its new name";
    // The camera's access point was removed from the mock when the camera switched over, so its
    // placeholder must leave the list as well and not stay beside the renamed camera.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !gridHasPlaceholder(); }, kWaitMs));
    keepPicture(window.get(), QStringLiteral("7-grid-after"));
    // The new passcode opens it: the keychain has it, and the camera takes it without asking the user.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return PasscodeStore::read(sim.state().macAddress) == kPasscode; }));
    // The set-up itself may already have had passcode checks accepted. Only a number above this
    // one proves that opening the camera caused another: with 2 before the click, 3 are needed.
    const int checked = sim.acceptedPasscodeChecks();
    QTest::mouseClick(card->infoBtn(), Qt::LeftButton);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return sim.acceptedPasscodeChecks() > checked; }, kWaitMs));
    EXPECT_EQ(sim.state().passcode, kPasscode);
    EXPECT_EQ(relaunches, 0);
    probe.stop();
    EXPECT_LT(probe.longestGapMs(), 1000.0) << qPrintable(probe.longestGapStage());
}

// Without a Wi-Fi device (or without NetworkManager) neither the grid nor the wizard can reach a camera's own
// network: both say so instead of searching and retrying in silence.
TEST_F(APWizardRoad, WithoutWiFiTheGridAndTheWizardSaySo)
{
    // A mock that runs but is given no Wi-Fi device. It is separate from the fixture's mock, which
    // already has one.
    NetworkManagerMock noWifi;
    ASSERT_TRUE(noWifi.ready());
    // The window from SetUp is closed before the bus is exchanged, so that no grid built on the
    // old bus is still working. The new window then starts out with the bus that has no Wi-Fi.
    window.reset();
    WifiListDiscovery::setSharedBus(noWifi.bus());
    openHomeWindow();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return grid->wifiNoticeLabel()->isVisibleTo(grid); }, kWaitMs));
    EXPECT_TRUE(grid->wifiNoticeLabel()->text().contains(QStringLiteral("No Wi-Fi")));
    keepPicture(window.get(), QStringLiteral("no-wifi-grid"));

    QPointer<APScreenVC> wizard = openFromGrid();
    ASSERT_TRUE(wizard);
    // Each part is checked before the next is used, because the wizard or its connecting step may
    // not exist yet or may already be gone while this polls.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return wizard && wizard->connCameraVC() && wizard->connCameraVC()->noWifiView->isVisibleTo(wizard); },
        kWaitMs));
    EXPECT_FALSE(wizard->connCameraVC()->connectingView->isVisibleTo(wizard));
    keepPicture(wizard, QStringLiteral("no-wifi-wizard"));
    QTest::mouseClick(wizard->connCameraVC()->noWifiCloseBtn, Qt::LeftButton);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs));
    EXPECT_TRUE(alerts.shown.isEmpty());
    // The second mock is a local and ends with this body, before TearDown runs. The window has to
    // be gone by then, or its grid would outlive the bus it uses.
    window.reset();
}

TEST_F(APWizardRoad, NetworkThatNeverJoinsAsksToRelaunchAfterThreeRetries)
{
    // The camera's network is nowhere to be seen, so no join ever lands on it.
    for (const bool relaunch : {false, true}) {
        SCOPED_TRACE(relaunch ? "YES relaunches" : "NO goes home");
        // Alerts of the round before are dropped, so that the size of 1 below counts this round
        // only.
        alerts.shown.clear();
        QPointer<APScreenVC> wizard = openFromGrid();
        ASSERT_TRUE(wizard);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.pendingCount() == 1; }, kWaitMs));
        ASSERT_EQ(alerts.shown.size(), 1);
        EXPECT_EQ(alerts.shown.front().panel.messageText, QStringLiteral("Network problem"));
        EXPECT_EQ(alerts.shown.front().panel.informativeText,
                  QStringLiteral("The app relaunches automatically because we have detected the app network problem."));
        // The counter stands at 4 when the question appears, one above the three retries in the
        // test's name.
        EXPECT_EQ(wizard->connCameraVC()->retryCount(), 4);
        EXPECT_FALSE(session->isSocketConnected());
        // Button 0 is YES and button 1 is NO. The count is checked right afterwards without a
        // wait, so the answer has to be acted on within this call.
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
    // The camera still pairs, takes the network settings and reports its information; only this
    // one command goes unanswered, so the failure falls on the last step.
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
    // This test leaves the name alone, so it waits for the device information itself. An empty udn
    // would make the later store lookup prove nothing.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !naming->deviceInfo().isEmpty(); }, kWaitMs));
    const QString udn = naming->deviceInfo().value(QStringLiteral("deviceUDID")).toString();
    ASSERT_FALSE(udn.isEmpty());
    QTest::keyClicks(naming->passcodeView->secureField(), kPasscode);
    QTest::mouseClick(naming->doneBtn, Qt::LeftButton);

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs));
    ASSERT_FALSE(alerts.shown.isEmpty());
    EXPECT_EQ(alerts.shown.last().panel.messageText, QStringLiteral("Failed to change camera Information"));
    EXPECT_TRUE(alerts.shown.last().panel.informativeText.contains(QStringLiteral("open it again from the camera list")));
    // Sent once and again at the 11th, 22nd and 33rd second; the camera's side reads the last one when it gets
    // to it.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return sim.receivedCommands().count(kSetPasscode) >= 4; }, kWaitMs));
    EXPECT_EQ(sim.receivedCommands().count(kSetPasscode), 4);
    // No switch request means the camera was not moved to the home network after the passcode
    // failed.
    EXPECT_EQ(sim.switchModeRequests(), 0);
    EXPECT_FALSE(CameraManagedObject::shared().fetchTheCameraWithID(udn).has_value());
    EXPECT_EQ(PasscodeStore::read(sim.state().macAddress), std::nullopt);
    EXPECT_TRUE(gridListsCamerasAgain());
}

TEST_F(APWizardRoad, ClosingTheWizardAnyWayBringsTheCameraListBackAndDropsTheCamera)
{
    addCameraNetwork();
    // Each route gets a wizard that has reached the home network step. The Cancel route needs
    // that, since it uses the step's button without checking that the step exists.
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
        ASSERT_TRUE(session->isSocketConnected());
        // Marks the end of the call log, which keeps growing over the rounds. Only what follows
        // this mark is searched, otherwise an activation from an earlier round would satisfy the
        // check.
        const qsizetype callsBefore = mock.callLog().size();
        close(wizard);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !wizard; }, kWaitMs));
        // The wizard is already deleted here, yet its session can still be asked: it must have
        // closed its socket and stopped its alive timer.
        EXPECT_FALSE(session->isSocketConnected());
        EXPECT_FALSE(session->isAliveTimerValid());
        EXPECT_TRUE(gridListsCamerasAgain());
        // The computer is back on the network it was on, with its saved password: no internet is lost to the
        // camera's network, and the typed-in password of no network is touched.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return currentNetwork() == kHomeNetwork; }, kWaitMs))
            << qPrintable(currentNetwork().value_or(QStringLiteral("(none)")));
        const QString calls = mock.callLog().mid(callsBefore);
        EXPECT_TRUE(calls.contains(QStringLiteral("ActivateConnection"))) << qPrintable(calls);
        // Rejoining must use the saved connection as it is. The search is for part of a name, so
        // NetworkManager's Update2 and UpdateUnsaved would be caught as well.
        EXPECT_FALSE(calls.contains(QStringLiteral("Update"))) << qPrintable(calls);
    }
}
