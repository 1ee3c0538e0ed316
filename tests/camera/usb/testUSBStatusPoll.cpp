/*
 * Checks how USBDevicePlayer polls a camera's status: decoding a block into button actions,
 * passing them to the screens, and pausing, resuming, failing and stopping. FakeCamera supplies
 * the blocks and logs what is asked of it, while Screens logs the delegate calls. The StatusPoll
 * fixture stretches the timers a thousandfold, so a test can call updateInfo() itself and then
 * settleUSBRequests() before it looks at the results; tests that need the timers to fire shrink
 * the scale first. Preferences and the default values are global, so SetUp resets the ones used
 * here.
 */
#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDeviceControlDelegate.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/USBDevicePlayerDelegate.h"

#include "core/GlobalVariables.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "fakes/SettleUSBRequests.h"
#include "fakes/SilentTransport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>

namespace {

using Actions = USBDevicePlayer::ButtonActions;

// Starts from size zero bytes and sets the given index and value pairs, so each index must be
// below size. For example {{1, 0x20}} with 41 gives 41 bytes of which only byte 1 is not zero.
QByteArray blockOf(std::initializer_list<std::pair<int, quint8>> bytes, int size)
{
    QByteArray block(size, '\0');
    for (const auto& [index, value] : bytes)
        block[index] = char(value);
    return block;
}

// A camera whose status blocks and default values the test decides; records what the player asks of it.
class FakeCamera : public USBDeviceControl {
public:
    explicit FakeCamera(quint16 productId)
    {
        // 3466 is 0x0d8a, the digits also found in uniqueID, whose last four digits stay 0000
        // whatever product a test picks.
        deviceInfo.vendorId = 3466;
        deviceInfo.productId = productId;
        deviceInfo.modelName = QStringLiteral("DC-Poll");
        deviceInfo.uniqueID = QStringLiteral("0x14100000d8a0000");
    }

    QByteArray getUpdateInfo() override
    {
        ++polls;
        // With no blocks the read fails, yet it has already been counted as a poll.
        if (blocks.empty())
            throw DeviceError::RequestError(QStringLiteral("getUpdateInfo error: -1"));
        QByteArray block = blocks.front();
        // The last block is never removed, so it repeats for ever and a single block stands for a
        // steady state.
        if (blocks.size() > 1)
            blocks.pop_front();
        return block;
    }
    QByteArray getDEFCommand(const QString& type) override
    {
        // Logged before the lookup, so a failing read shows in calls too. A type missing from
        // defaults throws, while one stored as an empty array gives an empty reply; these are two
        // separate cases for the player.
        calls << QStringLiteral("getDEF ") + type;
        if (!defaults.contains(type))
            throw DeviceError::RequestError(QStringLiteral("getDEFCommand error: -1"));
        return defaults.value(type);
    }
    void setCommand(const QString& type, qint64 value) override
    {
        calls << QStringLiteral("set %1 %2").arg(type).arg(value);
    }
    // The two exposure setters log different words, so a test can tell which route the player took
    // for a product ID.
    void setExposureAuto(bool state) override { calls << QStringLiteral("xuExposureAuto %1").arg(state); }
    void setExposureAutoUVCSTD(bool state) override { calls << QStringLiteral("stdExposureAuto %1").arg(state); }

    std::deque<QByteArray> blocks;
    QHash<QString, QByteArray> defaults;
    QStringList calls;
    // Atomic because a test reads it while polls may be running on another thread. The other
    // members are plain, and the tests touch them only before requests start or after they have
    // settled.
    std::atomic<int> polls{0};
};

// The live window and the tile, recording the calls in one list so their order shows.
class Screens : public USBDevicePlayerDelegate, public USBDeviceControlDelegate {
public:
    void updateFreezeState(bool frozen) override { calls << QStringLiteral("freeze %1").arg(frozen); }
    void takeScreenshot() override { calls << QStringLiteral("screenshot"); }
    void recorderAction() override { calls << QStringLiteral("record"); }
    // The player passes a sender along; a question mark in the log means it was not this object.
    void zoomInIBAction(USBDeviceControlDelegate* sender) override { calls << (sender == this ? "zoomIn" : "zoomIn?"); }
    void zoomOutIBAction(USBDeviceControlDelegate* sender) override { calls << (sender == this ? "zoomOut" : "zoomOut?"); }
    void turnLeftIBAction(USBDeviceControlDelegate* sender) override { calls << (sender == this ? "turnLeft" : "turnLeft?"); }
    QStringList calls;
};

// Offers no devices, so the results do not depend on what is attached to the machine running the
// tests.
class NoDevices : public CaptureDeviceSource {
public:
    QList<CaptureDevice> videoDevices() override { return {}; }
    QList<CaptureFormat> formats(const CaptureDevice&) override { return {}; }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return std::nullopt; }
};

const char* const kSwitchKeys[] = {"autoSwitchState", "brightnessAutoState", "contrastAutoState", "exposureAutoState"};

class StatusPoll : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureDeviceSource::setShared(&m_devices);
        Timing::setScale(1000.0);  // timers fire only when a test shrinks them
        for (const char* key : kSwitchKeys)
            Preferences::shared().removeObjectForKey(QLatin1String(key));
        Preferences::shared().removeObjectForKey(QStringLiteral("UsbUpdateInfo"));
        // Zeroed so that a default read in an earlier test cannot pass for one read in this test.
        GlobalVariables::usbDefaultBrightness() = 0;
        GlobalVariables::usbDefaultContrast() = 0;
    }
    void TearDown() override
    {
        Timing::setScale(1.0);
        // The shared source points at m_devices, a member of this fixture, so it has to be
        // detached before the fixture is destroyed.
        CaptureDeviceSource::setShared(nullptr);
    }

    // One Screens object takes both delegate roles, which keeps the order between the two kinds of
    // call visible. It belongs to the fixture and so outlives the player returned here. The camera
    // stays shared with the test, which can inspect it afterwards.
    std::unique_ptr<USBDevicePlayer> playerFor(const std::shared_ptr<FakeCamera>& camera)
    {
        auto player = std::make_unique<USBDevicePlayer>(std::shared_ptr<USBDeviceControl>(camera));
        player->setPlayerDelegate(&screens);
        player->setControlDelegate(&screens);
        return player;
    }

    NoDevices m_devices;
    Screens screens;
};

// MARK: the buttons' decode table

struct DecodeCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    quint16 productId;
    QByteArray block;
    // Matters where a press toggles: frozen before plus a press gives not frozen.
    bool frozenBefore;
    Actions expected;
};

// Builds the expected actions by name. A name outside the six compared below sets nothing, so
// spelling matters. freeze left at nullopt means the block says nothing about freezing, which is
// not the same as false.
Actions actions(std::initializer_list<const char*> names, std::optional<bool> freeze = std::nullopt)
{
    Actions a;
    a.freezeState = freeze;
    for (const char* n : names) {
        const QByteArray name(n);
        a.zoomIn |= name == "zoomIn";
        a.zoomOut |= name == "zoomOut";
        a.turnLeft |= name == "turnLeft";
        a.record |= name == "record";
        a.capture |= name == "capture";
        a.toggleFreeze |= name == "toggleFreeze";
    }
    return a;
}

class ButtonDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ButtonDecoding, FollowsTheModelFamily)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(USBDevicePlayer::decodeButtons(c.productId, c.block, c.frozenBefore), c.expected);
}

// In the AB cases 0x20 in byte 1 means frozen; 0xDF is every bit but that one, so it reads as not
// frozen even if frozen before. Capture sits in byte 40, so 40 bytes are too few and give no
// action at all. In the C cases 0x0A sets bits 1 and 3, zoom in and capture, while 0x06 lacks bit
// 3 and only zooms. In the D cases 0x18 sets both 0x08 and 0x10, and capture wins. The E cases
// read byte 3, so they need four bytes.
INSTANTIATE_TEST_SUITE_P(
    Families, ButtonDecoding,
    ::testing::Values(
        DecodeCase{"ABFrozen", 0x0812, blockOf({{1, 0x20}}, 41), false, actions({}, true)},
        DecodeCase{"ABNotFrozen", 0x0817, blockOf({{1, 0xDF}}, 41), true, actions({}, false)},
        DecodeCase{"ABCaptureAnyNonZero", 0x082F, blockOf({{40, 0x80}}, 41), false, actions({"capture"}, false)},
        DecodeCase{"ABShortBlock", 0x0810, blockOf({{1, 0x20}}, 40), false, actions({})},
        DecodeCase{"CZoomInAndCapture", 0x1004, blockOf({{0, 0x0A}}, 1), false, actions({"zoomIn", "capture"})},
        DecodeCase{"CZoomInOnly", 0x1020, blockOf({{0, 0x06}}, 1), false, actions({"zoomIn"})},
        DecodeCase{"CZoomOut", 0x1003, blockOf({{0, 0x05}}, 1), false, actions({"zoomOut"})},
        DecodeCase{"CRotate", 0x1007, blockOf({{0, 0x01}}, 1), false, actions({"turnLeft"})},
        DecodeCase{"CEmpty", 0x1006, QByteArray(), false, actions({})},
        DecodeCase{"DCaptureWinsOverRecord", 0x1010, blockOf({{0, 0x18}}, 1), false, actions({"capture"})},
        DecodeCase{"DRecord", 0x2601, blockOf({{0, 0x10}}, 1), false, actions({"record"})},
        DecodeCase{"DFreezeToggle", 0x1011, blockOf({{0, 0x20}}, 1), true, actions({"toggleFreeze"}, false)},
        DecodeCase{"ECapture", 0x1001, blockOf({{3, 0x01}}, 4), false, actions({"capture"})},
        DecodeCase{"EShortBlock", 0x1012, blockOf({{2, 0xFF}}, 3), false, actions({})},
        DecodeCase{"DFamilyIdIsNotE", 0x1010, blockOf({{3, 0x01}}, 4), false, actions({})},
        DecodeCase{"OtherStoredOnly", 0x1005, blockOf({{0, 0xFF}, {3, 0xFF}}, 48), false, actions({})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bits, SplitAByteLeastSignificantFirst)
{
    using B = USBDevicePlayer::Bit;
    // 0x85 is 1000 0101 in binary, so entries 0, 2 and 7 are one. Read from the other end it would
    // be 0xA1, so a reversed order fails here.
    const std::array<B, 8> expected{B::one, B::zero, B::one, B::zero, B::zero, B::zero, B::zero, B::one};
    EXPECT_EQ(USBDevicePlayer::bits(0x85), expected);
}

// MARK: polling

TEST_F(StatusPoll, StoresEachBlockAndActsOnTheScreensInOrder)
{
    auto camera = std::make_shared<FakeCamera>(0x1004);
    camera->blocks = {blockOf({{0, 0x0A}}, 1)};
    auto player = playerFor(camera);
    player->startInfoUpdates();
    ASSERT_TRUE(player->isInfoUpdating());
    EXPECT_EQ(player->infoUpdateIntervalMs(), Timing::ms(2.0));

    // Called by hand because at a scale of 1000 the two-second timer would need over half an hour.
    player->updateInfo();
    ASSERT_TRUE(settleUSBRequests(*player));
    EXPECT_EQ(screens.calls, (QStringList{"zoomIn", "screenshot"}));
    EXPECT_EQ(Preferences::shared().dataForKey(QStringLiteral("UsbUpdateInfo")), blockOf({{0, 0x0A}}, 1));
    // A capture pauses the poll until the resume.
    EXPECT_FALSE(player->isInfoUpdating());
    EXPECT_TRUE(player->isResumePending());
}

TEST_F(StatusPoll, ResumesEveryThreeSecondsFiveSecondsAfterACapture)
{
    // At this scale the five-second pause lasts 50 ms and the three-second interval 30 ms.
    Timing::setScale(0.01);
    auto camera = std::make_shared<FakeCamera>(0x1001);
    // One press, then idle blocks for ever; a press that repeated would capture and pause again.
    camera->blocks = {blockOf({{3, 1}}, 4), blockOf({}, 4)};
    auto player = playerFor(camera);
    player->startInfoUpdates();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return player->isResumePending(); }));
    EXPECT_EQ(screens.calls, QStringList{"screenshot"});
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return player->isInfoUpdating(); }));
    EXPECT_EQ(player->infoUpdateIntervalMs(), Timing::ms(3.0));
    const int polls = camera->polls;
    // Asks for at least two further polls, which shows that the resumed timer repeats and does not
    // fire just once.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return camera->polls > polls + 1; }));
    EXPECT_EQ(screens.calls, QStringList{"screenshot"});
}

TEST_F(StatusPoll, FreezeIsReportedAtEveryPollOrToggledPerPress)
{
    // This family reports the freeze state itself, so the same block twice gives freeze 1 twice.
    // The family below reports a press, which flips the player's own state: false to true, then
    // true to false.
    auto familyA = std::make_shared<FakeCamera>(0x0812);
    familyA->blocks = {blockOf({{1, 0x20}}, 41)};
    auto playerA = playerFor(familyA);
    for (int poll = 0; poll < 2; ++poll) {
        playerA->updateInfo();
        ASSERT_TRUE(settleUSBRequests(*playerA));
    }
    EXPECT_EQ(screens.calls, (QStringList{"freeze 1", "freeze 1"}));
    EXPECT_TRUE(playerA->isFreezeEnabled());

    // Both players log to the same Screens, so the first player's calls must go before the second
    // is compared.
    screens.calls.clear();
    auto familyD = std::make_shared<FakeCamera>(0x2601);
    familyD->blocks = {blockOf({{0, 0x20}}, 1)};
    auto playerD = playerFor(familyD);
    for (int poll = 0; poll < 2; ++poll) {
        playerD->updateInfo();
        ASSERT_TRUE(settleUSBRequests(*playerD));
    }
    EXPECT_EQ(screens.calls, (QStringList{"freeze 1", "freeze 0"}));
    EXPECT_FALSE(playerD->isFreezeEnabled());
}

TEST_F(StatusPoll, AFailedReadStoresNothingAndKeepsPolling)
{
    auto camera = std::make_shared<FakeCamera>(0x1004);
    auto player = playerFor(camera);
    player->startInfoUpdates();
    player->updateInfo();
    ASSERT_TRUE(settleUSBRequests(*player));
    // One poll did take place, so the empty store is due to the failed read and not to a read that
    // was never made.
    EXPECT_EQ(camera->polls, 1);
    EXPECT_FALSE(Preferences::shared().contains(QStringLiteral("UsbUpdateInfo")));
    EXPECT_TRUE(player->isInfoUpdating());
    EXPECT_TRUE(screens.calls.isEmpty());
}

TEST_F(StatusPoll, APlayerForAnotherDeviceDoesNotPoll)
{
    // The player gets a null source and so has no USB camera to poll; starting must leave the
    // timer off.
    USBDevicePlayer player{std::shared_ptr<VideoCaptureSource>()};
    player.startInfoUpdates();
    EXPECT_FALSE(player.isInfoUpdating());
}

// MARK: a camera that stops answering

TEST_F(StatusPoll, ACameraThatStopsAnsweringIsToldOnceAndAgainOnceWhenItAnswers)
{
    Timing::setScale(0.1);  // polls every 200 ms, requests time out after 100 ms
    auto silent = std::make_shared<SilentTransport>();
    // Uses a real USBDeviceControl over the silent transport, since FakeCamera answers at once and
    // could never time out.
    USBDevicePlayer player{std::make_shared<USBDeviceControl>(silentCamera(0x1004, silent))};
    QStringList told;
    QObject::connect(&player, &USBDevicePlayer::controlFailed, [&](const QString& message) { told << message; });
    QObject::connect(&player, &USBDevicePlayer::controlAnswering, [&] { told << QStringLiteral("answering"); });

    player.startInfoUpdates();  // the defaults read is the first request to hang
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{USBRequestQueue::noAnswerMessage(QStringLiteral("DC-Silent"))});
    EXPECT_EQ(player.controlError(), told.first());

    // Polls go on without piling up behind the stuck request and without telling it again.
    const int polls = 5;
    // Five periods of 200 ms make a full second in which a repeated message would show up.
    TestEnvironment::waitFor([] { return false; }, Timing::ms(2.0) * polls);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(silent->asked(), 1);
    // A poll refused because the camera is silent is finished too, so none stays marked as
    // outstanding.
    EXPECT_FALSE(player.isPollOutstanding());
    EXPECT_TRUE(player.isInfoUpdating());

    silent->answerAgain();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return told.size() == 2; }));
    EXPECT_EQ(told.last(), QStringLiteral("answering"));
    EXPECT_TRUE(player.controlError().isEmpty());
    TestEnvironment::waitFor([] { return false; }, Timing::ms(2.0) * polls);
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(Preferences::shared().contains(QStringLiteral("UsbUpdateInfo")));
    // Ends the polling while told still exists. It is declared after the player and so destroyed
    // before it, yet the connected lambdas write to it.
    player.invalidateInfoUpdates();
}

// MARK: the poll never outlives its camera or tile

class PendingResume : public StatusPoll {
protected:
    void SetUp() override
    {
        StatusPoll::SetUp();
        // Has to follow the base SetUp, which sets the scale to 1000; with that value the resume
        // would never come within the test.
        Timing::setScale(0.01);
        camera->blocks = {blockOf({{3, 1}}, 4)};
        player = playerFor(camera);
        player->updateInfo();  // a capture: the poll pauses and a resume is pending
        ASSERT_TRUE(settleUSBRequests(*player));
        ASSERT_TRUE(player->isResumePending());
    }
    // Waits well past the resume and tells whether the camera was polled again.
    bool polledAgain()
    {
        const int polls = camera->polls;
        // Five seconds are 50 ms here, so this waits 200 ms, four times the delay of the resume.
        // Call it after the step that should cancel the resume, because only polls made from then
        // on are counted.
        TestEnvironment::waitFor([] { return false; }, Timing::ms(5.0) * 4);
        return camera->polls != polls;
    }

    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>(0x1001);
    std::unique_ptr<USBDevicePlayer> player;
};

TEST_F(PendingResume, IsCancelledWhenTheTileRemovesTheCamera)
{
    // The poll timer is already off after the capture, so the pending resume is the only thing
    // that could poll again.
    player->invalidateInfoUpdates();
    EXPECT_FALSE(polledAgain());
    EXPECT_FALSE(player->isInfoUpdating());
}

TEST_F(PendingResume, EndsWithThePlayer)
{
    // The test still holds the camera, so a resume that outlived the player would show in its poll
    // count.
    player.reset();
    EXPECT_FALSE(polledAgain());
    EXPECT_EQ(camera.use_count(), 1);  // nothing holds the camera any more
}

// MARK: defaults and automatic settings at start

TEST_F(StatusPoll, ReadsTheDefaultsAndKeepsTheOldOnesWhenAReadFails)
{
    auto camera = std::make_shared<FakeCamera>(0x1004);
    // Only the first byte ends up in the default: 40 01 gives 0x40, not 0x0140. The explicit
    // length keeps the zero bytes, at which a plain C string would end.
    camera->defaults = {{QStringLiteral("Brightness"), QByteArray("\x40\x01\0\0", 4)},
                        {QStringLiteral("Contrast"), QByteArray()}};
    GlobalVariables::usbDefaultContrast() = 17;
    auto player = playerFor(camera);
    player->startInfoUpdates();
    ASSERT_TRUE(settleUSBRequests(*player));
    EXPECT_EQ(GlobalVariables::usbDefaultBrightness(), 0x40);
    EXPECT_EQ(GlobalVariables::usbDefaultContrast(), 17);  // an empty reply changes nothing

    // Now each read throws, unlike the empty reply above. Starting again repeats the reads, and
    // the 5 must survive them.
    camera->defaults.clear();
    GlobalVariables::usbDefaultBrightness() = 5;
    player->startInfoUpdates();
    ASSERT_TRUE(settleUSBRequests(*player));
    EXPECT_EQ(GlobalVariables::usbDefaultBrightness(), 5);
}

struct AutoCase {
    const char* name;
    quint16 productId;
    // A key left out differs from one stored as false: with the general switch on, brightness
    // stored as false still gets its default, while a missing contrast key brings no write.
    std::vector<std::pair<const char*, QVariant>> stored;
    QStringList expected;
};

// StatusPoll already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class AutomaticSettings : public StatusPoll, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutomaticSettings, AreReappliedWhenThePollStarts)
{
    const AutoCase& c = GetParam();
    // SetUp has removed the switches by now, so only the keys of this case are stored, and they
    // are in place before the player starts.
    for (const auto& [key, value] : c.stored)
        Preferences::shared().setValue(QLatin1String(key), value);
    auto camera = std::make_shared<FakeCamera>(c.productId);
    // 0x20 is 32 and 0x30 is 48, the numbers in the expected writes. They differ, so a mix-up of
    // the two controls would show.
    camera->defaults = {{QStringLiteral("Brightness"), QByteArray("\x20\0", 2)},
                        {QStringLiteral("Contrast"), QByteArray("\x30\0", 2)}};
    auto player = playerFor(camera);
    player->startInfoUpdates();
    ASSERT_TRUE(settleUSBRequests(*player));
    QStringList writes = camera->calls;
    writes.removeIf([](const QString& call) { return call.startsWith(QLatin1String("getDEF")); });
    EXPECT_EQ(writes, c.expected);
}

// Exposure follows its own rule. With the general switch on it is written only if stored, and then
// as 1 even when stored as false. Otherwise it is written each time, as 1 or 0 after the stored
// value, so an empty store gives 0. Products 0x0812 and 0x0817 take the xuExposureAuto route,
// 0x1004 and 0x1010 the standard one. The text true counts as on for the general switch but the
// integer 1 does not, which is why the last case still writes exposure 0.
INSTANTIATE_TEST_SUITE_P(
    Switches, AutomaticSettings,
    ::testing::Values(
        // With the general switch on, a control switched either way takes its default.
        AutoCase{"GeneralOnBrightnessOff", 0x1004, {{"autoSwitchState", true}, {"brightnessAutoState", false}},
                 {"set Brightness 32"}},
        AutoCase{"GeneralOnAllStored", 0x0812,
                 {{"autoSwitchState", true}, {"brightnessAutoState", true}, {"contrastAutoState", false},
                  {"exposureAutoState", false}},
                 {"set Brightness 32", "set Contrast 48", "xuExposureAuto 1"}},
        AutoCase{"GeneralOnAsText", 0x1004, {{"autoSwitchState", QStringLiteral("true")}, {"contrastAutoState", true}},
                 {"set Contrast 48"}},
        AutoCase{"GeneralOffExposureOn", 0x1004,
                 {{"autoSwitchState", false}, {"brightnessAutoState", false}, {"exposureAutoState", true}},
                 {"stdExposureAuto 1"}},
        AutoCase{"NothingStoredSwitchesExposureOff", 0x1004, {}, {"stdExposureAuto 0"}},
        AutoCase{"FamilyBUsesTheVendorUnit", 0x0817, {{"contrastAutoState", true}},
                 {"set Contrast 48", "xuExposureAuto 0"}},
        AutoCase{"GeneralNotABoolean", 0x1010, {{"autoSwitchState", 1}, {"brightnessAutoState", true}},
                 {"set Brightness 32", "stdExposureAuto 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
