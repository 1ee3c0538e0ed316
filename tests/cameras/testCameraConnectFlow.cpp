/*
 * Drives the camera connection flow, the add sheet and the information dialog through their real
 * widgets against a simulated camera on the loopback address. The fixture points the program's
 * port settings at the simulator and replaces the secret store and the alert display with fakes. A
 * test then clicks and types, waits for a segue, a panel or an alert, and checks what the
 * simulator, the secret store and the camera records hold afterwards. The flow, the camera list
 * and the connection are shared state, so teardown takes them apart in a fixed order.
 */
#include <gtest/gtest.h>

#include "cameras/AddCameraVC.h"
#include "cameras/CameraConnectFlow.h"
#include "cameras/CameraInfoVC.h"
#include "cameras/CameraPasscodePanel.h"

#include "cameras/GridEntry.h"

#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UUEncodeLogic.h"
#include "camera/wifi/WiFiCamera.h"
#include "camera/wifi/FakeSecretStore.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/Timing.h"
#include "sim/CameraSimulator.h"
#include "store/CameraManagedObject.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"
#include "widgets/Alert.h"
#include "widgets/FakeAlertDisplay.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "store/Utilize.h"
#include "support/CaseName.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {
const QString kMac = QStringLiteral("A0B1C2D3E4F5");
// The secret store entry for this camera's passcode. listCamera() gives the listed camera the same
// kMac, which is how the flow comes to find an entry stored here.
const QString kKey = kMac + QStringLiteral("_Passcode");

// The camera grid as the flow sees it: the full list on screen, segues made as the home window makes them.
class TestGrid : public CameraConnectHost {
public:
    TestGrid()
    {
        home.resize(800, 600);
        grid = new QWidget(&home);
        grid->resize(800, 600);
        home.show();
    }
    QWidget* gridView() override { return grid; }
    QWidget* homeView() override { return &home; }
    // The list is handed out unfiltered, so whatever a test puts into arrDevices() is what the
    // grid shows, and an index means the same in both.
    const QVariantList& shownList() override { return GlobalVariables::arrDevices(); }
    int& shownIndex() override { return currentTag; }
    QString shownListFlag() override { return {}; }
    bool favouriteOpened() override { return false; }
    int& connectionBtnClicked() override { return purpose; }
    void setCameraControlsHidden(bool) override {}
    void sortCameraList(QVariantList&) override {}
    // Records each segue and builds a window for two of them. The information dialog is created
    // but not shown, so a test that needs it on screen calls show() itself.
    void performSegue(const QString& identifier) override
    {
        segues << identifier;
        if (identifier == QLatin1String("CameraInfo"))
            info = new CameraInfoVC(GlobalVariables::cameraDirectory(), GlobalVariables::interfaceFlags(), &home);
        else if (identifier == QLatin1String("CameraFullScreen"))
            live = new QWidget(&home); // the live window itself is tested with its own screen
    }

    QWidget home;
    QWidget* grid;
    int currentTag = -1;
    // The flow gets this by reference and sets it back to 0 when an attempt ends, so tests read it
    // to see whether the flow has acted.
    int purpose = 0;
    QStringList segues;
    // A QPointer turns null when the dialog is deleted, so tests can tell a closed and deleted
    // dialog from one still in use.
    QPointer<CameraInfoVC> info;
    QPointer<QWidget> live;
};

// Sets up one simulated camera, the fakes and a flow attached to the test grid. The camera list
// starts empty; a test calls listCamera() when it needs a card.
class CameraConnectFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection's passcode guard stays a second, which a busy machine keeps.
        Timing::setScale(0.2);
        SecretStore::setShared(&keychain);
        AlertDisplay::setShared(&alerts);
        // The simulator has to run before its ports are read below. The overrides then lead the
        // program's connections to it.
        ASSERT_TRUE(sim.start());
        auto& settings = InstallSettings::shared();
        settings.set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        settings.set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        flow = std::make_unique<CameraConnectFlow>(grid, GlobalVariables::cameraDirectory(),
                                                   GlobalVariables::liveSession(), GlobalVariables::interfaceFlags());
        flow->attach();
    }
    void TearDown() override
    {
        // The flow goes first, because it works with the grid and with the shared objects that are
        // reset below.
        flow.reset();
        // The screens use the shared connection until they go, so they go before it.
        for (QWidget* screen : grid.home.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (screen != grid.grid)
                delete screen;
        GlobalVariables::arrDevices().clear();
        GlobalVariables::selectedCamera().reset();
        CamSocketConnection::resetShared();
        Alert::resetShared();
        AlertDisplay::resetShared();
        // The fakes are fixture members, so the shared pointers to them must be dropped before the
        // fixture is destroyed.
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        // The scale, like the overrides, outlasts the test and would otherwise change the timing
        // of whatever runs next.
        Timing::setScale(1.0);
    }

    // Makes the simulator the only entry of the camera list. Name, model and unique name are
    // copied from its present state, so calling this again after a rename lists the camera under
    // its new name.
    void listCamera()
    {
        auto camera = std::make_shared<WiFiCamera>();
        camera->udn = udn();
        camera->name = sim.state().name;
        camera->model = sim.state().modelName;
        camera->ipAddress = QStringLiteral("127.0.0.1");
        camera->macAddress = kMac;
        GlobalVariables::arrDevices() = {GridEntry::fromCamera(camera)};
    }

    // A second listed camera that nothing answers for.
    QVariant silentCamera() const
    {
        auto camera = std::make_shared<WiFiCamera>();
        camera->udn = QStringLiteral("5b1e0000-0000-4000-8000-0000000000ff");
        camera->name = QStringLiteral("Silent");
        camera->ipAddress = QStringLiteral("127.0.0.9");
        camera->macAddress = QStringLiteral("A0B1C2D3E4FF");
        return GridEntry::fromCamera(camera);
    }

    // The unique device name as the description reader gives it.
    QString udn() const { return sim.state().udn.section(u':', 1); }

    // Looks for the exact text among the alerts recorded so far, not just the latest one. A test
    // that expects the same message twice has to clear alerts.shown in between.
    bool alertShown(const QString& message)
    {
        for (const auto& shown : alerts.shown)
            if (shown.panel.informativeText == message)
                return true;
        return false;
    }

    // The information dialog of the listed camera's card, once it has read the camera; nullptr when it never did.
    CameraInfoVC* openInfo()
    {
        GlobalVariables::openedItemIndex() = 0;
        flow->openCameraInfo(0);
        // The dialog exists before it has read the camera, so the wait also asks for camObject.
        // Its fields can be used only after that.
        return TestEnvironment::waitFor([&] { return grid.info && grid.info->camObject; }) ? grid.info.data()
                                                                                          : nullptr;
    }

    // Types into the panel as a user would and presses Connect. The field is not cleared here: the
    // tests that try twice rely on the panel having emptied it, or "4321" would be added to the
    // refused "1111".
    void typePasscode(const QString& passcode)
    {
        CameraPasscodePanel* panel = flow->passcodePanel();
        QTest::keyClicks(panel->passwordTextField, passcode);
        QTest::mouseClick(panel->passcodeConnectBtn, Qt::LeftButton);
    }

    FakeSecretStore keychain;
    FakeAlertDisplay alerts;
    CameraSimulator sim;
    TestGrid grid;
    // Declared last and so destroyed first, while the grid it refers to still exists.
    std::unique_ptr<CameraConnectFlow> flow;
};
}

TEST_F(CameraConnectFlowTest, OpensTheLiveViewOfACameraWithoutPasscode)
{
    listCamera();
    flow->loadList(0);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return grid.segues.contains(QStringLiteral("CameraFullScreen")); }));
    EXPECT_TRUE(grid.live);
    EXPECT_FALSE(flow->passcodePanel()->isVisible());
    EXPECT_EQ(grid.purpose, 0);
    // A camera that asks for no passcode must not leave an entry in the secret store.
    EXPECT_TRUE(keychain.writes.isEmpty());
}

TEST_F(CameraConnectFlowTest, SecondTypedPasscodeOpensTheLiveViewAndIsKeptOnlyThen)
{
    sim.state().passcode = QStringLiteral("4321");
    // A stored passcode that the camera refuses. The flow tries it first, and its refusal is what
    // brings up the panel.
    keychain.items.insert(kKey, "0000");
    listCamera();
    flow->loadList(0);
    CameraPasscodePanel* panel = flow->passcodePanel();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); }));

    typePasscode(QStringLiteral("1111"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); }));
    EXPECT_FALSE(keychain.items.value(kKey) == "1111") << "a refused passcode was kept";
    // The old entry may be replaced only by a passcode the camera has accepted, so a wrong guess
    // must leave "0000" in place.
    EXPECT_EQ(keychain.items.value(kKey), QByteArray("0000")) << "the stored passcode went before a new one was accepted";

    typePasscode(QStringLiteral("4321"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return grid.segues.contains(QStringLiteral("CameraFullScreen")); }));
    EXPECT_EQ(keychain.items.value(kKey), QByteArray("4321"));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(CameraConnectFlowTest, FourRefusedPasscodesEndTheAttempt)
{
    sim.state().passcode = QStringLiteral("4321");
    keychain.items.insert(kKey, "0000");
    listCamera();
    flow->loadList(0);
    CameraPasscodePanel* panel = flow->passcodePanel();
    // Three typed passcodes make four refusals, because the stored "0000" was already refused
    // before the panel first appeared.
    for (const char* wrong : {"1", "22", "333"}) {
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); })) << wrong;
        typePasscode(QString::fromLatin1(wrong));
    }
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alertShown(QStringLiteral("Reached maximum tries. Please try again.")); }));
    EXPECT_FALSE(panel->isVisible());
    // The count lives in the shared connection. If it stayed at its limit, the next attempt would
    // start with no tries left.
    EXPECT_EQ(CamSocketConnection::shared().cameraPassCodeFailCount(), 0);
    EXPECT_TRUE(grid.segues.isEmpty());
    // Nothing of the attempt is left to make the next progress popup read "Connecting to Camera".
    EXPECT_FALSE(GlobalVariables::isConnectingProgress());
    EXPECT_FALSE(GlobalVariables::isVerifyingPasscodeProgress());
    EXPECT_EQ(grid.purpose, 0);
    // Holds when the entry is gone or still "0000". It fails when one of the refused passcodes was
    // stored.
    EXPECT_FALSE(keychain.items.contains(kKey) && keychain.items.value(kKey) != "0000");

    // An empty entry is refused before anything is sent.
    const int checks = sim.passcodeChecks();
    QTest::mouseClick(panel->passcodeConnectBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alertShown(QStringLiteral("Invalid password")); }));
    EXPECT_EQ(sim.passcodeChecks(), checks);
}

TEST_F(CameraConnectFlowTest, AddsACameraByAddressThenRenamesItAndChangesItsPasscode)
{
    alerts.script({0, 0, 0, 0});
    auto* sheet = new AddCameraVC(&grid.home);
    sheet->show();
    QTest::keyClicks(sheet->ipAddressTextField, QStringLiteral("127.0.0.1"));
    QTest::mouseClick(sheet->nextBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sheet->saveCameraView->isVisible(); }));
    EXPECT_EQ(sheet->cameraNameText->text(), sim.state().name);
    // The sheet keeps the name without the part before the colon, the same form under which the
    // camera record is looked up below.
    EXPECT_EQ(sheet->dict.value(QStringLiteral("deviceUDID")).toString(), udn());
    sheet->cameraNameText->clear();
    QTest::keyClicks(sheet->cameraNameText, QStringLiteral("Room 12"));
    // The sheet may delete itself when it closes, so the wait accepts both a deleted sheet and a
    // hidden one and does not touch a dangling pointer.
    QPointer<AddCameraVC> watched(sheet);
    QTest::mouseClick(sheet->connectBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !watched || !watched->isVisible(); }, 10000));
    EXPECT_TRUE(alertShown(QStringLiteral("Camera name updated successfully")));
    const auto record = CameraManagedObject::shared().fetchTheCameraWithID(udn());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, QStringLiteral("Room 12"));
    EXPECT_EQ(record->ipAddress, QStringLiteral("127.0.0.1"));

    // The home window hands the command connection back to the grid when the sheet closes.
    flow->resumeAfterLiveView();

    // The information dialog of the added camera: a new name and a new passcode.
    listCamera();
    CameraInfoVC* info = openInfo();
    ASSERT_TRUE(info);
    info->show();
    EXPECT_EQ(info->cameraNameText->text(), QStringLiteral("Room 12"));
    info->cameraNameText->clear();
    QTest::keyClicks(info->cameraNameText, QStringLiteral("Room 14"));
    QTest::keyClicks(info->passwordTextField, QStringLiteral("5678"));
    // The signal fires when the simulator has written the record, which is before the dialog
    // reports success. Looking into the secret store at that moment shows whether the new passcode
    // was stored too early.
    bool keptBeforeAcceptance = false;
    QObject::connect(&sim, &CameraSimulator::recordWritten, &sim,
                     [&] { keptBeforeAcceptance = keychain.items.value(kKey) == "5678"; });
    QTest::mouseClick(info->doneBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return alertShown(QStringLiteral("Camera information updated successfully")); }, 10000));
    EXPECT_FALSE(keptBeforeAcceptance);
    EXPECT_EQ(keychain.items.value(kKey), QByteArray("5678"));
    EXPECT_EQ(sim.state().passcode, QStringLiteral("5678"));
    const QByteArray written = sim.state().configFile;
    // The camera's configuration holds the name in encoded form and the passcode as plain digits,
    // so the two are searched for differently.
    EXPECT_TRUE(written.contains(UUEncodeLogic().encodeString(QStringLiteral("Room 14")).toLatin1()));
    EXPECT_TRUE(written.contains(QByteArray("5678")));
    EXPECT_EQ(CameraManagedObject::shared().fetchTheCameraWithID(udn())->name, QStringLiteral("Room 14"));
    // A time-out still running after the success would later report a failure for a change that
    // went through.
    EXPECT_FALSE(info->changeTimeout()->isActive());
}

TEST_F(CameraConnectFlowTest, AChangeTheCameraNeverConfirmsKeepsTheWorkingPasscode)
{
    listCamera();
    keychain.items.insert(kKey, "");
    keychain.items.remove(kKey);
    CameraInfoVC* info = openInfo();
    ASSERT_TRUE(info);
    // The simulator ignores this command, so the change is sent but not confirmed and has to end
    // in the failure message.
    sim.setIgnoredCommands({0x80000014});
    QTest::keyClicks(info->passwordTextField, QStringLiteral("9999"));
    QTest::mouseClick(info->doneBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alertShown(QStringLiteral("Failed to change camera details.")); },
                                         10000));
    // The typed "9999" must not be stored. The camera has not confirmed it, and an entry would
    // make the next connection try a passcode that may not be in force.
    EXPECT_FALSE(keychain.items.contains(kKey));
    EXPECT_TRUE(info->isVisible() || info->parentWidget());
}

TEST_F(CameraConnectFlowTest, AddressMustBeIPv4)
{
    // Nothing typed, a part with leading zeros, a host name and only three parts. Each is refused
    // before the sheet moves on to naming the camera.
    for (const char* text : {"", "127.0.0.001", "localhost", "1.2.3"}) {
        // The message is the same for each text, so an alert left from the round before would
        // satisfy the wait at once.
        alerts.shown.clear();
        Alert::resetShared();
        AddCameraVC sheet;
        QTest::keyClicks(sheet.ipAddressTextField, QString::fromLatin1(text));
        QTest::mouseClick(sheet.nextBtn, Qt::LeftButton);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return alertShown(QStringLiteral("Please enter valid Camera IP address")); }))
            << text;
        // The sheet is never shown, and isVisible() would be false for its children in any case.
        // isVisibleTo() tells whether the view would appear if the sheet were shown.
        EXPECT_FALSE(sheet.saveCameraView->isVisibleTo(&sheet)) << text;
        alerts.answer(0);
    }
}

TEST_F(CameraConnectFlowTest, PanelAsksFirstAndSaysSoWhenATypedPasscodeIsRefused)
{
    // Nothing is stored for the camera this time, so the panel comes up without any passcode
    // having been refused.
    sim.state().passcode = QStringLiteral("4321");
    listCamera();
    flow->loadList(0);
    CameraPasscodePanel* panel = flow->passcodePanel();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); }));
    // Nothing was typed yet: the panel asks, it does not report a wrong passcode.
    EXPECT_FALSE(panel->wrongPasscodeText->isVisible());
    // Kept for comparison, so that the test depends on the prompt changing after a refusal and not
    // on its wording.
    const QString asking = panel->promptText->text();

    typePasscode(QStringLiteral("1111"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); }));
    EXPECT_TRUE(panel->wrongPasscodeText->isVisible());
    EXPECT_NE(panel->promptText->text(), asking);

    QTest::mouseClick(panel->passcodeCancelBtn, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(GlobalVariables::isConnectingProgress());
    EXPECT_FALSE(GlobalVariables::isVerifyingPasscodeProgress());
    // Cancelling must give the grid back to the user. A home window or grid left disabled would
    // accept no further clicks.
    EXPECT_TRUE(grid.home.isEnabled() && grid.grid->isEnabled());
}

// The card names its camera when it is used: a discovery refresh that reorders the list meanwhile changes nothing.
TEST_F(CameraConnectFlowTest, TheUsedCardsCameraOpensEvenWhenTheListIsReordered)
{
    listCamera();
    GlobalVariables::arrDevices().append(silentCamera());
    GlobalVariables::openedItemIndex() = 0;
    flow->openCameraInfo(0);
    // The order is turned round before the event loop runs again. Index 0 now means the silent
    // camera, so a flow that looked up the index later would open the wrong one.
    std::reverse(GlobalVariables::arrDevices().begin(), GlobalVariables::arrDevices().end());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return grid.info && grid.info->camObject; }));
    EXPECT_EQ(grid.info->camObject->cameraUdn, udn());
    EXPECT_EQ(grid.info->cameraNameText->text(), sim.state().name);
}

// The grid's connected report opens nothing for a USB camera or while the troubleshooting log is on.
TEST_F(CameraConnectFlowTest, ConnectedReportOpensNothingForUSBOrWhileLogging)
{
    listCamera();
    // Serves as a marker: a report that the flow acts on would set it back to 0, so a 1 that stays
    // shows the report was passed over.
    grid.purpose = 1;
    GlobalVariables::selectedCamera() = std::make_shared<USBCameraEntry>(USBDevice{});
    flow->updateCameraStatusWithStatus(true, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(grid.purpose, 1);

    // Without a selected USB camera the logging setting is the only thing left that can hold the
    // report back.
    GlobalVariables::selectedCamera().reset();
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled), true);
    flow->updateCameraStatusWithStatus(true, QStringLiteral("127.0.0.1"));
    // The preference is shared and would affect later tests, so it is switched off before the
    // checks. The turn of the loop that follows lets any segue already posted show itself.
    Preferences::shared().setValue(QString::fromLatin1(PreferenceKeys::kIsLoggingEnabled), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.purpose, 1);
    EXPECT_TRUE(grid.segues.isEmpty());
}

// Done, then Cancel before the camera answers: the "Changing Camera Information" progress goes with the dialog.
TEST_F(CameraConnectFlowTest, ClosingTheInformationDialogDuringAChangeEndsItsProgress)
{
    listCamera();
    CameraInfoVC* info = openInfo();
    ASSERT_TRUE(info);
    int dismissed = 0;
    NotificationCenter::shared().addObserver(QStringLiteral("dismissProgress"), &grid.home,
                                             [&](const Notification&) { ++dismissed; });
    // With this command ignored the change stays under way, so the dialog is closed while its
    // progress is still showing.
    sim.setIgnoredCommands({0x80000014});
    for (const bool byWindow : {false, true}) {
        SCOPED_TRACE(byWindow ? "closed by the window" : "Cancel");
        // The first round ends by deleting the dialog, which turns the QPointer null. The second
        // round therefore opens a new one.
        if (!grid.info) {
            flow->openCameraInfo(0);
            ASSERT_TRUE(TestEnvironment::waitFor([&] { return grid.info && grid.info->camObject; }));
            info = grid.info;
        }
        info->show();
        dismissed = 0;
        info->cameraNameText->clear();
        QTest::keyClicks(info->cameraNameText, QStringLiteral("Room 9"));
        QTest::mouseClick(info->doneBtn, Qt::LeftButton);
        // The flag is set within the click itself. Without this check the later expectation of
        // false could pass although no change had started.
        ASSERT_TRUE(GlobalVariables::isChangingCameraInfoProgress());
        if (byWindow)
            info->close();
        else
            QTest::mouseClick(info->cancelBtn, Qt::LeftButton);
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return dismissed > 0; }));
        EXPECT_FALSE(GlobalVariables::isChangingCameraInfoProgress());
        EXPECT_FALSE(info->changeTimeout()->isActive());
        delete info;
        // Does what the home window does when a dialog closes: it hands the command connection
        // back to the grid, so the next dialog can be opened.
        flow->resumeAfterLiveView();
    }
    // The observer counts into a local variable of this test, so it must be gone before the test
    // returns.
    NotificationCenter::shared().removeObserver(&grid.home);
}

// A change the camera refuses or drops part-way is told at once, not after the dialog's 10 s time-out, and leaves
// no progress behind; the dialog stays open with the user's entries.
TEST_F(CameraConnectFlowTest, AChangeTheCameraEndsPartWayIsToldAtOnce)
{
    listCamera();
    CameraInfoVC* info = openInfo();
    ASSERT_TRUE(info);
    info->show();
    int dismissed = 0;
    NotificationCenter::shared().addObserver(QStringLiteral("dismissProgress"), &grid.home,
                                             [&](const Notification&) { ++dismissed; });
    // The camera hangs up when asked to open its configuration file.
    sim.setCloseOnCommand(0x80000603);
    // Back to full time on purpose. At the fixture's 0.2 a 10 s time-out would end after 2 s,
    // inside the wait below, and the test could not tell it from the prompt report.
    Timing::setScale(1.0);
    info->cameraNameText->clear();
    QTest::keyClicks(info->cameraNameText, QStringLiteral("Room 9"));
    QTest::mouseClick(info->doneBtn, Qt::LeftButton);
    EXPECT_TRUE(TestEnvironment::waitFor(
        [&] { return alertShown(QStringLiteral("Failed to change camera details.")); }, 4000));
    EXPECT_GT(dismissed, 0);
    EXPECT_FALSE(GlobalVariables::isChangingCameraInfoProgress());
    EXPECT_FALSE(info->changeTimeout()->isActive());
    EXPECT_EQ(info->cameraNameText->text(), QStringLiteral("Room 9"));
    // A camera without a record counts as one with an empty name. The check fails only if the new
    // name was stored although the camera dropped the change.
    EXPECT_NE(CameraManagedObject::shared().fetchTheCameraWithID(udn()).value_or(Camera()).name,
              QStringLiteral("Room 9"));
    NotificationCenter::shared().removeObserver(&grid.home);
}

// The add sheet, too, tells a name change the camera drops at once and keeps no camera it could not name.
TEST_F(CameraConnectFlowTest, AddingACameraThatDropsTheRenameIsToldAtOnce)
{
    auto* sheet = new AddCameraVC(&grid.home);
    sheet->show();
    QTest::keyClicks(sheet->ipAddressTextField, QStringLiteral("127.0.0.1"));
    QTest::mouseClick(sheet->nextBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sheet->saveCameraView->isVisible(); }));
    // Set only after the sheet has found the camera, so that the search succeeds and it is the
    // rename that gets cut off.
    sim.setCloseOnCommand(0x80000603);
    // As in the dialog's test, full time keeps a shortened time-out from passing for a prompt
    // report.
    Timing::setScale(1.0);
    sheet->cameraNameText->clear();
    QTest::keyClicks(sheet->cameraNameText, QStringLiteral("Room 12"));
    QTest::mouseClick(sheet->connectBtn, Qt::LeftButton);
    EXPECT_TRUE(TestEnvironment::waitFor(
        [&] { return alertShown(QStringLiteral("Failed to change camera details.")); }, 4000));
    // The record is looked up by the camera's unique name. It may appear only after the rename has
    // gone through.
    EXPECT_FALSE(CameraManagedObject::shared().fetchTheCameraWithID(udn()));
    EXPECT_TRUE(sheet->isVisible());
}

// One address and the message it should lead to. describeGarbage makes the simulator answer with a
// web page in place of its description.
struct AddressCase {
    const char* address;
    bool describeGarbage;
    const char* message; // the start of what the user is told
};
// Joins the flow's fixture with a parameter, so each address runs as a test of its own with a
// fresh simulator, grid and set of alerts.
class AddCameraAddress : public CameraConnectFlowTest, public ::testing::WithParamInterface<AddressCase> {};

// "Not a valid address", "no camera answers there" and "the camera answered with something unusable" differ.
TEST_P(AddCameraAddress, TellsWhatWentWrong)
{
    if (GetParam().describeGarbage)
        sim.setDescriptionResponse(200, "<html>router</html>", "text/html");
    auto* sheet = new AddCameraVC(&grid.home);
    sheet->show();
    QTest::keyClicks(sheet->ipAddressTextField, QString::fromLatin1(GetParam().address));
    QTest::mouseClick(sheet->nextBtn, Qt::LeftButton);
    // An address in the wrong form is refused at once, with nothing to wait for. Progress is
    // expected only for the two addresses that are really tried.
    if (Utilize::shared().isValidIPAddress(QString::fromLatin1(GetParam().address))) {
        EXPECT_TRUE(sheet->progressText->isVisible()) << "nothing shows while the sheet waits";
    }
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        // Compares only the start, because the message may go on with details after the address.
        return std::any_of(alerts.shown.cbegin(), alerts.shown.cend(), [](const auto& shown) {
            return shown.panel.informativeText.startsWith(QString::fromLatin1(GetParam().message));
        });
    }, 10000));
    EXPECT_FALSE(sheet->progressText->isVisible());
    EXPECT_FALSE(sheet->saveCameraView->isVisible());
    alerts.answer(0);
    // The Next button comes back once the alert has been answered, so the user can correct the
    // address and try again.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return sheet->nextBtn->isEnabled(); }));
}
INSTANTIATE_TEST_SUITE_P(Addresses, AddCameraAddress, ::testing::Values(
    AddressCase{"1.2.3", false, "Please enter valid Camera IP address"},
    AddressCase{"127.0.0.9", false, "No camera answers at 127.0.0.9"},
    AddressCase{"127.0.0.1", true, "A device answered at 127.0.0.1"}),
                         CaseName::by([](const AddressCase& c) { return c.address; }));

// A device that takes the connection and then says nothing: the sheet keeps answering while it waits, the user can
// type meanwhile, and the wait ends with a message and the Next button back.
TEST_F(CameraConnectFlowTest, AnAddressThatNeverAnswersKeepsTheSheetResponsive)
{
    const QHostAddress silentAddress(QStringLiteral("127.0.0.8"));
    QTcpServer commandPort;
    QTcpServer webPort;
    // The program has one setting for each port, so the silent device must use the simulator's
    // port numbers. A second loopback address lets both listen at the same time.
    ASSERT_TRUE(commandPort.listen(silentAddress, quint16(sim.commandPort())));
    ASSERT_TRUE(webPort.listen(silentAddress, quint16(sim.httpPort())));
    QList<QTcpSocket*> held; // accepted and never answered
    for (QTcpServer* server : {&commandPort, &webPort})
        QObject::connect(server, &QTcpServer::newConnection, server, [server, &held] {
            // Taken so that the connection stays open without an answer. The sockets are children
            // of their server and go with it when the test ends.
            held.append(server->nextPendingConnection());
        });

    auto* sheet = new AddCameraVC(&grid.home);
    sheet->show();
    QTest::keyClicks(sheet->ipAddressTextField, silentAddress.toString());
    // Started before the click, so a stall within the click's own handling is measured as well.
    UiStallProbe probe;
    probe.start();
    QTest::mouseClick(sheet->nextBtn, Qt::LeftButton);
    EXPECT_TRUE(sheet->progressText->isVisible());
    // The typing below has to fall into the wait, so the test first makes sure that the sheet's
    // connection has arrived.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !held.isEmpty(); }, 5000)) << "the probe never arrived";
    QTest::keyClicks(sheet->cameraNameText, QStringLiteral("Room 4"));
    EXPECT_EQ(sheet->cameraNameText->text(), QStringLiteral("Room 4"));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !alerts.shown.isEmpty(); }, 20000));
    probe.stop();
    // A blocking wait would hold the loop for the whole probe; a turn of the loop takes milliseconds.
    EXPECT_LT(probe.longestGapMs(), 1000.0) << qPrintable(probe.longestGapStage());
    alerts.answer(0);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return sheet->nextBtn->isEnabled(); }));
}

// A camera protected by a passcode that is not stored: the sheet asks for it and keeps it once accepted.
TEST_F(CameraConnectFlowTest, AddingAPasscodeProtectedCameraAsksForItsPasscode)
{
    sim.state().passcode = QStringLiteral("4321");
    alerts.script({0, 0, 0, 0});
    auto* sheet = new AddCameraVC(&grid.home);
    sheet->resize(520, 420);
    sheet->show();
    QTest::keyClicks(sheet->ipAddressTextField, QStringLiteral("127.0.0.1"));
    QTest::mouseClick(sheet->nextBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sheet->saveCameraView->isVisible(); }));
    QTest::mouseClick(sheet->connectBtn, Qt::LeftButton);
    CameraPasscodePanel* panel = sheet->passcodePanel();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible(); }, 10000));
    // No passcode has been tried yet, so the panel must ask without reporting a wrong one.
    EXPECT_FALSE(panel->wrongPasscodeText->isVisible());
    QTest::keyClicks(panel->passwordTextField, QStringLiteral("1111"));
    QTest::mouseClick(panel->passcodeConnectBtn, Qt::LeftButton);
    // Visibility alone would not do, as the panel was already on screen for the first question.
    // The wrong-passcode text shows that the camera has really refused "1111".
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isVisible() && panel->wrongPasscodeText->isVisible(); }));
    EXPECT_FALSE(keychain.items.contains(kKey));
    QTest::keyClicks(panel->passwordTextField, QStringLiteral("4321"));
    QPointer<AddCameraVC> watched(sheet);
    QTest::mouseClick(panel->passcodeConnectBtn, Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !watched || !watched->isVisible(); }, 10000));
    EXPECT_TRUE(alertShown(QStringLiteral("Camera name updated successfully")));
    // The refused first try belongs to the passcode question and must not be reported as a failed
    // change as well.
    EXPECT_FALSE(alertShown(QStringLiteral("Failed to change camera details.")));
    EXPECT_EQ(keychain.items.value(kKey), QByteArray("4321"));
    EXPECT_TRUE(CameraManagedObject::shared().fetchTheCameraWithID(udn()));
}
