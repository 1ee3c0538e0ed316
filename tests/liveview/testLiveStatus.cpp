// The camera's replies turned into window state (battery, focus range and position, the keep-alive status block),
// bounds checks on every length the camera announces, and focus control per model family.
#include "LiveWindowFixture.h"
#include "fakes/LiveWindowViews.h"
#include "widgets/LoaderView.h"

#include "cameracontrol/LiveReplyReader.h"
#include "camera/wifi/CamUtils.h"
#include "sim/SimPacket.h"
#include "widgets/DisableSlider.h"
#include "support/CaseName.h"

#include <QCheckBox>
#include <QDir>
#include <QGraphicsEffect>
#include <QPropertyAnimation>
#include <QPushButton>

namespace {

// A reply as the command connection hands it over: parsed from the packet's hex text.
QVariantMap reply(quint32 command, const QByteArray& data)
{
    // Building a packet and parsing it back lets the tests name just a command and its payload,
    // while the window receives the same map layout as from a connection.
    return CamUtils::parseResponse(QString::fromLatin1(SimPacket::build(command, data).toHex()));
}

QVariantMap wordsReply(quint32 command, std::initializer_list<quint32> words)
{
    // Takes the payload as 32-bit words, which suits replies that carry plain numbers such as a
    // battery level.
    return CamUtils::parseResponse(QString::fromLatin1(SimPacket::buildWords(command, words).toHex()));
}

// The same reply with the data size the camera announces replaced.
QVariantMap announcing(QVariantMap reply, const char* dataSizeHex)
{
    // The map is a copy, so the caller's reply stays as it was. The size is hex text, "27" meaning
    // 39 bytes, and the received bytes are left alone so that the two can disagree.
    reply.insert(QStringLiteral("DataSize"), QLatin1String(dataSizeHex));
    return reply;
}

// All zero except the two bytes the window acts on: bit 0x20 of byte 0 reports the freeze, bit
// 0x02 of byte 39 the capture button. A size of 40 is the smallest that still holds byte 39; with
// less, byte39 is silently left out.
QByteArray statusBlock(quint8 byte0, quint8 byte39, int size = 44)
{
    QByteArray data(size, '\0');
    if (size > 0)
        data[0] = char(byte0);
    if (size > 39)
        data[39] = char(byte39);
    return data;
}

} // namespace

TEST(LiveReplyReader, LengthsAreCheckedAgainstTheBytesReceived)
{
    using namespace LiveReplyReader;
    // The last two bytes, e8 03, read little-endian are 0x03E8 = 1000, the maximum.
    EXPECT_EQ(focusRangeMaximum(reply(0x8000041A, QByteArray::fromHex("1000e803"))), 1000);
    // A reply that announces more data than it carries is read no further than its bytes.
    QVariantMap lying = reply(0x80000411, statusBlock(0x20, 0, 8));
    // The reply carries 8 bytes but now claims 0x2c = 44, enough to reach byte 39 if the claim
    // were believed.
    lying.insert(QStringLiteral("DataSize"), QStringLiteral("2c"));
    EXPECT_FALSE(aliveStatus(lying).has_value());
    // Here all 40 bytes are present but 0x27 = 39 are announced, one too few for byte 39, so the
    // announced size limits the reader too. The next line is the smallest block that passes both
    // checks.
    EXPECT_FALSE(aliveStatus(announcing(reply(0x80000411, statusBlock(0x20, 0, 40)), "27")).has_value());
    ASSERT_TRUE(aliveStatus(reply(0x80000411, statusBlock(0x20, 0x02, 40))).has_value());
    QVariantMap shortRange = reply(0x8000041A, QByteArray::fromHex("1000e803"));
    // Only the packet text is cut, to 44 characters. DataSize still announces the full payload, so
    // the reader has to measure the text itself.
    shortRange.insert(QStringLiteral("responseString"), shortRange.value(QStringLiteral("responseString")).toString().left(44));
    EXPECT_FALSE(focusRangeMaximum(shortRange).has_value());
    QVariantMap garbage = wordsReply(0x8000040E, {2});
    // Qt's number conversions return 0 on failure, so the reader must report no value at all, or
    // garbage would pass for a real 0.
    garbage.insert(QStringLiteral("Value0"), QStringLiteral("zz"));
    EXPECT_FALSE(firstValueOfDataReply(garbage).has_value());
}

TEST_F(LiveWindowTest, BatteryLevelsChooseTheIndicatorAndOnlyTheLastLevelFlashes)
{
    open(offlineWiFiCamera());
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x8000040E, {4}));
    EXPECT_EQ(window->batteryLevel(), 4);
    EXPECT_EQ(viewOf<QPushButton>(*window, "batteryBtn")->property("imageName").toString(), QStringLiteral("Battery-Red"));
    EXPECT_TRUE(window->isBlinking(viewOf<QPushButton>(*window, "batteryBtn")));
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x8000040E, {2}));
    EXPECT_EQ(viewOf<QPushButton>(*window, "batteryBtn")->property("imageName").toString(), QStringLiteral("Battery-Orange"));
    EXPECT_FALSE(window->isBlinking(viewOf<QPushButton>(*window, "batteryBtn")));
    // Level 7 has no picture, so the orange name set just before must be cleared instead of
    // lingering.
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x8000040E, {7}));
    EXPECT_EQ(viewOf<QPushButton>(*window, "batteryBtn")->property("imageName").toString(), QString());
    // Another reply with data re-applies the stored level; one without data does not.
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x8000040E, {1}));
    // Emptied by hand while the stored level stays 1. If the name comes back, the window has
    // applied the stored level again.
    viewOf<QPushButton>(*window, "batteryBtn")->setProperty("imageName", QString());
    window->updateCameraSettingsWithCommandInfo(reply(0x80000418, {}));
    EXPECT_EQ(viewOf<QPushButton>(*window, "batteryBtn")->property("imageName").toString(), QString());
    // The 40 belongs to another command and is not a level: green comes from the stored level 1.
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x80000400, {40}));
    EXPECT_EQ(viewOf<QPushButton>(*window, "batteryBtn")->property("imageName").toString(), QStringLiteral("Battery-Green"));
}

TEST_F(LiveWindowTest, EveryBatteryLevelShowsInItsOwnColour)
{
    open(offlineWiFiCamera());
    struct Level {
        quint32 level;
        int hueFrom, hueTo;
    };
    // Hues are in degrees: green for 1, orange for 2, red for 3. The ranges do not overlap, so one
    // icon shared by two levels would fail.
    for (const Level& l : {Level{1, 100, 160}, Level{2, 25, 45}, Level{3, 0, 10}}) {
        window->updateCameraSettingsWithCommandInfo(wordsReply(0x8000040E, {l.level}));
        // The pixmap may come back in another size than 48 by 24, which is why the sample point
        // below is a fraction of the image and not a fixed pixel.
        const QImage icon = viewOf<QPushButton>(*window, "batteryBtn")->icon().pixmap(QSize(48, 24)).toImage();
        ASSERT_FALSE(icon.isNull()) << l.level;
        // The charge starts at the left end of the battery.
        const QColor fill = icon.pixelColor(icon.width() / 6, icon.height() / 2);
        // Hue means little for a grey or nearly transparent pixel, so strong colour and opacity
        // are required before the hue is judged.
        EXPECT_GT(fill.hsvSaturation(), 150) << l.level;
        EXPECT_GT(fill.alpha(), 200) << l.level;
        EXPECT_GE(fill.hsvHue(), l.hueFrom) << l.level;
        EXPECT_LE(fill.hsvHue(), l.hueTo) << l.level;
    }
}

TEST_F(LiveWindowTest, TheLastBatteryLevelFadesOutAndBackInPointThreeSecondsEachWay)
{
    open(offlineWiFiCamera());
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x8000040E, {4}));
    ASSERT_NE(viewOf<QPushButton>(*window, "batteryBtn")->graphicsEffect(), nullptr);
    // The animation hangs below the button's graphics effect and is found by its object name,
    // "opacity"; renaming or reparenting it breaks this lookup.
    auto* cycle = viewOf<QPushButton>(*window, "batteryBtn")->graphicsEffect()->findChild<QAbstractAnimation*>(QStringLiteral("opacity"));
    ASSERT_NE(cycle, nullptr);
    // duration() covers a single loop, here one fade out plus one fade in. With 0.3 s each way,
    // 20000 loops come to 12000 s, or 3 hours 20 minutes, after which the flashing would end.
    EXPECT_EQ(cycle->duration(), 2 * Timing::ms(0.3));
    EXPECT_EQ(cycle->loopCount(), 20000);
    // Children are listed in the order they were added, so the first is the fade out and the
    // second the fade in.
    const QList<QPropertyAnimation*> ways = cycle->findChildren<QPropertyAnimation*>();
    ASSERT_EQ(ways.size(), 2);
    EXPECT_EQ(ways[0]->startValue().toDouble(), 1.0);
    EXPECT_EQ(ways[0]->endValue().toDouble(), 0.0);
    EXPECT_EQ(ways[0]->duration(), Timing::ms(0.3));
    EXPECT_EQ(ways[1]->endValue().toDouble(), 1.0);
}

TEST_F(LiveWindowTest, FocusRangeAndPositionRepliesSetTheSlider)
{
    open(offlineWiFiCamera());
    // The range has to come first: a Qt slider clamps its value to its range, and a position of
    // 420 needs a maximum of at least that.
    window->updateCameraSettingsWithCommandInfo(reply(0x8000041A, QByteArray::fromHex("1000e803")));
    EXPECT_EQ(window->manualFocusSlider()->minimum(), 0);
    EXPECT_EQ(window->manualFocusSlider()->maximum(), 1000);
    window->updateCameraSettingsWithCommandInfo(wordsReply(0x80000406, {420}));
    EXPECT_EQ(window->manualFocusSlider()->value(), 420);
}

TEST_F(LiveWindowTest, KeepAliveFreezeBitFreezesAndCaptureButtonTakesOneStillUntilSavedOrFailed)
{
    open(offlineWiFiCamera());
    window->updateCameraSettingsWithCommandInfo(reply(0x80000411, statusBlock(0x20, 0)));
    EXPECT_TRUE(window->isFrozen());
    EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("FreezeSelected"));
    EXPECT_FALSE(viewOf<QPushButton>(*window, "profileBtn")->isEnabled());
    // The same status again must not toggle anything: the bit states the camera's condition and is
    // repeated with every keep-alive.
    window->updateCameraSettingsWithCommandInfo(reply(0x80000411, statusBlock(0x20, 0)));
    EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("FreezeSelected"));
    window->updateCameraSettingsWithCommandInfo(reply(0x80000411, statusBlock(0x00, 0)));
    EXPECT_FALSE(window->isFrozen());
    EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("Freeze"));
    EXPECT_TRUE(viewOf<QPushButton>(*window, "profileBtn")->isEnabled());

    // The capture button takes one still; a second press while it is under way is ignored, and the flag clears
    // once the still has been written so the button works again.
    const QDir captures(TestEnvironment::home() + QStringLiteral("/Velmo/Screens Capture"));
    // Counted beforehand because the folder may already hold files; only the difference of one
    // matters.
    const qsizetype before = captures.entryList(QDir::Files).size();
    window->updateCameraSettingsWithCommandInfo(reply(0x80000411, statusBlock(0, 0x02)));
    EXPECT_TRUE(window->isTakingButtonStill());
    window->updateCameraSettingsWithCommandInfo(reply(0x80000411, statusBlock(0, 0x02)));
    // The flag clears after the file is written, so waiting for it makes the count below reliable.
    // The bit was reported twice, yet only one file may be added.
    ASSERT_TRUE(TestEnvironment::waitFor([this] { return !window->isTakingButtonStill(); }));
    EXPECT_EQ(captures.entryList(QDir::Files).size(), before + 1);
    EXPECT_TRUE(window->hasCapturedContents());
    // A block too short to hold the button's byte is ignored.
    window->updateCameraSettingsWithCommandInfo(announcing(reply(0x80000411, statusBlock(0x20, 0x02, 40)), "27"));
    // Byte 0 with the freeze bit lies within the 39 announced bytes, so this shows that the whole
    // block is dropped and not just the button's part.
    EXPECT_FALSE(window->isFrozen());
}

TEST_F(LiveWindowTest, EachCameraKeepsItsOwnFreezeAndTheWindowShowsTheMainOnes)
{
    auto first = offlineWiFiCamera();
    open(first);
    auto second = offlineWiFiCamera(QStringLiteral("B0B1C2D3E4F5"));
    auto* secondTile = new SplitView(viewOf<QWidget>(*window, "videoView"));
    secondTile->attachCamera(second.get());
    // The first tile in this list belongs to the main camera, so appending leaves the first camera
    // in that role.
    window->splitTiles().selectedFilesFromCameraSplitViewList().append(secondTile);
    // This notification makes the window attach itself to the cameras' connections. The second
    // link needs it, as its replies are sent through its delegate below.
    NotificationCenter::shared().post(QStringLiteral("tCPConnectionDone"), QStringLiteral("127.0.0.1"));
    auto* firstLink = dynamic_cast<CamSocketConnection*>(first->socketConnection());
    auto* secondLink = dynamic_cast<CamSocketConnection*>(second->socketConnection());
    ASSERT_NE(secondLink->camSocketConnectionDelegate(), nullptr);

    // The main camera frozen by its own button; the other one's keep-alive keeps saying it is live.
    firstLink->camSocketConnectionDelegate()->updateCameraSettingsWithCommandInfo(reply(0x80000411, statusBlock(0x20, 0)));
    ASSERT_TRUE(window->isFrozen());
    // Shown by hand as a witness: if the second camera's status were taken for an unfreeze of the
    // window, the check after the loop could find this view put away.
    viewOf<QWidget>(*window, "filesSelectionView")->show();
    for (int beat = 0; beat < 3; ++beat) {
        secondLink->camSocketConnectionDelegate()->updateCameraSettingsWithCommandInfo(
            reply(0x80000411, statusBlock(0x00, 0)));
        EXPECT_TRUE(window->isFrozen()) << beat;
        EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("FreezeSelected"));
    }
    EXPECT_FALSE(viewOf<QWidget>(*window, "filesSelectionView")->isHidden());

    // The second camera becomes the main one: the window shows its freeze.
    window->splitTiles().selectedFilesFromCameraSplitViewList().removeFirst();
    NotificationCenter::shared().post(QStringLiteral("tCPConnectionDone"), QStringLiteral("127.0.0.1"));
    // The cast gives both sides the interface's pointer type, so the comparison holds wherever
    // that base sits inside the relay object.
    EXPECT_EQ(secondLink->camSocketConnectionDelegate(), static_cast<CamSocketConnectionDelegate*>(&window->cameraRelay()));
    // No new reply has arrived since the switch, so the window must have remembered the second
    // camera's last status, 0x00, separately from the first one's freeze.
    EXPECT_FALSE(window->isFrozen());
    EXPECT_EQ(imageOf(ToolbarItemList::freeze), QStringLiteral("Freeze"));
}

TEST_F(LiveWindowTest, TCPConnectionDoneWithoutTextChangesNothing)
{
    auto camera = offlineWiFiCamera();
    open(camera);
    auto* connection = dynamic_cast<CamSocketConnection*>(camera->socketConnection());
    // Cleared by hand so that the checks below can see whether a notification sets it again.
    connection->setCamSocketConnectionDelegate(nullptr);
    NotificationCenter::shared().post(QStringLiteral("tCPConnectionDone"), 42);
    EXPECT_EQ(connection->camSocketConnectionDelegate(), nullptr);
    // A text payload restores the delegate, which proves that 42 was ignored for its type and not
    // because nobody was listening.
    NotificationCenter::shared().post(QStringLiteral("tCPConnectionDone"), QStringLiteral("10.9.9.9"));
    EXPECT_EQ(connection->camSocketConnectionDelegate(), static_cast<CamSocketConnectionDelegate*>(&window->cameraRelay()));
}

// An empty optional stands for a request that fails, which differs from a reply with too few
// bytes. The expected bounds are those of the slider after usbFocus().
struct USBFocusCase {
    quint16 productId;
    std::optional<QByteArray> minRange, maxRange;
    int expectedMin, expectedMax;
};

class USBFocusRange : public LiveWindowTest, public ::testing::WithParamInterface<USBFocusCase> {};

TEST_P(USBFocusRange, SetsTheSliderByModelAndAlwaysRunsAutoFocus)
{
    const USBFocusCase& c = GetParam();
    auto camera = std::make_shared<FakeUSBCamera>(c.productId, QStringLiteral("usb-focus"));
    camera->minRange = c.minRange;
    camera->maxRange = c.maxRange;
    open(camera);
    // The range 5 to 50 is set by none of the models, so finding it afterwards means the bounds
    // were left alone.
    window->manualFocusSlider()->setRange(5, 50);
    window->usbFocus();
    // The camera's requests finish later, so the slider and the call list may be read only once
    // they have settled.
    ASSERT_TRUE(settleUSBRequests(*camera));
    EXPECT_EQ(window->manualFocusSlider()->minimum(), c.expectedMin);
    EXPECT_EQ(window->manualFocusSlider()->maximum(), c.expectedMax);
    // Being the last call, auto focus has to come after the range requests, and it has to run even
    // when those fail.
    EXPECT_EQ(camera->calls.last(), QStringLiteral("autoFocus"));
}

// The first two models get fixed bounds. For 0x1010 the bytes are a little-endian number: 0a 00 00
// 00 is 10 and 05 01 00 00 is 0x0105 = 261. For 0x0819 the number starts after a leading byte: 00
// then 0a 00 is 10, 00 then 05 01 is 261. Model 0x0810 gets the same bytes but keeps its bounds.
INSTANTIATE_TEST_SUITE_P(Models, USBFocusRange, ::testing::Values(
    USBFocusCase{0x1001, {}, {}, 0, 16383},
    USBFocusCase{0x1004, {}, {}, 100, 3000},
    USBFocusCase{0x1010, QByteArray::fromHex("0a000000"), QByteArray::fromHex("05010000"), 10, 261},
    USBFocusCase{0x0819, QByteArray::fromHex("000a00"), QByteArray::fromHex("000501"), 10, 261},
    USBFocusCase{0x0810, QByteArray::fromHex("000a00"), QByteArray::fromHex("000501"), 5, 50},
    // A failing request or a short reply leaves the bounds as they were.
    USBFocusCase{0x1011, std::nullopt, QByteArray::fromHex("05010000"), 5, 50},
    USBFocusCase{0x0820, QByteArray::fromHex("0a"), QByteArray::fromHex("000501"), 5, 50}),
                         CaseName::by([](const USBFocusCase& c) {
                             // GoogleTest needs a different name for each case, and here the
                             // product id supplies it: 0x0819 becomes "product 0819 ranges". Two
                             // cases with the same id would need something more to tell them
                             // apart.
                             return QStringLiteral("product %1").arg(c.productId, 4, 16, QLatin1Char('0')) +
                                    (c.minRange ? QStringLiteral(" ranges") : QString());
                         }));

TEST_F(LiveWindowTest, FocusPanelOpensByUSBModelAndProtocolVersion)
{
    struct Case {
        quint16 id;
        std::optional<QByteArray> version;
        bool shown;
    };
    // Model 0x1010 opens the panel without a version, 0x0819 only with one, and 0x0816 stays
    // closed even with the version that opens 0x0819.
    for (const Case& c : {Case{0x1010, {}, true}, Case{0x0819, QByteArray::fromHex("00040000"), true},
                          Case{0x0816, QByteArray::fromHex("00040000"), false}, Case{0x0819, std::nullopt, false},
                          Case{0x1008, {}, false}}) {
        auto camera = std::make_shared<FakeUSBCamera>(c.id, QStringLiteral("usb-panel"));
        camera->protocolVersion = c.version;
        open(camera);
        window->openFocusPanel();
        ASSERT_TRUE(settleUSBRequests(*camera));
        EXPECT_EQ(!window->autoFocusClickView()->isHidden(), c.shown) << std::hex << c.id;
        // Auto focus is expected in every case, including those where the panel stays closed.
        EXPECT_TRUE(camera->calls.contains(QStringLiteral("autoFocus")));
        // Each case needs a fresh window and fresh global values, so the window is destroyed and
        // the values are reset before the next open().
        delete window;
        resetModuleValues();
    }
}

TEST_F(LiveWindowTest, SwitchingToManualReadsTheCurrentPositionLittleEndian)
{
    auto camera = std::make_shared<FakeUSBCamera>(0x1010, QStringLiteral("usb-manual"));
    // Little-endian this is 0x0105 = 261. Read the other way round it would be 83951616, far
    // beyond the slider's range.
    camera->currentFocus = QByteArray::fromHex("05010000");
    open(camera);
    // Wide enough to hold both 261 and 300, so neither value is changed by clamping.
    window->manualFocusSlider()->setRange(0, 5000);
    window->autoFocusSwitch()->setChecked(true);
    // The action flips the switch itself: it is on before this call, off after it, and on again
    // after the call at the end. Only the step to manual asks the camera for its position.
    window->autoFocusSwitchBtnAction();
    ASSERT_TRUE(settleUSBRequests(*camera));
    EXPECT_FALSE(window->autoFocusSwitch()->isChecked());
    EXPECT_TRUE(window->manualFocusSlider()->isUserInteractionEnabled());
    EXPECT_EQ(window->manualFocusSlider()->value(), 261);
    window->manualFocusSlider()->setValue(300);
    // Sends the value the slider now has; the call is made directly, in place of the user's drag.
    window->manualFocusSliderAction();
    ASSERT_TRUE(settleUSBRequests(*camera));
    EXPECT_EQ(window->newFocusSliderValue(), 300);
    EXPECT_TRUE(camera->calls.contains(QStringLiteral("manualFocus 300")));
    window->autoFocusSwitchBtnAction();
    EXPECT_TRUE(window->autoFocusSwitch()->isChecked());
    EXPECT_FALSE(window->manualFocusSlider()->isUserInteractionEnabled());
}

TEST_F(LiveWindowTest, LongPressActsOnEverySecondCall)
{
    auto camera = std::make_shared<FakeUSBCamera>(0x1004, QStringLiteral("usb-press"));
    open(camera);
    // The first call only sets the guard. The second finds it set, clears it and focuses. The
    // guard is global and not part of the window, so it has to be clear when this test begins.
    window->autoFocus();
    EXPECT_TRUE(GlobalVariables::isActionGuardSet());
    EXPECT_FALSE(camera->calls.contains(QStringLiteral("autoFocus")));
    window->autoFocus();
    EXPECT_FALSE(GlobalVariables::isActionGuardSet());
    ASSERT_TRUE(settleUSBRequests(*camera));
    EXPECT_TRUE(camera->calls.contains(QStringLiteral("autoFocus")));
}

TEST_F(LiveWindowTest, USBWaitAfterTheSettingsGivesUpAfterTenSeconds)
{
    auto camera = std::make_shared<FakeUSBCamera>(0x1004, QStringLiteral("usb-wait"));
    open(camera);
    // The wait shows "Connecting" and takes it away when it gives up.
    struct RecordingLoader : LoaderView {
        // Both ways of hiding are logged as "hide", so the test does not depend on which one the
        // window uses when it gives up.
        QStringList calls;
        void showLoader(QWidget*, const QString& title) override { calls << QStringLiteral("show ") + title; }
        void hideLoader() override { calls << QStringLiteral("hide"); }
        void hideLoaderAfterDelay() override { calls << QStringLiteral("hide"); }
    } loader;
    LoaderView::setShared(&loader);
    SplitView* before = window->mainTile();
    window->dismissFromSettingsView();
    const bool gaveUp = TestEnvironment::waitFor([&] { return loader.calls.size() == 2; });
    // Has to happen before the assertion: a failing ASSERT_TRUE leaves the function at once, and
    // the shared pointer would then still refer to the destroyed local loader. That is why the
    // result is kept in gaveUp first.
    LoaderView::setShared(nullptr);
    ASSERT_TRUE(gaveUp);
    EXPECT_EQ(loader.calls, (QStringList{QStringLiteral("show Connecting"), QStringLiteral("hide")}));
    // Giving up must leave the old tile in place, not an empty window.
    EXPECT_EQ(window->mainTile(), before);
    // When the camera comes back the picture is rebuilt.
    GlobalVariables::isUSBDeviceAdded() = true;
    window->dismissFromSettingsView();
    // The rebuild happens later and there may be no main tile for a moment, so a null tile does
    // not count as the new one.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window->mainTile() && window->mainTile() != before; }));
}

TEST_F(LiveWindowTest, AnnotationButtonsWithoutAnOverlaySwapImagesOnly)
{
    open();
    // The view passed along decides which tool lights up: with the highlighter's view the
    // highlighter is selected, although the name says pen.
    window->annotateBtnsAction(QStringLiteral("AnnotatePen"), viewOf<QWidget>(*window, "highlighterView"));
    EXPECT_EQ(viewOf<ToolBarImageView>(*window, "highlighterImgView")->imageName(), QStringLiteral("HighlighterSelected"));
    EXPECT_EQ(viewOf<ToolBarImageView>(*window, "penImgView")->imageName(), QStringLiteral("Pen"));
    window->annotateBtnsAction(QStringLiteral("AnnotateEraser"));
    EXPECT_EQ(viewOf<ToolBarImageView>(*window, "eraserImgView")->imageName(), QStringLiteral("EraserSelected"));
    // The eraser's selected look is momentary and falls back by itself, so the test waits for it.
    EXPECT_TRUE(TestEnvironment::waitFor([this] { return viewOf<ToolBarImageView>(*window, "eraserImgView")->imageName() == QLatin1String("Eraser"); }));
    alerts.script({1}); // Cancel
    window->annotateBtnsAction(QStringLiteral("AnnotateClear"));
    // The highlighter was lit above. Even with the question cancelled, both drawing tools end up
    // showing their unselected images.
    EXPECT_EQ(viewOf<ToolBarImageView>(*window, "penImgView")->imageName(), QStringLiteral("Pen"));
    EXPECT_EQ(viewOf<ToolBarImageView>(*window, "highlighterImgView")->imageName(), QStringLiteral("Highlighter"));
}
