// Both camera kinds driven through the one live-camera interface: the Wi-Fi camera against the camera simulator,
// the USB camera through a recording control, one row per model family.
#include "camera/wifi/CamConnectionFixture.h"
#include "fakes/RecordingUSBControl.h"
#include "fakes/SettleUSBRequests.h"

#include "camera/live/CameraSettings.h"
#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/USBLiveCamera.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "camera/wifi/WiFiLiveCamera.h"

using Steering = LiveCamera::Steering;

// Adds a player and a camera object to the connection fixture, which supplies the simulated camera
// and the connection to it.
class WiFiLiveCameraTest : public CamConnectionTest {
protected:
    // Builds a camera from a listed entry that carries the simulator's address and MAC. The
    // connection passed in may be unconnected or null, which gives the tests their three cases:
    // connected, not yet connected and no connection at all.
    std::unique_ptr<WiFiCamera> cameraOn(WiFiCameraConnection* link)
    {
        WiFiCamera listed;
        listed.ipAddress = QString::fromLatin1(kHost);
        listed.macAddress = sim.state().macAddress;
        return std::make_unique<WiFiCamera>(listed, link, &player, nullptr);
    }
    // A member, so that it outlives the cameras the tests create on top of it.
    RTSPPlayer player;
};

TEST_F(WiFiLiveCameraTest, EveryStepIsACommandTheCameraCarriesOut)
{
    connectAccepted();
    auto camera = cameraOn(connection.get());
    WiFiLiveCamera live(*camera);
    // The calls go through the base class, the way a caller sees it that does not know the kind of
    // camera.
    LiveCamera& steered = live;

    EXPECT_EQ(steered.pictureSource(), &player);
    EXPECT_TRUE(steered.status().connected);
    // These steps are carried out by the camera itself. Rotation is the exception and is done on
    // the picture.
    for (Steering s : {steered.zoomSteering(), steered.tileZoomSteering(), steered.panSteering(),
                       steered.freezeSteering()})
        EXPECT_EQ(s, Steering::camera);
    EXPECT_EQ(steered.rotationSteering(), Steering::picture);
    std::optional<bool> panel;
    std::optional<LiveCamera::FocusRange> range;
    // Two levels are needed: the outer one tells whether the callback ran, the inner one whether
    // it was given a position.
    std::optional<std::optional<int>> position;
    steered.hasFocusControl(nullptr, [&](bool shown) { panel = shown; });
    steered.focusRange(nullptr, [&](LiveCamera::FocusRange r) { range = r; });
    steered.enterManualFocus(nullptr, [&](std::optional<int> p) { position = p; });
    // Checked without waiting, so the callbacks have already run by now. What the camera still has
    // to send is simply reported as unknown.
    EXPECT_EQ(panel, true);
    ASSERT_TRUE(range);
    EXPECT_FALSE(range->minimum); // the range comes in the camera's reply
    ASSERT_TRUE(position);
    EXPECT_FALSE(*position); // the position comes in the camera's reply

    steered.zoom(true);
    // Each step is seen in the simulator's state before the next one goes out, so a failure points
    // to a single command.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().zoomLevel == 1; }));
    steered.pan(QStringLiteral("Left"));
    // The direction word is translated on the way: "Left" arrives at the camera as 2. Comparing
    // the whole list also shows that it was sent once.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().pans == QList<int>{2}; }));
    steered.setFrozen(true);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().frozen; }));
    steered.setFrozen(false);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !sim.state().frozen; }));
    steered.setManualFocus(1234);
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return sim.state().focusPosition == 1234; }));
}

TEST_F(WiFiLiveCameraTest, WithoutAConnectedHostTheCameraIsNotConnectedAndStepsGoNowhere)
{
    auto camera = cameraOn(connection.get()); // never connected
    WiFiLiveCamera live(*camera);
    EXPECT_FALSE(live.status().connected);
    live.zoom(true);
    live.setFrozen(true);
    // The steps above must be dropped and not kept for later, so the simulator has received
    // nothing at all.
    EXPECT_TRUE(sim.receivedCommands().isEmpty());

    // A missing connection is a separate case from one that has not connected, because here there
    // is no object to ask.
    auto unlinked = cameraOn(nullptr);
    WiFiLiveCamera alone(*unlinked);
    EXPECT_FALSE(alone.status().connected);
    alone.zoom(false); // no connection: nothing to crash on
    alone.setManualFocus(10);
}

TEST_F(WiFiLiveCameraTest, StopEndsThePictureButKeepsTheLink)
{
    connectAccepted();
    auto camera = cameraOn(connection.get());
    WiFiLiveCamera live(*camera);
    // Stopping concerns the picture. The connection stays up, so the status below still reads
    // connected.
    live.stop();
    EXPECT_TRUE(live.status().connected);
    // The live camera outlives the camera it steers from here on. It has to notice this, give up
    // its picture source and turn further steps into no-ops.
    camera.reset(); // the camera went away: nothing left to steer
    EXPECT_EQ(live.pictureSource(), nullptr);
    EXPECT_FALSE(live.status().connected);
    live.pan(QStringLiteral("Up"));
    live.stop();
}

// One row per model family. Zoom and pan share a field because the two agree in each of the
// families listed.
struct FamilyCase {
    quint16 productId;
    Steering zoomAndPan;
    Steering freeze;
    // Whether the picture is held when the camera itself reports a freeze. Among the models
    // listed, 0x1010 alone does this.
    bool holdsReportedFreeze;
    QStringList steeringCalls; // after zoom in, pan "Up" and a freeze
};

class USBLiveCameraFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(USBLiveCameraFamilies, TheFamilyDecidesWhoSteers)
{
    const FamilyCase& c = GetParam();
    // The test keeps its own share of the control, so it can read the recorded calls after handing
    // it to the player.
    auto control = std::make_shared<RecordingUSBControl>(c.productId);
    USBDevicePlayer player{std::shared_ptr<USBDeviceControl>(control)};
    USBLiveCamera live(player);
    LiveCamera& steered = live;

    EXPECT_EQ(steered.pictureSource(), &player);
    EXPECT_TRUE(steered.status().connected);
    EXPECT_EQ(steered.zoomSteering(), c.zoomAndPan);
    // The tile's own zoom tools zoom the picture, even of a camera with optics.
    EXPECT_EQ(steered.tileZoomSteering(), Steering::picture);
    EXPECT_EQ(steered.panSteering(), c.zoomAndPan);
    EXPECT_EQ(steered.freezeSteering(), c.freeze);
    EXPECT_EQ(steered.holdsPictureOnReportedFreeze(), c.holdsReportedFreeze);
    // All three steps are sent whatever the family. A family that steers on the picture, or not at
    // all, must leave the camera's list of calls empty.
    steered.zoom(true);
    steered.pan(QStringLiteral("Up"));
    steered.setFrozen(true);
    // Requests to a USB camera are finished later, so the recorded calls can be compared just
    // after they have settled.
    ASSERT_TRUE(settleUSBRequests(player));
    EXPECT_EQ(control->calls, c.steeringCalls);
}

// 0x0818 steers everything in the camera, and its calls appear in the order they were made. 0x1002
// has no zoom or pan of any kind, but its picture can still be frozen.
INSTANTIATE_TEST_SUITE_P(Models, USBLiveCameraFamilies, ::testing::Values(
    FamilyCase{0x0818, Steering::camera, Steering::camera, false,
               {QStringLiteral("zoom ZoomIn"), QStringLiteral("pan Up"), QStringLiteral("freeze")}},
    FamilyCase{0x1008, Steering::picture, Steering::picture, false, {}},
    FamilyCase{0x1010, Steering::picture, Steering::picture, true, {}},
    FamilyCase{0x1002, Steering::none, Steering::picture, false, {}}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) {
        // Puts the product id in hexadecimal into the test name: 0x0818 becomes "product818".
        // Leading zeros are lost, and test names may hold just letters and digits here.
        return "product" + QString::number(info.param.productId, 16).toStdString();
    });

TEST(USBLiveCameraFocus, RangeAndPanelFollowTheModel)
{
    // The byte arrays are the raw replies the fake camera gives. A missing one stands for a read
    // that brings no reply.
    struct Case {
        quint16 productId;
        std::optional<QByteArray> protocol, minimum, maximum;
        bool panel;
        std::optional<int> min, max;
        QStringList calls; // after the range and auto focus
    };
    // Bounds arrive with the low byte first. In "00e803" the bytes e8 03 after the first one give
    // 0x03e8, which is 1000, and d0 07 gives 2000. "0a000000" read as four bytes gives 10. The two
    // families treat a gap differently: 0x0818 keeps its minimum of 1000 when the maximum is
    // missing, while 0x1010 reports neither bound when the minimum is too short, although its
    // maximum was complete. The last two models report fixed ranges without any reply.
    const Case cases[] = {
        // Optical from protocol revision 4; a vendor range reads two bytes from offset 1.
        {0x0818, QByteArray::fromHex("0004"), QByteArray::fromHex("00e803"), QByteArray::fromHex("00d007"), true, 1000,
         2000, {QStringLiteral("autoFocus")}},
        {0x0818, QByteArray::fromHex("0003"), QByteArray::fromHex("00e803"), std::nullopt, false, 1000, std::nullopt,
         {QStringLiteral("autoFocus")}},
        {0x0818, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
         {QStringLiteral("autoFocus")}},
        // Standard camera-terminal models switch auto focus on before reading four-byte bounds.
        {0x1010, std::nullopt, QByteArray::fromHex("0a000000"), QByteArray::fromHex("ff000000"), true, 10, 255,
         {QStringLiteral("stdFocusModeOn"), QStringLiteral("autoFocus")}},
        // A short reply leaves the bound unknown.
        {0x1010, std::nullopt, QByteArray::fromHex("0a00"), QByteArray::fromHex("ff000000"), true, std::nullopt,
         std::nullopt, {QStringLiteral("stdFocusModeOn"), QStringLiteral("autoFocus")}},
        {0x1001, std::nullopt, std::nullopt, std::nullopt, false, 0, 16383, {QStringLiteral("autoFocus")}},
        {0x1004, std::nullopt, std::nullopt, std::nullopt, false, 100, 3000, {QStringLiteral("autoFocus")}},
    };
    for (const Case& c : cases) {
        // A new control and player for each row, so that the recorded calls belong to that row
        // alone.
        auto control = std::make_shared<RecordingUSBControl>(c.productId);
        control->protocolVersion = c.protocol;
        control->minRange = c.minimum;
        control->maxRange = c.maximum;
        USBDevicePlayer player{std::shared_ptr<USBDeviceControl>(control)};
        USBLiveCamera live(player);
        const QString row = QString::number(c.productId, 16);
        std::optional<bool> panel;
        std::optional<LiveCamera::FocusRange> range;
        live.hasFocusControl(nullptr, [&](bool shown) { panel = shown; });
        live.focusRange(nullptr, [&](LiveCamera::FocusRange r) { range = r; });
        live.autoFocus();
        ASSERT_TRUE(settleUSBRequests(player)) << row.toStdString();
        // The optional also fails this comparison when the callback never ran.
        EXPECT_EQ(panel, c.panel) << row.toStdString();
        ASSERT_TRUE(range) << row.toStdString();
        EXPECT_EQ(range->minimum, c.min) << row.toStdString();
        EXPECT_EQ(range->maximum, c.max) << row.toStdString();
        // The order matters for 0x1010: reading the range switches the focus mode first, and the
        // auto focus step follows.
        EXPECT_EQ(control->calls, c.calls) << row.toStdString();
    }
}

// The position the panel shows after leaving auto focus, as the camera answers it.
std::optional<int> manualPosition(USBDevicePlayer& player)
{
    std::optional<std::optional<int>> position;
    // This live camera is a temporary and is gone at the end of the statement, before the requests
    // are settled. The answer must still arrive, so it cannot depend on that object.
    USBLiveCamera(player).enterManualFocus(nullptr, [&](std::optional<int> p) { position = p; });
    EXPECT_TRUE(settleUSBRequests(player));
    EXPECT_TRUE(position);
    // A callback that never ran and a camera without a position both come back as no value. The
    // check above still marks the first case as a failure.
    return position.value_or(std::nullopt);
}

TEST(USBLiveCameraFocus, ManualFocusReadsThePositionAndSetsIt)
{
    auto standard = std::make_shared<RecordingUSBControl>(0x1010);
    standard->currentFocus = QByteArray::fromHex("34120000");
    USBDevicePlayer player{std::shared_ptr<USBDeviceControl>(standard)};
    // The bytes 34 12 00 00 are read with the low byte first and give 0x1234.
    EXPECT_EQ(manualPosition(player), 0x1234);
    USBLiveCamera(player).setManualFocus(77);
    ASSERT_TRUE(settleUSBRequests(player));
    // The focus mode is switched off twice: once when manual focus was entered to read the
    // position, and again before the new position is set.
    EXPECT_EQ(standard->calls, (QStringList{QStringLiteral("stdFocusModeOff"), QStringLiteral("stdFocusModeOff"),
                                            QStringLiteral("manualFocus 77")}));

    auto vendor = std::make_shared<RecordingUSBControl>(0x0818); // position in bytes 2-3 of the status query
    vendor->currentFocus = QByteArray::fromHex("0000d204");
    USBDevicePlayer vendorPlayer{std::shared_ptr<USBDeviceControl>(vendor)};
    // Skipping the first two bytes leaves d2 04, low byte first, which is 0x04d2 or 1234.
    EXPECT_EQ(manualPosition(vendorPlayer), 1234);
    vendor->currentFocus.reset(); // a failed read gives no position
    EXPECT_EQ(manualPosition(vendorPlayer), std::nullopt);
}

TEST(USBLiveCameraPlayer, APlayerThatWentAwayLeavesNothingToSteer)
{
    auto control = std::make_shared<RecordingUSBControl>(0x0818);
    auto player = std::make_unique<USBDevicePlayer>(std::shared_ptr<USBDeviceControl>(control));
    USBLiveCamera live(*player);
    // The control survives because the test holds a share of it, so it can still show that no
    // request was sent afterwards.
    player.reset();
    EXPECT_FALSE(live.status().connected);
    // With its player this model would answer camera, as the family table shows. Without one,
    // nobody steers.
    EXPECT_EQ(live.zoomSteering(), Steering::none);
    live.zoom(true);
    live.stop();
    EXPECT_TRUE(control->calls.isEmpty());
}

// Whoever drives a camera gets the one session the camera layer made for it, and keeps it as long as it holds it.
TEST_F(WiFiLiveCameraTest, EachCameraHasOneSessionSharedByItsDrivers)
{
    auto camera = cameraOn(connection.get());
    const std::shared_ptr<LiveCamera> session = camera->session();
    ASSERT_TRUE(session);
    // Asking again must give the same object and not an equal copy, because its drivers share what
    // it holds.
    EXPECT_EQ(camera->session(), session);
    EXPECT_EQ(session->pictureSource(), &player);

    auto control = std::make_shared<RecordingUSBControl>(0x0818);
    auto usbPlayer = std::make_unique<USBDevicePlayer>(std::shared_ptr<USBDeviceControl>(control));
    const std::shared_ptr<LiveCamera> usbSession = usbPlayer->session();
    ASSERT_TRUE(usbSession);
    EXPECT_EQ(usbPlayer->session(), usbSession);
    EXPECT_NE(usbSession, session);
    // The camera went away: the session its drivers still hold steers nothing.
    usbPlayer.reset();
    // The shared pointer keeps the session itself alive after its player is gone, so asking it is
    // still valid.
    EXPECT_FALSE(usbSession->status().connected);
    camera.reset();
    // The Wi-Fi session behaves the same way: it is still held here, but its picture source is
    // gone together with the camera.
    EXPECT_EQ(session->pictureSource(), nullptr);
}

// What each camera's settings part offers the settings tool, and the mirror flag it keeps on the camera, by kind and
// USB model family: only a Wi-Fi camera takes a bit rate; camera modes only the extension-unit family; power-line
// frequency every family but the web cams.
TEST_F(WiFiLiveCameraTest, TheSettingsPartSaysWhatEachCameraHas)
{
    using Setting = CameraSettings::Setting;
    struct Case {
        quint16 productId; // 0: the Wi-Fi camera
        bool bitRate;
        bool cameraMode;
        bool frequency;
    };
    // Each USB row stands for one family. The three columns separate them: 0x0817 has camera modes
    // and a frequency, 0x1003 just the frequency, 0x1002 neither.
    const Case cases[] = {{0, true, true, true},
                          {0x0817, false, true, true},
                          {0x1003, false, false, true},
                          {0x1002, false, false, false}};
    // Never connected in this test, so what a camera supports is answered without a link to it.
    auto wifi = cameraOn(connection.get());
    for (const Case& c : cases) {
        // Names the row in a failure message. The number appears in decimal, so 0x0817 reads as
        // 2071.
        SCOPED_TRACE(c.productId);
        auto control = std::make_shared<RecordingUSBControl>(c.productId);
        USBDevicePlayer usbPlayer{std::shared_ptr<USBDeviceControl>(control)};
        // The session is kept in a local because the settings below are used through a plain
        // pointer.
        const std::shared_ptr<LiveCamera> session = c.productId ? usbPlayer.session() : wifi->session();
        CameraSettings* settings = session->settings();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->supports(Setting::bitRate), c.bitRate);
        EXPECT_EQ(settings->supports(Setting::cameraMode), c.cameraMode);
        EXPECT_EQ(settings->supports(Setting::powerLineFrequency), c.frequency);
        // These five are offered by each camera in the table, whatever its kind.
        for (const Setting setting : {Setting::brightness, Setting::contrast, Setting::exposure, Setting::resolution,
                                      Setting::mirror})
            EXPECT_TRUE(settings->supports(setting));

        settings->setMirrored(true);
        EXPECT_TRUE(settings->isMirrored());
        // The flag must arrive on the object that stands for the camera, not just in the settings
        // part. For USB that is the control, for Wi-Fi the camera itself. It is then switched back
        // to show that both directions get there.
        EXPECT_TRUE(c.productId ? control->isCameraMirror : wifi->isCameraMirror);
        settings->setMirrored(false);
        EXPECT_FALSE(c.productId ? control->isCameraMirror : wifi->isCameraMirror);
    }
}
