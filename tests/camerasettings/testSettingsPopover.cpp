/*
 * Tests the settings popover as a whole: its tabs, Apply and Cancel, the bit rate pane and the
 * tool that opens it over the live window. The first fixture works without a camera and looks at
 * tabs, delegates and notifications. The second builds on it with a simulated Wi-Fi camera and a
 * stored record of that camera, so that a choice can be followed from the click to the camera and
 * the store. Notifications and delegate calls land in one list, because the order between them is
 * part of what is checked. The store and the shared objects are process-wide and are reset around
 * each test.
 */
#include "capture/SyntheticRecordingInputs.h"

#include "camerasettings/AdvancedVC.h"
#include "camerasettings/CameraSettingVC.h"
#include "camerasettings/CameraSettingsTool.h"
#include "camerasettings/DisplayVC.h"
#include "camerasettings/SettingVC.h"
#include "camerasettings/SettingVCDelegate.h"
#include "camerasettings/SettingSlider.h"

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WiFiCamera.h"
#include "recording/RecordVC.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "fakes/FakeLiveToolHost.h"
#include "fakes/FakeSecretStore.h"
#include "sim/CameraSimulator.h"
#include "store/CameraManagedObject.h"
#include "store/StoreFixture.h"
#include "support/TestEnvironment.h"
#include "support/SavedScreens.h"
#include "widgets/AlertDisplay.h"
#include "widgets/ApplicationStyle.h"
#include "widgets/FakeAlertDisplay.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
constexpr quint32 kSetBitRate = 0x80000017;

struct Dismissals : SettingVCDelegate {
    // Writes into the same list as Posts, so that a test can see whether the window was told
    // before or after a notification went out.
    void dismissFromSettingsView() override { posted->append(QStringLiteral("dismissFromSettingsView")); }
    QStringList* posted = nullptr;
};

// The notifications the popover and its pages post, in order.
class Posts {
public:
    // Records from its construction on. The observers keep a pointer to this object, and its
    // QObject member prevents copies, so the pointer stays good for as long as the object lives.
    Posts()
    {
        for (const char* name : {"NSPopoverWillCloseNotification", "toolBarUpdate", "displaySettingsUpdate"})
            NotificationCenter::shared().addObserver(QLatin1String(name), &m_context,
                                                     [this](const Notification& n) { names << n.name; });
    }
    QStringList names;

private:
    QObject m_context;
};

// The order in which Apply and Cancel post. Tests use kClosing.mid(1) for the two rebuild requests
// without the popover's own notification.
const QStringList kClosing{"NSPopoverWillCloseNotification", "toolBarUpdate", "displaySettingsUpdate"};

// Each container must be hidden exactly when it is not the one asked for, so two shown containers
// fail just as none does. isHidden() looks at the widget's own state and therefore also works
// while a parent is not on screen.
bool shownAlone(QWidget* shown, const QList<QWidget*>& all)
{
    for (QWidget* container : all)
        if (container->isHidden() != (container != shown))
            return false;
    return true;
}
}

// The popover over a live window whose selected tile shows no camera.
class SettingsPopover : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Camera records live outside the fixture, so the store is emptied before a test as well
        // as after it.
        StoreFixture::wipe();
        AlertDisplay::setShared(&alerts);
        CamUtils::resetShared();
        // Two tools are enough here: the test of Apply and Cancel flips the second one, Freeze.
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kToolbarItems),
                                       QVariantList{QVariantMap{{"Name", "AI function"}, {"Value", true}},
                                                    QVariantMap{{"Name", "Freeze"}, {"Value", true}}});
        dismissals.posted = &posts.names;
    }
    void TearDown() override
    {
        // The popover and the settings screen go while the alert fake and the other members they
        // work with are still in place.
        tool.reset();
        settings.reset();
        AlertDisplay::setShared(nullptr);
        CamUtils::resetShared();
        StoreFixture::wipe();
    }

    // A settings screen as the live window's popover makes it, loaded; its tab shows once events have run.
    SettingVC& open()
    {
        // The new screen is built before the assignment destroys an old one, so a test that opens
        // twice resets settings first. The returned reference ends with the screen it names.
        settings = std::make_unique<SettingVC>(host, CamUtils::shared(), CameraManagedObject::shared(), recordPane());
        settings->delegate = &dismissals;
        settings->viewDidLoad();
        settings->show();
        settings->viewWillAppear();
        return *settings;
    }

    QList<QWidget*> containers() const
    {
        return {settings->displayContainer(), settings->cameraContainer(), settings->recordContainer()};
    }

    // Presses a tab button; true once the container is the only one shown.
    bool press(QAbstractButton* button, QWidget* container)
    {
        // Calls the selection directly, so the button need not belong to the screen. The container
        // changes later, through events, hence the wait.
        settings->selectTab(button);
        return TestEnvironment::waitFor([&] { return shownAlone(container, containers()); }, 1000);
    }

    FakeAlertDisplay alerts;
    FakeLiveToolHost host;
    std::shared_ptr<SyntheticRecordingInputs> inputs = std::make_shared<SyntheticRecordingInputs>();
    // The Record page's pane, as the live window makes it.
    SettingVC::RecordPaneMaker recordPane()
    {
        // Each call makes a new pane that belongs to its Qt parent, while all panes share the
        // fixture's one inputs object.
        return [this](QWidget* parent) { return new RecordVC(inputs, parent); };
    }
    // Declared ahead of dismissals, which writes into its list, and ahead of the screens, which
    // may still post while they are being destroyed.
    Posts posts;
    Dismissals dismissals;
    std::unique_ptr<SettingVC> settings;
    std::unique_ptr<CameraSettingsTool> tool;
};

TEST_F(SettingsPopover, OpensOnTheCameraTabWithTheOtherPagesHidden)
{
    SettingVC& s = open();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return s.cameraContainer()->isVisible(); }));
    EXPECT_TRUE(shownAlone(s.cameraContainer(), containers()));
    EXPECT_FALSE(s.selectionMarker(SettingVC::cameraTag)->isHidden());
    EXPECT_TRUE(s.selectionMarker(SettingVC::displayTag)->isHidden());
    EXPECT_TRUE(s.selectionMarker(SettingVC::recordTag)->isHidden());
    // No camera is current: the selected Camera title takes the brand violet, the others the dimmed navy.
    EXPECT_EQ(s.titleColor(SettingVC::cameraTag), QColor(60, 41, 140));
    // QColor compares its stored components, alpha included, and keeps them finer than 0 to 255,
    // so an alpha of 0.5 is not equal to 128 of 255.
    EXPECT_EQ(s.titleColor(SettingVC::displayTag), QColor::fromRgbF(12 / 255.f, 0, 51 / 255.f, 0.5f));
    // The screen makes itself the delegate of its camera page, which is how a dismissal on that
    // page reaches the popover.
    EXPECT_EQ(s.cameraSettingVC()->delegate, static_cast<CameraSettingVCDelegate*>(&s));
    // The pages sit in their containers.
    EXPECT_TRUE(s.cameraContainer()->isAncestorOf(s.cameraSettingVC()));
    EXPECT_TRUE(s.cameraContainer()->isAncestorOf(s.advancedVC()));
    EXPECT_TRUE(s.displayContainer()->isAncestorOf(s.displayVC()));
    EXPECT_TRUE(s.recordContainer()->isAncestorOf(s.recordVC()));
}

TEST_F(SettingsPopover, ATabButtonSelectsItsTabByTag)
{
    SettingVC& s = open();
    struct Case {
        int buttonTag;
        QWidget* container;
    };
    // Tag 1 leads to Camera and 3 to Record, while 2, 0 and 7 all lead to Display. The cases run
    // in turn on one screen, so the second 2 and the 0 also press a tab that is already open.
    const Case cases[] = {{3, s.recordContainer()},  {1, s.cameraContainer()}, {2, s.displayContainer()},
                          {2, s.displayContainer()}, {0, s.displayContainer()}, {1, s.cameraContainer()},
                          {7, s.displayContainer()}};
    for (const Case& c : cases) {
        QPushButton button;
        // The selection goes by the tag property, so a loose button outside the screen will do.
        button.setProperty("tag", c.buttonTag);
        EXPECT_TRUE(press(&button, c.container)) << "tag " << c.buttonTag;
        // Tags 0 and 7 have no title of their own, so the colour is read from the Display title
        // for them.
        EXPECT_EQ(s.titleColor(c.container == s.displayContainer() ? SettingVC::displayTag
                                                                   : c.buttonTag),
                  QColor(60, 41, 140))
            << "tag " << c.buttonTag;
    }
}

TEST_F(SettingsPopover, EveryPressOfRecordResetsItsContainer)
{
    SettingVC& s = open();
    for (int round = 0; round < 2; ++round) {
        // Spoils the size first, so the check after the click cannot pass on a size left over from
        // before. The second round presses Record while its tab is already open.
        s.recordContainer()->setFixedSize(100, 100);
        QTest::mouseClick(s.recordBtn(), Qt::LeftButton);
        EXPECT_EQ(s.recordContainer()->size(), QSize(s.width(), SettingVC::kRecordContainerHeight));
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return shownAlone(s.recordContainer(), containers()); }, 1000));
    }
}

TEST_F(SettingsPopover, ApplyAndCancelPostTheSameThreeNotificationsAndKeepWhatThePagesStored)
{
    SettingVC& s = open();
    // A change on the Display page is stored when made; Cancel does not take it back.
    QTest::mouseClick(s.displayVC()->toolButton(1), Qt::LeftButton);
    for (QPushButton* button : {s.applyBtn(), s.cancelBtn()}) {
        // This screen has no popover around it and stays alive after Apply, so the same one can
        // take Cancel next, with an empty list.
        posts.names.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(posts.names, kClosing) << button->objectName().toStdString();
    }
    // Freeze started as true and was clicked once, so false means that neither button touched it.
    EXPECT_EQ(Preferences::shared().arrayForKey(QLatin1String(PreferenceKeys::kToolbarItems)).at(1).toMap()["Value"],
              QVariant(false));
}

TEST_F(SettingsPopover, APageThatClosesThePopoverTellsTheWindowFirst)
{
    SettingVC& s = open();
    // The first way starts in the camera page and arrives through that page's delegate, while the
    // second calls the screen's handler for the advanced pane directly.
    const std::function<void()> dismissals[] = {[&] { s.cameraSettingVC()->startLoader(); },
                                                [&] { s.dismissFromAdvancedView(); }};
    for (const auto& dismiss : dismissals) {
        // The local array hides the fixture's member of the same name, hence the explicit this.
        // The delegate is set again in each round because the end of the round before cleared it.
        s.delegate = &this->dismissals;
        posts.names.clear();
        dismiss();
        EXPECT_EQ(posts.names, (QStringList{"dismissFromSettingsView", "NSPopoverWillCloseNotification"}));
        // Without a delegate the popover still closes.
        s.delegate = nullptr;
        posts.names.clear();
        dismiss();
        EXPECT_EQ(posts.names, QStringList{"NSPopoverWillCloseNotification"});
    }
}

TEST_F(SettingsPopover, OnlyTheCameraSettingsSegueLinksItsDestination)
{
    SettingVC& s = open();
    CameraSettingVC other(host);
    s.prepare(QStringLiteral("RecordSettings"), &other);
    EXPECT_EQ(other.delegate, nullptr);
    // The right segue name with a page of another kind: the call has to return without taking that
    // page for a camera page.
    s.prepare(QStringLiteral("CameraSettings"), s.displayVC());
    s.prepare(QStringLiteral("CameraSettings"), &other);
    EXPECT_EQ(other.delegate, static_cast<CameraSettingVCDelegate*>(&s));
}

TEST_F(SettingsPopover, TheWindowsPopoverClosesOnApplyAndTheDisplayPageAsksForTheRebuildOnceMore)
{
    tool = std::make_unique<CameraSettingsTool>(host, recordPane());
    host.window.show();
    tool->show(nullptr);
    ASSERT_TRUE(tool->popover() && tool->popover()->isVisible());
    QFrame* first = tool->popover();
    tool->show(nullptr);
    EXPECT_EQ(tool->popover(), first) << "a shown popover is not opened again";

    QTest::mouseClick(tool->settingVC()->applyBtn(), Qt::LeftButton);
    // The popover goes through events after the click, so the test waits until the tool no longer
    // has one.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tool->popover(); }));
    // Apply posts three names, and the Display page posts the two rebuild requests again as the
    // popover goes, which makes five in all.
    EXPECT_EQ(posts.names, kClosing + kClosing.mid(1));

    // Closed another way (a click elsewhere), the popover asks for the rebuild once, from the Display page.
    tool->show(nullptr);
    ASSERT_TRUE(tool->popover());
    posts.names.clear();
    tool->popover()->close();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !tool->popover(); }));
    EXPECT_EQ(posts.names, kClosing.mid(1));
}

// A Wi-Fi camera on the simulator in the selected tile, recorded in the store.
class SettingsPopoverWiFi : public SettingsPopover {
protected:
    // The base part runs first because it wipes the store, to which the camera's record is added
    // at the end.
    void SetUp() override
    {
        SettingsPopover::SetUp();
        Timing::setScale(0.1);
        SecretStore::setShared(&store);
        CamConstants::resetModuleValues();
        ASSERT_TRUE(sim.start());
        InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        connection = std::make_unique<CamSocketConnection>();
        connection->setUPnPDiscovery(&discovery);
        connection->connectTo(QStringLiteral("127.0.0.1"), sim.state().macAddress);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return connection->isCameraConnected(); }));
        // The connection asks for the bit rate by itself; its answer must not overwrite the test's.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !connection->settingsCache().connectedCamBitRate.isEmpty(); }));

        WiFiCamera listed;
        listed.name = QStringLiteral("Classroom Cam");
        // The listed camera and its stored record share this name, which is how a bit rate chosen
        // in the pane finds its way to the right record.
        listed.udn = sim.state().udn;
        camera = std::make_unique<WiFiCamera>(listed, connection.get(), nullptr, nullptr);
        host.addTile()->attachCamera(camera.get());
        CameraManagedObject::shared().addCameraDetails({sim.state().udn, QStringLiteral("Classroom Cam"),
                                                        QStringLiteral("127.0.0.1"), QStringLiteral("Z41K"),
                                                        sim.state().macAddress, sim.state().bssid,
                                                        QStringLiteral("1.0")});
    }
    // Takes the camera's part down before the base part. The tile points at the camera and the
    // camera at the connection, both by raw pointer, so they go in that order.
    void TearDown() override
    {
        tool.reset();
        settings.reset();
        delete host.tile;
        camera.reset();
        connection.reset();
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        CamConstants::resetModuleValues();
        // The bit rate is a global value that the camera's answers change, so it is put back for
        // the tests that follow.
        currentBitRate() = QStringLiteral("Low");
        Timing::setScale(1.0);
        SettingsPopover::TearDown();
    }

    // The data words of the "SetBitRate" packets the camera received.
    QList<quint32> bitRateWords() const
    {
        QList<quint32> words;
        for (const CameraSimulator::Received& r : sim.received())
            if (r.command == kSetBitRate && r.data.size() >= 4)
                words << SimPacket::readWord(r.data, 0);
        return words;
    }

    QString storedBitRate() const
    {
        // Without a record this gives the bit rate of a default Camera, so a missing record does
        // not stop the test here.
        return CameraManagedObject::shared().fetchTheCameraWithID(sim.state().udn).value_or(Camera{}).bitRate;
    }

    FakeSecretStore store;
    CameraSimulator sim;
    UPnPDiscovery discovery;
    std::unique_ptr<CamSocketConnection> connection;
    std::unique_ptr<WiFiCamera> camera;
};

TEST_F(SettingsPopoverWiFi, WithACameraCurrentTheCameraTitleIsTheDarkNavy)
{
    SettingVC& s = open();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return s.cameraContainer()->isVisible(); }));
    // With the same tab selected but no camera, the title is QColor(60, 41, 140), as the first
    // test of the popover shows.
    EXPECT_EQ(s.titleColor(SettingVC::cameraTag), QColor(12, 0, 51));
}

TEST_F(SettingsPopoverWiFi, ThePaneOpensOnTheBitRateTheCameraLastReported)
{
    // Ultra and the empty text are no rates the pane knows, so both fall back to the first
    // segment.
    const std::pair<QString, int> cases[] = {
        {"Low", 0}, {"Medium", 1}, {"High", 2}, {"Ultra", 0}, {"", 0}};
    for (const auto& [reported, segment] : cases) {
        // currentBitRate() gives a reference, so assigning to it puts a value in the place where
        // the camera's answer would go.
        currentBitRate() = reported;
        AdvancedVC pane(host, CamUtils::shared(), CameraManagedObject::shared());
        pane.viewDidLoad();
        EXPECT_EQ(pane.selectedSegment(), segment) << reported.toStdString();
        EXPECT_TRUE(pane.isControlEnabled());
    }
}

TEST_F(SettingsPopoverWiFi, ChoosingHighStoresItAndSendsSetBitRateWithTwelve)
{
    // Makes the click on High a real change, from segment 1 to segment 2.
    currentBitRate() = QStringLiteral("Medium");
    SettingVC& s = open();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return s.advancedVC()->isVisible(); }));
    EXPECT_EQ(s.advancedVC()->selectedSegment(), 1);
    sim.clearReceived();
    QTest::mouseClick(s.advancedVC()->segments().at(2), Qt::LeftButton);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !bitRateWords().isEmpty(); }));
    // High goes out as 12. Comparing the whole list also shows that no other rate was sent before
    // it.
    EXPECT_EQ(bitRateWords(), QList<quint32>{12});
    EXPECT_EQ(sim.state().bitRate, 12);
    EXPECT_EQ(CamUtils::shared().camBitRate, QStringLiteral("High"));
    EXPECT_EQ(storedBitRate(), QStringLiteral("High"));
    EXPECT_TRUE(connection->isAliveTimerActive()) << "the keep-alive starts again after the write";

    // The camera is asked for its bit rate right after: a new popover shows the rate the camera has.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return currentBitRate() == QStringLiteral("High"); }));
    settings.reset();
    open();
    EXPECT_EQ(settings->advancedVC()->selectedSegment(), 2);
}

// Cancel leaves the camera as it was when the popover opened, and the panel with it; Apply keeps the changes.
TEST_F(SettingsPopoverWiFi, CancelPutsBackWhatTheCameraHadAndApplyKeepsIt)
{
    for (const char* key : {PreferenceKeys::kAutoSwitchState, PreferenceKeys::kBrightnessAutoState,
                            PreferenceKeys::kContrastAutoState, PreferenceKeys::kExposureAutoState})
        Preferences::shared().removeObjectForKey(QLatin1String(key));
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return connection->settingsCache().connectedCamBrighness >= 0 && !connection->settingsCache().connectedCamImageFreq.isEmpty()
               && !connection->settingsCache().connectedCamPreviewMode.isEmpty();
    }));
    // A live reference to the simulator's state, while before is a copy from ahead of any change.
    // The local name hides the fixture's camera object, which is therefore written as this->camera
    // below.
    CameraSimulator::State& camera = sim.state();
    const CameraSimulator::State before = camera;
    // Cancel has to come first: it returns the camera to the state from which the Apply round
    // starts. Apply leaves its changes in place, so the loop ends there.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Apply");
        SettingVC& s = open();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return s.cameraContainer()->isVisible(); }));
        CameraSettingVC* panel = s.cameraSettingVC();
        // Leaves the auto state first, because in it a slider move would send nothing.
        panel->autoSwitchBtnAction();
        auto* brightness = panel->findChild<SettingSlider*>(QStringLiteral("brightnessSlider"));
        QTest::keyClick(brightness, Qt::Key_PageUp);
        panel->frequencyChangeAction(QStringLiteral("60 Hz"));
        panel->mirrorChangeAction(QStringLiteral("On"));
        QTest::mouseClick(s.advancedVC()->segments().at(2), Qt::LeftButton);
        // The first opening switches the camera's exposure to manual too.
        ASSERT_TRUE(TestEnvironment::waitFor([&] {
            // The code 2 is 60 Hz and 12 is High. The changes must have reached the camera before
            // the button is pressed, or Cancel could pass without having undone anything.
            return camera.brightness != before.brightness && camera.frequency == 2 && camera.bitRate == 12
                   && (!cancel || camera.exposureMode == 0);
        }));
        EXPECT_TRUE(this->camera->isCameraMirror);

        QTest::mouseClick(cancel ? s.cancelBtn() : s.applyBtn(), Qt::LeftButton);
        if (!cancel) {
            // Apply should send nothing back, which cannot be waited for, so a pause gives an
            // unwanted restore time to show.
            TestEnvironment::waitFor([] { return false; }, 300);
            EXPECT_NE(camera.brightness, before.brightness);
            EXPECT_EQ(camera.frequency, 2);
            EXPECT_EQ(camera.bitRate, 12);
            EXPECT_TRUE(this->camera->isCameraMirror);
            break;
        }
        // The old values travel back over the socket one command at a time, so they are waited for
        // together.
        EXPECT_TRUE(TestEnvironment::waitFor([&] {
            return camera.brightness == before.brightness && camera.frequency == before.frequency
                   && camera.bitRate == before.bitRate && camera.exposureMode == before.exposureMode;
        })) << "brightness " << camera.brightness << ", frequency " << camera.frequency << ", bit rate "
            << camera.bitRate << ", exposure mode " << camera.exposureMode;
        // The mirror is a flag on the camera object and involves no command, so it is checked at
        // once, without a wait.
        EXPECT_FALSE(this->camera->isCameraMirror);
        EXPECT_EQ(storedBitRate(), QStringLiteral("Medium"));
        // The key was absent before the popover opened, so Cancel has to remove it again and not
        // store a value for it.
        EXPECT_FALSE(Preferences::shared().contains(QLatin1String(PreferenceKeys::kAutoSwitchState)));
        // This value follows the camera's own answer about its bit rate, which may come later than
        // the change in the camera.
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return currentBitRate() == QStringLiteral("Medium"); }));
        settings.reset();
    }
}

TEST_F(SettingsPopoverWiFi, ACameraWithoutAUniqueNameGetsNothing)
{
    // The unique name is optional. Without it a choice must neither send a packet nor tell the
    // delegate, and the stored record keeps its rate.
    camera->udn.reset();
    AdvancedVC pane(host, CamUtils::shared(), CameraManagedObject::shared());
    QStringList told;
    struct Told : AdvancedVCDelegate {
        void dismissFromAdvancedView() override { list->append(QStringLiteral("told")); }
        QStringList* list = nullptr;
    } delegate;
    delegate.list = &told;
    pane.delegate = &delegate;
    pane.viewDidLoad();
    sim.clearReceived();
    pane.segmentControllerAction(0);
    // Nothing is expected to happen, so the test gives a stray packet time to arrive before it
    // looks.
    TestEnvironment::waitFor([] { return false; }, 200);
    EXPECT_TRUE(bitRateWords().isEmpty());
    EXPECT_EQ(storedBitRate(), QStringLiteral("Low"));
    EXPECT_TRUE(told.isEmpty());

    // With its name the same choice goes out and the host is told.
    camera->udn = sim.state().udn;
    pane.segmentControllerAction(0);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !bitRateWords().isEmpty(); }));
    // Segment 0 is Low, which goes out as 4.
    EXPECT_EQ(bitRateWords(), QList<quint32>{4});
    EXPECT_EQ(told, QStringList{"told"});
}

// The popover as the teacher sees it over the live window, each page in turn, in the application's look.
TEST_F(SettingsPopoverWiFi, ItsPagesAreKeptAsScreens)
{
    // Applies to the whole application and not only to this popover, so it comes before any window
    // is shown.
    ApplicationStyle::install(*qApp);
    // Gives icons a source where the current theme lacks them, as on a machine without a desktop.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    for (const char* key : {PreferenceKeys::kAutoSwitchState, PreferenceKeys::kBrightnessAutoState,
                            PreferenceKeys::kContrastAutoState, PreferenceKeys::kExposureAutoState})
        Preferences::shared().removeObjectForKey(QLatin1String(key));
    // The pictures should show the camera's values, so the caches the page draws from have to be
    // filled before it opens.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return connection->settingsCache().connectedCamBrighness >= 0 && !connection->settingsCache().connectedCamResolutions.isEmpty()
               && connection->settingsCache().isProfile3 && !connection->settingsCache().connectedCamPreviewMode.isEmpty();
    }));
    host.window.setStyleSheet(QStringLiteral("#FakeLiveWindow { background: #1b1530; }"));
    host.window.show();
    // A window that is not exposed yet may not have been painted, which would leave nothing to
    // save.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    tool = std::make_unique<CameraSettingsTool>(host, recordPane());
    tool->show(nullptr);
    ASSERT_TRUE(tool->popover());
    SettingVC* s = tool->settingVC();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return s->cameraContainer()->isVisible(); }));
    EXPECT_TRUE(SavedScreens::saveOver(&host.window, tool->popover(), QStringLiteral("settings-popover-camera-auto")));
    s->cameraSettingVC()->autoSwitchBtnAction();
    // Gives the controls time to take on their manual look before the next picture.
    TestEnvironment::waitFor([] { return false; }, 100);
    EXPECT_TRUE(SavedScreens::saveOver(&host.window, tool->popover(), QStringLiteral("settings-popover-camera-manual")));
    auto* resolutions = s->cameraSettingVC()->findChild<QComboBox*>(QStringLiteral("resolutionCombobox"));
    // The open list is a window of its own, so it is saved through its view's window and not over
    // the live window. It is closed again before the tab changes, to keep it out of the later
    // pictures.
    resolutions->showPopup();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return resolutions->view()->isVisible(); }));
    EXPECT_TRUE(SavedScreens::save(resolutions->view()->window(), QStringLiteral("settings-popover-list")));
    resolutions->hidePopup();
    s->displayBtnAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return s->displayContainer()->isVisible(); }));
    EXPECT_TRUE(SavedScreens::saveOver(&host.window, tool->popover(), QStringLiteral("settings-popover-display")));
    s->recordbtnAction();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return s->recordContainer()->isVisible(); }));
    EXPECT_TRUE(SavedScreens::saveOver(&host.window, tool->popover(), QStringLiteral("settings-popover-record")));
}
