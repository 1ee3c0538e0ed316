/*
 * Drives the camera settings panel against a simulated Wi-Fi camera, through a real socket
 * connection on the local machine. A change on the panel goes through the connection to the
 * simulator, where the tests read both the command words that arrived and the state they left.
 * Replies come back through the connection's delegate, which passes them to the fake live window's
 * events, and the panel takes them from there. Each test first waits until the connection's own
 * start-up queries have ended, so that the traffic it then compares comes from the panel. Timing,
 * preferences, ports and shared fakes are process-wide, so the fixture sets them before each test.
 */
#include "capture/SyntheticRecordingInputs.h"

#include "camerasettings/CameraSettingVC.h"
#include "camerasettings/CameraSettingVCDelegate.h"
#include "camerasettings/CameraSettingsTool.h"
#include "camerasettings/SettingSlider.h"
#include "camerasettings/ToggleSwitch.h"
#include "recording/RecordVC.h"

#include "camera/wifi/CamConstants.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/CamSocketConnectionTestAccess.h"
#include "camera/wifi/CamUtils.h"
#include "camera/wifi/CameraConnectionKeys.h"
#include "camera/wifi/CameraInstallKeys.h"
#include "camera/wifi/UPnPDiscovery.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/InstallSettings.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "fakes/FakeLiveToolHost.h"
#include "fakes/FakeSecretStore.h"
#include "sim/CameraSimulator.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDisplay.h"
#include "widgets/FakeAlertDisplay.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {
// The live window's part: it is the connection's delegate and hands every reply to its tools.
struct ReplyRelay : CamSocketConnectionDelegate {
    // Passes the reply on as a signal of the host's event object, so the panel needs no direct
    // link to the connection. The pointer is used without a check, so SetUp fills it before the
    // relay becomes the delegate.
    void updateCameraSettingsWithCommandInfo(const QVariantMap& info) override { emit events->cameraReply(info); }
    LiveToolEvents* events = nullptr;
};

// Counts the panel's requests to be closed without closing it, so a test can tell a change that
// ends the panel from one that leaves it open, and can go on using the panel afterwards.
struct Dismissals : CameraSettingVCDelegate {
    void dismissFromCameraSettingsView() override { ++count; }
    int count = 0;
};

// A command as the camera received it: its word and its first data word (none without data).
struct Sent {
    quint32 command;
    // Empty and 0 are different things here: a query without data is not equal to a write of 0
    // with the same command word.
    std::optional<quint32> value;
    friend bool operator==(const Sent&, const Sent&) = default;
};

// GoogleTest finds this function by argument lookup and prints a mismatch with it, so brightness
// 20 reads as 0x80000207(20) instead of a dump of bytes.
void PrintTo(const Sent& s, std::ostream* os)
{
    *os << std::hex << "0x" << s.command;
    if (s.value)
        *os << "(" << std::dec << *s.value << ")";
}

// sent() drops both words, so that exact comparisons of command lists do not depend on when such a
// query happens to go out.
constexpr quint32 kAlive = 0x80000411;
constexpr quint32 kBattery = 0x8000040E;
}

// A Wi-Fi camera on the simulator, in the selected tile of a live window that relays its replies.
class CameraSettingsWiFi : public ::testing::Test {
protected:
    // Globals and fakes are in place before the connection is made, and the camera joins its tile
    // only once the connection is up. A failed ASSERT here makes GoogleTest skip the test body,
    // but TearDown still runs.
    void SetUp() override
    {
        // The scale is global to the process, so TearDown has to put 1.0 back for the tests that
        // follow.
        Timing::setScale(0.1);
        SecretStore::setShared(&store);
        AlertDisplay::setShared(&alerts);
        CamConstants::resetModuleValues();
        CamUtils::resetShared();
        // Auto states stored by an earlier test would change how the panel opens, so it starts
        // here without any.
        for (const char* key : {PreferenceKeys::kAutoSwitchState, PreferenceKeys::kBrightnessAutoState,
                                PreferenceKeys::kContrastAutoState, PreferenceKeys::kExposureAutoState})
            Preferences::shared().removeObjectForKey(QLatin1String(key));
        ASSERT_TRUE(sim.start());
        // The simulator's ports are known only after start() and must be set before connectTo(),
        // or the connection would look for the camera on other ports. clearOverrides() in TearDown
        // takes them out again.
        InstallSettings::shared().set(QString(CameraConnectionKeys::kCommandPort), sim.commandPort());
        InstallSettings::shared().set(QString(CameraInstallKeys::kDescriptionPort), sim.httpPort());
        sim.state().passcode = QStringLiteral("8642");
        // The key is the camera's MAC address followed by _Passcode, and the value has to match
        // the simulator's passcode from the line above, so the two change together.
        store.write(sim.state().macAddress + QStringLiteral("_Passcode"), "8642");
        connection = std::make_unique<CamSocketConnection>();
        connection->setUPnPDiscovery(&discovery);
        relay.events = &host.toolEvents;
        connection->setCamSocketConnectionDelegate(&relay);
        connection->connectTo(QStringLiteral("127.0.0.1"), sim.state().macAddress);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return connection->isCameraConnected(); }));

        // The listed entry gives only the name and the model. The connection is handed over as a
        // raw pointer and stays the fixture's, so it has to outlive the camera.
        WiFiCamera listed;
        listed.name = QStringLiteral("Classroom Cam");
        listed.model = QStringLiteral("Z41K");
        camera = std::make_unique<WiFiCamera>(listed, connection.get(), nullptr, nullptr);
        host.addTile()->attachCamera(camera.get());
    }

    // Goes from the users to the used: panels first, then the tile, the camera and the connection.
    // The shared fakes are unset here because setShared() was given the addresses of members that
    // end with the fixture.
    void TearDown() override
    {
        tool.reset();
        panel.reset();
        // Goes before the camera, whose raw pointer it got in attachCamera().
        delete host.tile;
        camera.reset();
        connection.reset();
        AlertDisplay::setShared(nullptr);
        SecretStore::setShared(nullptr);
        InstallSettings::shared().clearOverrides();
        CamConstants::resetModuleValues();
        CamUtils::resetShared();
        Timing::setScale(1.0);
    }

    // Waits until the connection has learned everything it asks for by itself.
    void waitForFilledCaches()
    {
        // Brightness counts as learned from 0 upwards, so a negative number means that it is not
        // known yet. A timeout ends only this helper: the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(TestEnvironment::waitFor([&] {
            return !connection->settingsCache().connectedCamResolutions.isEmpty() && connection->settingsCache().connectedCamBrighness >= 0
                   && !connection->settingsCache().connectedCamResolution.isEmpty() && !connection->settingsCache().connectedCamImageFreq.isEmpty()
                   && !connection->settingsCache().connectedCamBitRate.isEmpty() && connection->settingsCache().isProfile3
                   && !connection->settingsCache().connectedCamPreviewMode.isEmpty();
        }));
        waitForQuiet();
    }

    // Waits until the connection's own follow-up traffic has ended, then forgets what the camera received.
    void waitForQuiet()
    {
        // Each round empties the record and then listens for a while; the first round in which
        // nothing but keep-alive or battery queries arrives ends the wait. A condition that is
        // never true turns waitFor() into a plain pause. Twenty busy rounds count as a failure, so
        // that a connection that never settles cannot hang the test.
        for (int round = 0; round < 20; ++round) {
            sim.clearReceived();
            TestEnvironment::waitFor([] { return false; }, 150);
            if (sent().isEmpty())
                return;
        }
        ADD_FAILURE() << "the connection kept sending";
    }

    // Runs the load and appear steps by hand, with the delegate set first so that a dismissal
    // during opening would be counted as well. The panel is not shown; a test that sends real
    // input events does that itself.
    void openPanel()
    {
        panel = std::make_unique<CameraSettingVC>(host, &host.window);
        panel->delegate = &dismissals;
        panel->viewDidLoad();
        panel->viewWillAppear();
    }

    // What the camera received, keep-alive and battery queries left out.
    QList<Sent> sent() const
    {
        QList<Sent> out;
        for (const CameraSimulator::Received& r : sim.received()) {
            if (r.command == kAlive || r.command == kBattery)
                continue;
            // Data shorter than four bytes holds no whole word, so the value stays empty. Words
            // after the first are not looked at.
            out << Sent{r.command, r.data.size() >= 4 ? std::optional<quint32>(SimPacket::readWord(r.data, 0))
                                                       : std::nullopt};
        }
        return out;
    }

    // The commands one change sends, once the camera has received that many.
    QList<Sent> sentFor(const std::function<void()>& change, int expectedCount)
    {
        // The short pause after the wait catches commands beyond the expected number, so a change
        // that sends too much fails the caller's comparison. With an expected count of 0 the wait
        // ends at once, and the pause alone gives an unwanted command time to show up.
        sim.clearReceived();
        change();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return sent().size() >= expectedCount; }, 3000));
        TestEnvironment::waitFor([] { return false; }, 50);
        return sent();
    }

    // Looks a control up by type and object name and gives null if there is none, so renaming a
    // control in the panel breaks the tests that ask for it here.
    template <typename T>
    T* child(const char* name)
    {
        return panel->findChild<T*>(QLatin1String(name));
    }

    FakeSecretStore store;
    FakeAlertDisplay alerts;
    CameraSimulator sim;
    UPnPDiscovery discovery;
    FakeLiveToolHost host;
    ReplyRelay relay;
    Dismissals dismissals;
    std::unique_ptr<CamSocketConnection> connection;
    std::unique_ptr<WiFiCamera> camera;
    // Has host.window as its Qt parent too, so it must be gone before host is destroyed. TearDown
    // sees to that, and so does the order of declaration.
    std::unique_ptr<CameraSettingVC> panel;
    std::unique_ptr<CameraSettingsTool> tool;
};

TEST_F(CameraSettingsWiFi, OpeningWithEmptyCachesAsksForWhatIsMissingInOrder)
{
    waitForFilledCaches();
    // Filling the caches and then forgetting them leaves a connection that is past its own
    // start-up queries but knows no values, so what goes out next is asked for by the panel.
    CamSocketConnectionTestAccess::forgetSettingValues(*connection);
    openPanel();

    // Waits for a command that is not in the list below, as a sign that the queries before it have
    // gone out.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        const QList<Sent> all = sent();
        return std::any_of(all.cbegin(), all.cend(), [](const Sent& s) { return s.command == 0x80000400; });
    }));
    // Eight queries without data. Only the first eight commands received are compared, place by
    // place, so the one waited for above and whatever follows it are left out.
    const QList<Sent> expected{{0x80000410, {}}, {0x80000416, {}}, {0x80000417, {}}, {0x80000419, {}},
                               {0x8000040F, {}}, {0x80000405, {}}, {0x8000040D, {}}, {0x8000041B, {}}};
    EXPECT_EQ(sent().mid(0, expected.size()), expected);

    // The replies fill the panel and the caches again.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return connection->settingsCache().isProfile3 && !panel->resolutions().isEmpty(); }));
    EXPECT_EQ(panel->resolutions(), (QStringList{"3840x2160", "1920x1080", "1280x720"}));
    EXPECT_EQ(panel->cameraModes(),
              (QStringList{"Text", "Graphic", "Motion", "Macro", "Infinite", "High Quality", "Microscope", "Normal"}));
    EXPECT_EQ(connection->settingsCache().connectedCamModes, panel->cameraModes());
    EXPECT_EQ(child<QComboBox>("resolutionCombobox")->currentText(), "1920x1080");
    EXPECT_EQ(child<QComboBox>("frequencyCombobox")->currentText(), "50 Hz");
    EXPECT_EQ(child<QComboBox>("camermodeCombobox")->currentText(), "Text");
    EXPECT_EQ(currentBitRate(), "Medium");
    EXPECT_TRUE(panel->isAutoState());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(CameraSettingsWiFi, OpeningWithFilledCachesAsksNothing)
{
    waitForFilledCaches();
    openPanel();
    // Silence cannot be waited for, so the panel gets a fixed time in which a query would show up
    // in the record.
    TestEnvironment::waitFor([] { return false; }, 300);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(panel->currentResolution(), "1920x1080");
    EXPECT_EQ(panel->currentCameraMode(), "Text");
    EXPECT_DOUBLE_EQ(child<SettingSlider>("brightnessSlider")->settingValue(), sim.state().brightness);
}

TEST_F(CameraSettingsWiFi, RangeRepliesSetTheSlidersAndAskForTheNextRange)
{
    waitForFilledCaches();
    // A maximum below 0x10 is read right.
    sim.state().brightnessMax = 15;
    sim.state().brightnessMin = 2;
    sim.state().exposureMax = 80;
    // A maximum of 0 counts as not known, so the panel asks for the ranges on opening although the
    // other caches are full.
    CamConstants::brightnessMaxValue = 0;
    openPanel();
    // Brightness is asked for first and exposure after it, so the checks below rely on the
    // brightness reply having been handled by the time the exposure maximum arrives.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return CamConstants::exposureMaxValue == 80; }));
    EXPECT_EQ(CamConstants::brightnessMaxValue, 15);
    EXPECT_EQ(CamConstants::brightnessMinValue, 2);
    // Half the maximum in whole numbers: 15 gives 7 here, and 80 gives 40 on the next line.
    EXPECT_EQ(CamConstants::brightnessRanges, 7);
    EXPECT_EQ(CamConstants::exposureRanges, 40);
    EXPECT_DOUBLE_EQ(child<SettingSlider>("brightnessSlider")->settingMaximum(), 15);
    EXPECT_DOUBLE_EQ(child<SettingSlider>("exposureSlider")->settingMaximum(), 80);
    const QList<Sent> all = sent();
    // Only the query that starts the chain has a fixed place. The others need to be present, as
    // further traffic may lie between them.
    EXPECT_EQ(all.value(0), (Sent{0x80000412, {}}));
    EXPECT_TRUE(all.contains(Sent{0x80000413, {}}));
    EXPECT_TRUE(all.contains(Sent{0x80000415, {}}));
}

TEST_F(CameraSettingsWiFi, EveryChangeSendsItsCommandWordsAndTheCameraFollows)
{
    waitForFilledCaches();
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kExposureAutoState), false);
    openPanel();
    auto& state = sim.state();

    // Moving a slider in the auto state sends nothing.
    EXPECT_TRUE(sentFor([&] {
        child<SettingSlider>("brightnessSlider")->setSettingValue(10);
        panel->sliderValueChanged(CameraSettingVC::brightnessTag);
    }, 0).isEmpty());

    // Leaving the auto state sends the exposure mode alone. Going back to it at the end of the
    // test sends brightness and contrast as well.
    EXPECT_EQ(sentFor([&] { panel->autoSwitchBtnAction(); }, 1), (QList<Sent>{{0x80000215, 0}}));
    EXPECT_EQ(state.exposureMode, 0);
    EXPECT_FALSE(panel->isAutoState());

    // Moving the slider from code is not enough in this test: the panel's handler is called next,
    // with the tag that tells it which slider to read.
    const auto slide = [&](const char* name, int value, int tag) {
        child<SettingSlider>(name)->setSettingValue(value);
        panel->sliderValueChanged(tag);
    };
    EXPECT_EQ(sentFor([&] { slide("brightnessSlider", 20, CameraSettingVC::brightnessTag); }, 1),
              (QList<Sent>{{0x80000207, 20}}));
    EXPECT_EQ(state.brightness, 20);
    EXPECT_EQ(sentFor([&] { slide("contrastSlider", 9, CameraSettingVC::contrastTag); }, 1),
              (QList<Sent>{{0x8000020A, 9}}));
    EXPECT_EQ(state.contrast, 9);
    // Exposure needs two commands in this order. Manual mode goes out ahead of the value even
    // though the mode is already 0 from the step above.
    EXPECT_EQ(sentFor([&] { slide("exposureSlider", 33, CameraSettingVC::exposureTag); }, 2),
              (QList<Sent>{{0x80000215, 0}, {0x80000216, 33}}));
    EXPECT_EQ(state.exposure, 33);
    EXPECT_EQ(panel->cameraSettingsModel().cameraExposure, 33);

    // Brightness auto takes half the maximum (64).
    EXPECT_EQ(sentFor([&] { panel->camAutoSettingsButtonAction(CameraSettingVC::brightnessAutoTag); }, 1),
              (QList<Sent>{{0x80000207, 32}}));
    EXPECT_EQ(state.brightness, 32);
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kBrightnessAutoState)), true);
    // The camera reports manual exposure, so the exposure button turns auto on. A status block asked for before
    // the switch to manual may cross it and show auto until the camera's next one.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !child<ToggleSwitch>("exposureAutoView")->isChecked(); }));
    EXPECT_EQ(sentFor([&] { panel->camAutoSettingsButtonAction(CameraSettingVC::exposureAutoTag); }, 1),
              (QList<Sent>{{0x80000215, 1}}));
    EXPECT_EQ(state.exposureMode, 1);

    // 60 Hz goes out as the code 2, not as the number 60.
    EXPECT_EQ(sentFor([&] { panel->frequencyChangeAction(QStringLiteral("60 Hz")); }, 1),
              (QList<Sent>{{0x8000021B, 2}}));
    EXPECT_EQ(state.frequency, 2);
    // The mode goes out as its place in the camera's list, where Text is 0 and Graphic is 1.
    EXPECT_EQ(sentFor([&] { panel->cameraModeChangeAction(QStringLiteral("Graphic")); }, 1),
              (QList<Sent>{{0x80000210, 1}}));
    EXPECT_EQ(state.cameraMode, 1);
    // Back to the mode the panel opened with: sent too.
    EXPECT_EQ(sentFor([&] { panel->cameraModeChangeAction(QStringLiteral("Text")); }, 1),
              (QList<Sent>{{0x80000210, 0}}));
    EXPECT_EQ(state.cameraMode, 0);
    EXPECT_EQ(dismissals.count, 0);

    // The resolution shown at opening sends nothing; another one goes by its index in the camera's list.
    EXPECT_TRUE(sentFor([&] { panel->resolutionChangeAction(QStringLiteral("1920x1080")); }, 0).isEmpty());
    EXPECT_EQ(dismissals.count, 0);
    // 3840x2160 stands first in the camera's list, so its index is 0. Unlike the changes before
    // it, this one also asks for the panel to be closed.
    EXPECT_EQ(sentFor([&] { panel->resolutionChangeAction(QStringLiteral("3840x2160")); }, 1),
              (QList<Sent>{{0x8000021C, 0}}));
    EXPECT_EQ(state.resolutionIndex, 0);
    // The delegate only counts, so the panel is still there for the last step.
    EXPECT_EQ(dismissals.count, 1);

    // Brightness goes to 32, half of 64, and contrast to 16 in place of the 9 set by hand. The
    // exposure mode comes last.
    EXPECT_EQ(sentFor([&] { panel->autoSwitchBtnAction(); }, 3),
              (QList<Sent>{{0x80000207, 32}, {0x8000020A, 16}, {0x80000215, 1}}));
    EXPECT_EQ(state.exposureMode, 1);
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kAutoSwitchState)), true);
}

TEST_F(CameraSettingsWiFi, ModelsThatRestartTheirStreamCloseThePanelOnAModeChange)
{
    // The fixture's own model stays open on a mode change, as the test above shows, so the
    // dismissal below comes from this model name.
    camera->model = QStringLiteral("DC-tk4w-2");
    waitForFilledCaches();
    openPanel();
    panel->cameraModeChangeAction(QStringLiteral("Graphic"));
    EXPECT_EQ(dismissals.count, 1);
}

TEST_F(CameraSettingsWiFi, StatusBlocksKeepTheControlsInStep)
{
    waitForFilledCaches();
    openPanel();
    // Changed directly in the simulator without any command, so the panel has to learn these
    // values from what the camera reports.
    sim.state().brightness = 50;
    sim.state().contrast = 11;
    sim.state().exposure = 61;
    sim.state().exposureMode = 0;
    // The checks that follow do not wait again: they rely on one status block bringing all of
    // these values together.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return child<SettingSlider>("brightnessSlider")->settingValue() == 50;
    }));
    EXPECT_DOUBLE_EQ(child<SettingSlider>("contrastSlider")->settingValue(), 11);
    EXPECT_DOUBLE_EQ(child<SettingSlider>("exposureSlider")->settingValue(), 61);
    // Exposure mode 0 is manual, so the switch is off and the slider is open to the user. Mode 1
    // below turns the switch on again.
    EXPECT_FALSE(child<ToggleSwitch>("exposureAutoView")->isChecked());
    EXPECT_TRUE(child<SettingSlider>("exposureSlider")->isEnabled());
    sim.state().exposureMode = 1;
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return child<ToggleSwitch>("exposureAutoView")->isChecked(); }));
}

TEST_F(CameraSettingsWiFi, MirrorInvertsAtEveryChoiceAndSendsNothing)
{
    waitForFilledCaches();
    camera->isCameraMirror = true;
    openPanel();
    EXPECT_EQ(child<QComboBox>("mirrorCombobox")->currentIndex(), 1);
    int posts = 0;
    // Declared after posts and therefore destroyed before it, since the observer tied to this
    // object counts into posts by reference.
    QObject context;
    NotificationCenter::shared().addObserver(QStringLiteral("isCameraMirror"), &context,
                                             [&posts](const Notification&) { ++posts; });
    // The chosen text does not decide the result: the first Off turns the mirror from true to
    // false, and the second Off turns it back to true. Each choice posts once, which makes two.
    EXPECT_TRUE(sentFor([&] { panel->mirrorChangeAction(QStringLiteral("Off")); }, 0).isEmpty());
    EXPECT_FALSE(camera->isCameraMirror);
    panel->mirrorChangeAction(QStringLiteral("Off"));
    EXPECT_TRUE(camera->isCameraMirror);
    EXPECT_EQ(posts, 2);
}

TEST_F(CameraSettingsWiFi, ACameraWithoutItsConnectionIsToldAndTheToolOpensAllTheSame)
{
    waitForFilledCaches();
    // Cuts the link from the camera's side and waits until the connection has noticed, so that the
    // tool opens with a camera selected but no host connected.
    sim.disconnectClients();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return connection->socketConnectedHost().isEmpty(); }));
    tool = std::make_unique<CameraSettingsTool>(host, [](QWidget* parent) {
        return new RecordVC(std::make_shared<SyntheticRecordingInputs>(), parent);
    });
    tool->show(nullptr);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return alerts.shown.size() == 1; }));
    EXPECT_EQ(alerts.shown.first().panel.messageText, "Camera not connected");
    ASSERT_TRUE(tool->panel());
    EXPECT_EQ(tool->panel()->findChild<QLineEdit*>(QStringLiteral("cameraComboBox"))->text(), "Classroom Cam");
    // The selected camera changing puts the panel away.
    emit host.toolEvents.selectedCameraChanged();
    // The popover does not go within the signal itself, so the test waits until popover() gives
    // null.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !tool->popover(); }));
}

namespace {
// Pairs an input with the name that SCOPED_TRACE puts into a failure message.
struct Gesture {
    const char* name;
    std::function<void(SettingSlider*)> act;
};

// What a user does to a slider besides dragging it.
const QList<Gesture> kGestures{
    {"arrow key", [](SettingSlider* s) { QTest::keyClick(s, Qt::Key_Right); }},
    {"page key", [](SettingSlider* s) { QTest::keyClick(s, Qt::Key_PageUp); }},
    {"wheel",
     [](SettingSlider* s) {
         // Aims at the middle of the slider. An angle delta of 120 is one notch of an ordinary
         // mouse wheel, turned upwards.
         const QPointF at(s->width() / 2.0, s->height() / 2.0);
         QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(s, &wheel);
     }},
    {"click on the groove", [](SettingSlider* s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 3, s->height() / 2)); }},
};
}

// Keys, the wheel and clicks on the groove change the camera too, not only the slider; a drag reaches the camera
// at a steady pace and ends on the position let go.
TEST_F(CameraSettingsWiFi, EveryWayOfMovingASliderReachesTheCamera)
{
    waitForFilledCaches();
    // Starts low so that four upward gestures have room below the maximum. The connection is told
    // the same number because the panel opens on the connection's cached value.
    sim.state().brightness = 5;
    connection->keepBrightness(5);
    openPanel();
    // Key, wheel and mouse events need widgets that are shown and laid out, unlike the handler
    // calls in the other tests.
    host.window.show();
    panel->show();
    // Leaves the auto state, in which moving a slider sends nothing.
    panel->autoSwitchBtnAction();
    auto* slider = child<SettingSlider>("brightnessSlider");
    ASSERT_TRUE(slider->isEnabled());
    for (const Gesture& g : kGestures) {
        SCOPED_TRACE(g.name);
        TestEnvironment::waitFor([] { return false; }, 50); // the pace of the gesture before
        const int before = slider->integerValue();
        sim.clearReceived();
        g.act(slider);
        // The slider itself must have moved by now; the camera follows over the socket, so only
        // its side is waited for.
        ASSERT_GT(slider->integerValue(), before);
        const int wanted = slider->integerValue();
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return sim.state().brightness == wanted; }, 2000))
            << "the camera has " << sim.state().brightness << ", the slider shows " << wanted;
    }

    // A drag of forty steps without a pause: a few writes, the last one the position let go.
    TestEnvironment::waitFor([] { return false; }, 50);
    // From 1, each of the forty positions 2 to 41 is a real change.
    slider->setSettingValue(1);
    sim.clearReceived();
    // Until the slider is let go, the positions set below count as a drag in progress.
    slider->setSliderDown(true);
    for (int position = 2; position <= 41; ++position)
        slider->setSliderPosition(position);
    slider->setSliderDown(false);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return sim.state().brightness == 41; }, 2000));
    // Gives a late write time to arrive, so that an older position sent after 41 would be seen as
    // the last one.
    TestEnvironment::waitFor([] { return false; }, 100);
    QList<Sent> writes;
    for (const Sent& s : sent())
        if (s.command == 0x80000207)
            writes << s;
    // Forty positions may cost three writes at most, which shows that a drag is thinned out, while
    // the check on the last write shows that the final position is not lost.
    EXPECT_LE(writes.size(), 3);
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_EQ(writes.last().value, 41u);
}
