/*
 * Drives the settings panel against a scripted USB camera and compares the exact requests it
 * sends, along with the widgets, preferences and global flags it changes. A test creates the
 * camera, scripts replies keyed by the camera's own unit indexes, shows it in a tile and then
 * opens the panel. Requests run on another thread, so the record is read only after the queue has
 * settled, and it is cleared before the step under test. Preferences and global flags outlive a
 * test, so the fixture resets them. The last test checks the bit rate pane in the same setting.
 */
#include "ScriptedUVCDevice.h"

#include "camerasettings/AdvancedVC.h"
#include "camerasettings/CameraSettingVC.h"
#include "camerasettings/CameraSettingVCDelegate.h"
#include "camerasettings/SettingSlider.h"
#include "camerasettings/ToggleSwitch.h"

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/UVCSettingScale.h"
#include "camera/wifi/CamUtils.h"
#include "core/GlobalVariables.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "fakes/FakeLiveToolHost.h"
#include "fakes/SettleUSBRequests.h"
#include "store/CameraManagedObject.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>

namespace {
using Request = ScriptedUVCDevice::Request;
// The attached capture device and the USB camera both carry this id; the disconnect test shows
// that the panel reacts to this id and ignores another.
const QString kUniqueID = QStringLiteral("0x14100000d8a0817");
const QString kModel = QStringLiteral("DC-Test");

// The attached capture devices; the camera's queue thread asks too.
class Devices : public CaptureDeviceSource {
public:
    QList<CaptureDevice> videoDevices() override
    {
        std::lock_guard lock(mutex);
        return devices;
    }
    QList<CaptureFormat> formats(const CaptureDevice&) override
    {
        // The 4K entry stands last and one entry has only 480 lines, so the family test can see
        // both the panel's sorting and its lower limit.
        return {{1920, 1080, 0}, {1280, 720, 0}, {640, 480, 0}, {3840, 2160, 0}};
    }
    // The resolution box is expected to show this format when the panel opens.
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return CaptureFormat{1920, 1080, 0}; }
    void set(const QList<CaptureDevice>& list)
    {
        std::lock_guard lock(mutex);
        devices = list;
    }

    std::mutex mutex;
    QList<CaptureDevice> devices;
};

struct Dismissals : CameraSettingVCDelegate {
    void dismissFromCameraSettingsView() override { ++count; }
    int count = 0;
};

// Puts the low byte first and pads with zeros: le(1250, 4) is E2 04 00 00. Past the fourth byte no
// shift is made, because shifting a 32-bit value by 32 or more is undefined; query words need
// lengths up to 6.
QByteArray le(quint32 value, int length)
{
    QByteArray bytes;
    for (int i = 0; i < length; ++i)
        bytes.append(i < 4 ? char((value >> (8 * i)) & 0xFF) : '\0');
    return bytes;
}

// Keeps the order of sending and drops reads, so the panel's polling cannot disturb a comparison
// of writes.
QList<Request> writesOf(const QList<Request>& requests)
{
    QList<Request> writes;
    for (const Request& r : requests)
        if (r.bmRequestType == UVCRequest::kHostToDevice)
            writes << r;
    return writes;
}

}

// A maker USB camera in the live window's selected tile, answering from a request table, and its settings panel.
class CameraSettingsUSB : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scale is shared by the whole process, so TearDown sets it back to 1.0.
        Timing::setScale(0.02);
        CaptureDeviceSource::setShared(&devices);
        devices.set({CaptureDevice{QStringLiteral("/dev/null-video"), QStringLiteral("UVC Camera test"), kUniqueID,
                                   QStringLiteral("Desk Cam")}});
        // Choices left by an earlier test would change what the panel writes and shows on opening.
        // With these keys absent it starts in the auto state.
        for (const char* key : {PreferenceKeys::kAutoSwitchState, PreferenceKeys::kBrightnessAutoState,
                                PreferenceKeys::kContrastAutoState, PreferenceKeys::kExposureAutoState,
                                PreferenceKeys::kUsbUpdateInfo, CameraSettingVC::kExposureManualByHuman})
            Preferences::shared().removeObjectForKey(QLatin1String(key));
        Preferences::shared().removeObjectForKey(PreferenceKeys::frequencyKey(kModel));
        Preferences::shared().removeObjectForKey(PreferenceKeys::resolutionKey(kModel));
        GlobalVariables::isCameraModeChanging() = false;
        GlobalVariables::isResolutionChanged() = false;
    }

    void TearDown() override
    {
        // The order matters: the panel was built on the host and its window, so it goes before the
        // tile. The shared source points at a fixture member and is detached before that member is
        // destroyed.
        panel.reset();
        if (host.tile)
            delete host.tile;
        CaptureDeviceSource::setShared(nullptr);
        GlobalVariables::isCameraModeChanging() = false;
        GlobalVariables::isResolutionChanged() = false;
        Timing::setScale(1.0);
    }

    // The camera's default brightness 32 and contrast 16, as every family reports them.
    void scriptDefaults()
    {
        device->replies[ScriptedUVCDevice::key(UVCRequest::kGetDef, 0x0200, camera->getIndex("Brightness"))] =
            le(32, 2);
        device->replies[ScriptedUVCDevice::key(UVCRequest::kGetDef, 0x0300, camera->getIndex("Contrast"))] =
            le(16, 2);
    }

    // Standard ranges: brightness -64 to 64, contrast 0 to 95, exposure 0.0003 s to 1 s. Extension-unit ranges:
    // brightness 1 to 64, none for contrast, exposure 5 to 99. Profiles: Text, Graphic, Motion, High Quality,
    // Microscope, Normal.
    void scriptRanges()
    {
        // Brightness and contrast are keyed with the same unit index here and differ only in their
        // selectors, 0x0200 and 0x0300.
        const quint16 b = camera->getIndex("Brightness");
        const quint16 e = camera->getIndex("Exposure");
        const auto set = [&](quint8 request, quint16 selector, quint16 unit, QByteArray bytes) {
            device->replies[ScriptedUVCDevice::key(request, selector, unit)] = bytes;
        };
        set(UVCRequest::kGetMin, 0x0200, b, le(0xFFC0, 2));
        set(UVCRequest::kGetMax, 0x0200, b, le(64, 2));
        set(UVCRequest::kGetMin, 0x0300, b, le(0, 2));
        set(UVCRequest::kGetMax, 0x0300, b, le(95, 2));
        set(UVCRequest::kGetMin, 0x0400, e, le(3, 4));
        set(UVCRequest::kGetMax, 0x0400, e, le(10000, 4));
        // Byte 1 is the minimum and byte 2 the maximum: 01 and 40 give 1 to 64. The exposure reply
        // below works alike, with 05 and 63 for 5 to 99.
        device->queries[0x47] = QByteArray::fromHex("00014000");
        // Zeros in both places count as no range, and the contrast slider is then expected to run
        // from 0 to 32.
        device->queries[0x48] = QByteArray::fromHex("00000000");
        device->queries[0x4A] = QByteArray::fromHex("00056300");
        // Each of these three replies adds one group of modes: byte 3 here brings Text and
        // Graphic, the next reply only Motion, the last one the remaining three.
        device->queries[0x4D] = QByteArray::fromHex("000000400000");
        device->queries[0x4E] = QByteArray::fromHex("008020000000");
        device->queries[0x56] = QByteArray::fromHex("000500000000");
    }

    // Manual, with brightness and exposure on auto and contrast not.
    static void storeManualChoices()
    {
        // Call this before the tile is set up or the panel opened, as both apply the stored
        // choices at that moment.
        Preferences& preferences = Preferences::shared();
        preferences.setValue(QLatin1String(PreferenceKeys::kAutoSwitchState), false);
        preferences.setValue(QLatin1String(PreferenceKeys::kBrightnessAutoState), true);
        preferences.setValue(QLatin1String(PreferenceKeys::kContrastAutoState), false);
        preferences.setValue(QLatin1String(PreferenceKeys::kExposureAutoState), true);
    }

    // Must run before scriptRanges and showInTile, which use the camera. The fixture keeps its own
    // pointer to the device, so a test can change replies and read the record while the camera
    // uses it.
    void makeCamera(quint16 productId)
    {
        USBDevice info;
        info.vendorId = 3466;
        info.productId = productId;
        info.name = QStringLiteral("Desk Cam");
        info.modelName = kModel;
        info.uniqueID = kUniqueID;
        info.deviceInterfacePointer = device;
        camera = std::make_shared<USBDeviceControl>(info);
        scriptDefaults();
    }

    void showInTile()
    {
        // Setting up the tile already sends requests, and stored auto choices are written here, so
        // the queue has to settle before anything is compared.
        host.addTile()->setUpCamera(camera);
        ASSERT_TRUE(settleUSBRequests(*camera));
        // The player's own status poll stays out of the request record.
        host.tile->usbCameraPlayer()->invalidateInfoUpdates();
    }

    void openPanel()
    {
        // Late start-up requests must be finished before the record is cleared; otherwise they
        // would land in front of the panel's own reads, which the family test compares from the
        // first entry.
        ASSERT_TRUE(settleUSBRequests(*camera));
        device->clear();
        panel = std::make_unique<CameraSettingVC>(host, &host.window);
        panel->delegate = &dismissals;
        panel->viewDidLoad();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return panel->isPollActive(); }));
        ASSERT_TRUE(settleUSBRequests(*camera));
    }

    // The writes one change makes, once its requests have gone out.
    QList<Request> writesFor(const std::function<void()>& change)
    {
        // Settling before the clear keeps earlier requests out, and settling after the change lets
        // its own requests arrive. EXPECT is used because a fatal assertion cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(settleUSBRequests(*camera));
        device->clear();
        change();
        EXPECT_TRUE(settleUSBRequests(*camera));
        return writesOf(device->requests());
    }

    // Finds a widget by its object name. The result is null when no child has both that name and
    // that type.
    template <typename T>
    T* child(const char* name)
    {
        return panel->findChild<T*>(QLatin1String(name));
    }
    void moveSlider(const char* name, double value, int tag)
    {
        // The value is in the slider's own scale, log-seconds for exposure on a standard camera.
        // The handler is called directly with the tag that tells it which slider moved.
        child<SettingSlider>(name)->setSettingValue(value);
        panel->sliderValueChanged(tag);
    }

    Devices devices;
    FakeLiveToolHost host;
    std::shared_ptr<ScriptedUVCDevice> device = std::make_shared<ScriptedUVCDevice>();
    std::shared_ptr<USBDeviceControl> camera;
    std::unique_ptr<CameraSettingVC> panel;
    // The panel keeps a pointer to this object, so TearDown drops the panel before the members are
    // destroyed.
    Dismissals dismissals;
};

// Exposure limits are log-seconds for the standard families and plain numbers for the others. An
// empty mode list goes with a disabled mode box.
struct FamilyCase {
    quint16 productId;
    double brightnessMin, brightnessMax, contrastMin, contrastMax, exposureMin, exposureMax;
    QStringList modes;
    bool modeBox;
    bool frequencyBox;
};

class CameraSettingsUSBFamily : public CameraSettingsUSB, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(CameraSettingsUSBFamily, RangesDefaultsAndModesAreReadByteExact)
{
    const FamilyCase& c = GetParam();
    makeCamera(c.productId);
    const quint16 b = camera->getIndex("Brightness");
    const quint16 e = camera->getIndex("Exposure");
    const quint16 q = camera->getIndex(USBDeviceControl::kQueryName);
    const quint16 p = camera->getIndex("Profile");
    // The replies must be in place before the panel opens, since it reads the ranges then.
    scriptRanges();
    showInTile();
    openPanel();

    QList<Request> expected;
    // One query is a write of the query word, padded to the reply length, followed by a read of
    // the same length on the same unit. The device picks its answer from that preceding write, so
    // no other request may come between them.
    const auto query = [&](quint8 word, int length, quint16 unit) {
        expected << uvcWrite(ScriptedUVCDevice::kQuerySelector, unit, le(word, length))
                 << uvcRead(UVCRequest::kGetCur, ScriptedUVCDevice::kQuerySelector, unit, length);
    };
    switch (UVCSettingScale::familyOf(c.productId)) {
    case UVCSettingScale::Family::extensionUnit:
        // The three mode queries go to the profile unit and the three range queries to the query
        // unit.
        query(0x4D, 6, p);
        query(0x4E, 6, p);
        query(0x56, 6, p);
        query(0x47, 4, q);
        query(0x48, 4, q);
        query(0x4A, 4, q);
        break;
    case UVCSettingScale::Family::standardGroup1:
    case UVCSettingScale::Family::standardGroup2:
        // Exposure is read maximum first, unlike brightness and contrast. The lists are compared
        // entry by entry, so this order counts.
        expected << uvcRead(UVCRequest::kGetMin, 0x0200, b, 2) << uvcRead(UVCRequest::kGetMax, 0x0200, b, 2)
                 << uvcRead(UVCRequest::kGetMin, 0x0300, b, 2) << uvcRead(UVCRequest::kGetMax, 0x0300, b, 2)
                 << uvcRead(UVCRequest::kGetMax, 0x0400, e, 4) << uvcRead(UVCRequest::kGetMin, 0x0400, e, 4);
        break;
    // No range is requested from such a camera; its sliders must show fixed limits even though
    // replies are scripted.
    case UVCSettingScale::Family::other:
        break;
    }
    expected << uvcRead(UVCRequest::kGetDef, 0x0200, b, 2) << uvcRead(UVCRequest::kGetDef, 0x0300, b, 2);
    // Only the leading requests are compared, because the running poll may already have added more
    // behind them.
    EXPECT_EQ(device->requests().mid(0, expected.size()), expected);

    const auto* brightness = child<SettingSlider>("brightnessSlider");
    const auto* contrast = child<SettingSlider>("contrastSlider");
    const auto* exposure = child<SettingSlider>("exposureSlider");
    EXPECT_DOUBLE_EQ(brightness->settingMinimum(), c.brightnessMin);
    EXPECT_DOUBLE_EQ(brightness->settingMaximum(), c.brightnessMax);
    EXPECT_DOUBLE_EQ(contrast->settingMinimum(), c.contrastMin);
    EXPECT_DOUBLE_EQ(contrast->settingMaximum(), c.contrastMax);
    EXPECT_NEAR(exposure->settingMinimum(), c.exposureMin, 1e-4);
    EXPECT_NEAR(exposure->settingMaximum(), c.exposureMax, 1e-4);
    // These globals take the camera's scripted defaults, the same values the panel writes when it
    // returns to auto.
    EXPECT_EQ(GlobalVariables::usbDefaultBrightness(), 32);
    EXPECT_EQ(GlobalVariables::usbDefaultContrast(), 16);
    EXPECT_EQ(panel->cameraModes(), c.modes);
    EXPECT_EQ(child<QComboBox>("camermodeCombobox")->isEnabled(), c.modeBox);
    EXPECT_EQ(child<QComboBox>("frequencyCombobox")->isEnabled(), c.frequencyBox);
    // The poll offers the camera's resolutions of at least 720 lines, largest first.
    EXPECT_EQ(panel->resolutions(), (QStringList{"3840X2160", "1920X1080", "1280X720"}));
    EXPECT_EQ(child<QComboBox>("resolutionCombobox")->currentText(), "1920X1080");
    EXPECT_TRUE(panel->isAutoState());
}

// Both standard groups send the same reads but treat exposure differently: the scripted 3 units
// give -11.7027 in group 2, while group 1 shows -12. The last product has fixed limits and both
// boxes disabled.
INSTANTIATE_TEST_SUITE_P(
    Families, CameraSettingsUSBFamily,
    ::testing::Values(
        FamilyCase{0x0817, 1, 64, 0, 32, 5, 99, {"Text", "Graphic", "Motion", "High Quality", "Microscope", "Normal"},
                   true, true},
        FamilyCase{0x1003, -64, 64, 0, 95, -12, 0, {}, false, true},
        FamilyCase{0x1010, -64, 64, 0, 95, -11.7027, 0, {}, false, true},
        FamilyCase{0x1002, 0, 64, 0, 32, 0, 99, {}, false, false}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) {
        // Test names may hold only letters, digits and underscores, so the id becomes four hex
        // digits, as in product0817.
        return QStringLiteral("product%1").arg(info.param.productId, 4, 16, QLatin1Char('0')).toStdString();
    });

TEST_F(CameraSettingsUSB, StandardCameraWritesAreByteExact)
{
    makeCamera(0x1010); // group 2
    scriptRanges();
    showInTile();
    openPanel();
    const quint16 b = camera->getIndex("Brightness");
    const quint16 f = camera->getIndex("Frequency");

    // To manual: no stored exposure choice, so automatic exposure is switched off.
    EXPECT_EQ(writesFor([&] { panel->autoSwitchBtnAction(); }), QList<Request>{uvcWrite(0x0200, 0x0100, le(0x01, 1))});
    // The selector equals that of the automatic exposure write above; only the unit index tells
    // the two apart. The value 20 travels as 14 00.
    EXPECT_EQ(writesFor([&] { moveSlider("brightnessSlider", 20, CameraSettingVC::brightnessTag); }),
              QList<Request>{uvcWrite(0x0200, b, le(20, 2))});
    EXPECT_EQ(writesFor([&] { moveSlider("contrastSlider", 7, CameraSettingVC::contrastTag); }),
              QList<Request>{uvcWrite(0x0300, b, le(7, 2))});
    // -3 log-seconds is 0.125 s: 1250 units.
    EXPECT_EQ(writesFor([&] { moveSlider("exposureSlider", -3, CameraSettingVC::exposureTag); }),
              QList<Request>{uvcWrite(0x0400, 0x0100, le(1250, 4))});
    // The text is turned into 2, which is both written to the camera and stored under the model's
    // key. The write's length comes from the camera, not from a constant.
    EXPECT_EQ(writesFor([&] { panel->frequencyChangeAction(QStringLiteral("60 Hz")); }),
              QList<Request>{uvcWrite(0x0500, f, le(2, camera->getLength("Frequency")))});
    EXPECT_EQ(Preferences::shared().integerForKey(PreferenceKeys::frequencyKey(kModel)), 2);
    // Back to auto: the camera's defaults, and automatic exposure.
    EXPECT_EQ(writesFor([&] { panel->autoSwitchBtnAction(); }),
              (QList<Request>{uvcWrite(0x0200, b, le(32, 2)), uvcWrite(0x0300, b, le(16, 2)),
                              uvcWrite(0x0200, 0x0100, le(0x08, 1))}));
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kAutoSwitchState)), true);
    // A slider moved while the global switch is on writes nothing.
    EXPECT_TRUE(writesFor([&] { moveSlider("brightnessSlider", 9, CameraSettingVC::brightnessTag); }).isEmpty());
    EXPECT_TRUE(panel->isPollActive());
}

// A key on a slider writes the camera at once, as a drag does; Cancel writes back what the camera had before the
// panel changed it: its brightness, automatic exposure and power-line frequency.
TEST_F(CameraSettingsUSB, AKeyWritesTheCameraAndCancelPutsItsValuesBack)
{
    makeCamera(0x1010); // group 2
    scriptRanges();
    const quint16 b = camera->getIndex("Brightness");
    const quint16 f = camera->getIndex("Frequency");
    // These are the values the camera holds before the panel touches it, and so what cancelling
    // must restore.
    device->replies[ScriptedUVCDevice::key(UVCRequest::kGetCur, 0x0200, b)] = le(10, 2);
    device->replies[ScriptedUVCDevice::key(UVCRequest::kGetCur, 0x0500, f)] = le(1, camera->getLength("Frequency"));
    showInTile();
    openPanel();
    host.window.show();
    auto* brightness = child<SettingSlider>("brightnessSlider");
    // The current brightness arrives through the request queue. Pressing the key before the slider
    // shows 10 would step from another value, and the expected 11 would be wrong.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return brightness->integerValue() == 10; }));
    EXPECT_EQ(child<QComboBox>("frequencyCombobox")->currentText(), "50 Hz");

    // Leaves auto first, since sliders write nothing while the global switch is on. The returned
    // writes are not needed; the call is used for its settling.
    writesFor([&] { panel->autoSwitchBtnAction(); });
    EXPECT_EQ(writesFor([&] { QTest::keyClick(brightness, Qt::Key_Right); }),
              QList<Request>{uvcWrite(0x0200, b, le(11, 2))});
    writesFor([&] { panel->frequencyChangeAction(QStringLiteral("60 Hz")); });

    // Contrast is absent because it was never changed: only touched settings are written back, in
    // this order.
    EXPECT_EQ(writesFor([&] { panel->revertChanges(); }),
              (QList<Request>{uvcWrite(0x0200, b, le(10, 2)), uvcWrite(0x0200, 0x0100, le(0x08, 1)),
                              uvcWrite(0x0500, f, le(1, camera->getLength("Frequency")))}));
    EXPECT_EQ(Preferences::shared().integerForKey(PreferenceKeys::frequencyKey(kModel)), 1);
    // The key did not exist on opening, so reverting removes it again instead of storing a value.
    EXPECT_FALSE(Preferences::shared().contains(QLatin1String(PreferenceKeys::kAutoSwitchState)));
    // Nothing is left to put back.
    EXPECT_TRUE(writesFor([&] { panel->revertChanges(); }).isEmpty());
}

TEST_F(CameraSettingsUSB, ExtensionUnitCameraWritesAreByteExact)
{
    makeCamera(0x0817);
    scriptRanges();
    showInTile();
    openPanel();
    const quint16 xu = camera->xuIndex();
    // The writes of this step are not checked; the next writesFor lets them finish and then clears
    // them.
    panel->autoSwitchBtnAction();

    // Brightness auto takes the camera's default.
    EXPECT_EQ(writesFor([&] { panel->camAutoSettingsButtonAction(CameraSettingVC::brightnessAutoTag); }),
              QList<Request>{uvcWrite(0x0200, camera->getIndex("Brightness"), le(32, 2))});
    EXPECT_FALSE(child<SettingSlider>("brightnessSlider")->isEnabled());
    // Exposure auto off (it starts on with the auto state) tells the vendor unit, and remembers the user's choice.
    child<ToggleSwitch>("exposureAutoView")->setChecked(true);
    // The action flips the switch, so it has to be on beforehand for this call to turn it off.
    EXPECT_EQ(writesFor([&] { panel->camAutoSettingsButtonAction(CameraSettingVC::exposureAutoTag); }),
              QList<Request>{uvcWrite(0x0100, xu, le(0x01B2, 4))});
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(CameraSettingVC::kExposureManualByHuman)), true);
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kBrightnessAutoState)), true);
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(PreferenceKeys::kExposureAutoState)), false);
    // The slider value is the top byte of the word: 33 is 0x21, so the camera gets B2 03 02 21.
    EXPECT_EQ(writesFor([&] { moveSlider("exposureSlider", 33, CameraSettingVC::exposureTag); }),
              QList<Request>{uvcWrite(0x0100, xu, le(0x210203B2, 4))});

    // A mode change: the camera re-enumerates, so its leaving is expected, and the live picture restarts.
    EXPECT_EQ(writesFor([&] { panel->cameraModeChangeAction(QStringLiteral("Graphic")); }),
              QList<Request>{uvcWrite(0x0100, xu, le(0x02C2, 4))});
    // While this flag is set the panel does not close when its camera disconnects, which a mode
    // change causes.
    EXPECT_TRUE(GlobalVariables::isCameraModeChanging());
    EXPECT_EQ(dismissals.count, 1);
    // Choosing the mode it has now writes nothing and keeps the panel.
    EXPECT_TRUE(writesFor([&] { panel->cameraModeChangeAction(QStringLiteral("Graphic")); }).isEmpty());
    EXPECT_EQ(dismissals.count, 1);
}

TEST_F(CameraSettingsUSB, ResolutionChoiceIsStoredForTheModelAndRestartsThePicture)
{
    // No ranges are scripted. A read without an entry in the table still succeeds and leaves its
    // buffer as it was.
    makeCamera(0x1010);
    showInTile();
    openPanel();
    // Nothing goes to the camera: the choice lives in the preferences and takes effect when the
    // picture restarts.
    EXPECT_TRUE(writesFor([&] { panel->resolutionChangeAction(QStringLiteral("1280X720")); }).isEmpty());
    EXPECT_EQ(Preferences::shared().stringForKey(PreferenceKeys::resolutionKey(kModel)), "1280X720");
    EXPECT_TRUE(GlobalVariables::isResolutionChanged());
    EXPECT_EQ(dismissals.count, 1);
    // Repeating the current choice must not dismiss the panel a second time, so the count stays at
    // 1.
    panel->resolutionChangeAction(QStringLiteral("1280X720"));
    EXPECT_EQ(dismissals.count, 1);
}

TEST_F(CameraSettingsUSB, StatusBlockSetsModeFrequencyAndExposure)
{
    makeCamera(0x0817);
    // Brightness comes from its own read and not from the status block, hence the separate value
    // 44.
    device->replies[ScriptedUVCDevice::key(UVCRequest::kGetCur, 0x0200, camera->getIndex("Brightness"))] = le(44, 2);
    QByteArray block(48, '\0');
    block[1] = char(0x02); // manual exposure
    // Byte 15 is the exposure value, byte 37 the mode, where 2 gives Graphic, and byte 42 the
    // frequency, where 2 gives 60 Hz and 1 gives 50 Hz.
    block[15] = char(40);
    block[37] = char(2);
    block[42] = char(2);
    showInTile();
    // Stored after the player's status poll has been stopped and before the panel opens, so the
    // panel finds this block on its first look.
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kUsbUpdateInfo), block);
    openPanel();
    EXPECT_EQ(child<QComboBox>("camermodeCombobox")->currentText(), "Graphic");
    EXPECT_EQ(panel->currentCameraMode(), "Graphic");
    EXPECT_EQ(child<QComboBox>("frequencyCombobox")->currentText(), "60 Hz");
    EXPECT_FALSE(child<ToggleSwitch>("exposureAutoView")->isChecked());
    EXPECT_DOUBLE_EQ(child<SettingSlider>("exposureSlider")->settingValue(), 40);
    EXPECT_DOUBLE_EQ(child<SettingSlider>("brightnessSlider")->settingValue(), 44);
    // Manual exposure reported by the camera is remembered just like a choice made with the
    // switch.
    EXPECT_EQ(Preferences::shared().storedBoolean(QLatin1String(CameraSettingVC::kExposureManualByHuman)), true);

    block[42] = char(1);
    block[1] = 0;
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kUsbUpdateInfo), block);
    // The panel notices the new block at a later poll, so the test waits instead of checking at
    // once.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return child<QComboBox>("frequencyCombobox")->currentText() == "50 Hz"; }));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return child<ToggleSwitch>("exposureAutoView")->isChecked(); }));
}

TEST_F(CameraSettingsUSB, UnpluggingTheOpenCameraClosesThePanel)
{
    makeCamera(0x1010);
    showInTile();
    openPanel();
    int closes = 0;
    QObject::connect(panel.get(), &CameraSettingVC::closeRequested, [&closes] { ++closes; });
    // The signal is delivered within this call, so the count can be checked on the next line.
    // Another camera's id must leave it at 0.
    emit host.toolEvents.captureDeviceDisconnected(QStringLiteral("0xother"));
    EXPECT_EQ(closes, 0);
    // During a mode change the same id is ignored, because the camera is expected to leave and
    // return. The flag alone makes the difference to the last signal, which closes the panel.
    GlobalVariables::isCameraModeChanging() = true;
    emit host.toolEvents.captureDeviceDisconnected(kUniqueID);
    EXPECT_EQ(closes, 0);
    GlobalVariables::isCameraModeChanging() = false;
    emit host.toolEvents.captureDeviceDisconnected(kUniqueID);
    EXPECT_EQ(closes, 1);
}

TEST_F(CameraSettingsUSB, ACameraThatIsNotAttachedClosesThePanelAndIsNotWritten)
{
    makeCamera(0x1010);
    showInTile();
    // Removed only after the tile was set up, so the camera object still exists while no capture
    // device matches it.
    devices.set({});
    int closes = 0;
    device->clear();
    // The panel is built by hand because openPanel waits for a running poll, while the outcome
    // awaited here is a close request.
    panel = std::make_unique<CameraSettingVC>(host, &host.window);
    QObject::connect(panel.get(), &CameraSettingVC::closeRequested, [&closes] { ++closes; });
    panel->viewDidLoad();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return closes == 1; }));
    // Switches to manual first; in the auto state a slider writes nothing anyway, and the empty
    // list would prove nothing about the absent camera.
    panel->autoSwitchBtnAction();
    EXPECT_TRUE(writesFor([&] { moveSlider("brightnessSlider", 20, CameraSettingVC::brightnessTag); }).isEmpty());
}

TEST_F(CameraSettingsUSB, StoredAutoChoicesAreAppliedWhenTheCameraStartsAndComesBack)
{
    storeManualChoices();
    makeCamera(0x1010);
    // Contrast was stored as not automatic, so no default is written for it. Brightness gets its
    // default 32 and exposure its automatic mode, in that order.
    const QList<Request> expected{uvcWrite(0x0200, camera->getIndex("Brightness"), le(32, 2)),
                                  uvcWrite(0x0200, 0x0100, le(0x08, 1))};
    showInTile();
    EXPECT_EQ(writesOf(device->requests()), expected);
    // Plugged in again, the tile sets the camera up anew.
    device->clear();
    host.tile->setUpCamera(camera);
    ASSERT_TRUE(settleUSBRequests(*camera));
    // Setting up the tile again starts a new player poll, which has to be stopped like the first.
    host.tile->usbCameraPlayer()->invalidateInfoUpdates();
    EXPECT_EQ(writesOf(device->requests()), expected);
}

TEST_F(CameraSettingsUSB, StoredManualStateIsRestoredOnOpening)
{
    storeManualChoices();
    makeCamera(0x1010);
    showInTile();
    openPanel();
    // Called by hand, as the panel is never shown in this test.
    panel->viewWillAppear();
    EXPECT_FALSE(panel->isAutoState());
    EXPECT_TRUE(child<ToggleSwitch>("brightnessAutoView")->isChecked());
    EXPECT_FALSE(child<ToggleSwitch>("contrastAutoView")->isChecked());
    EXPECT_TRUE(child<ToggleSwitch>("exposureAutoView")->isChecked());
    // A setting on auto locks its slider; contrast, stored as manual, stays movable.
    EXPECT_FALSE(child<SettingSlider>("brightnessSlider")->isEnabled());
    EXPECT_TRUE(child<SettingSlider>("contrastSlider")->isEnabled());
    // Hiding the page stops the poll and turns the global switch on for the next showing.
    panel->viewWillDisappear();
    EXPECT_FALSE(panel->isPollActive());
    EXPECT_TRUE(panel->isAutoState());
}

TEST_F(CameraSettingsUSB, PanelShowsEveryRowInTheManualState)
{
    makeCamera(0x0817);
    scriptRanges();
    showInTile();
    openPanel();
    panel->autoSwitchBtnAction();
    // The panel was never shown, so it needs a size before grab can render it off screen.
    panel->resize(panel->sizeHint().width(), 640);
    const QImage picture = panel->grab().toImage();
    if (const QByteArray dir = qgetenv("VELMO_GRAB_DIR"); !dir.isEmpty())
        picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/cameraSettings.png"));
    // A white card, the rows laid out in it.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 4), QColor(Qt::white));
    // The check asks whether a row would be visible if the panel were shown; isVisible would be
    // false for all of them because no window is open.
    for (const char* name : {"brightnessSlider", "contrastSlider", "exposureSlider", "resolutionCombobox",
                             "mirrorCombobox", "camermodeCombobox", "frequencyCombobox"})
        EXPECT_TRUE(panel->findChild<QWidget*>(QLatin1String(name))->isVisibleTo(panel.get())) << name;
}

TEST_F(CameraSettingsUSB, TheBitRatePaneIsDisabledAndAChoiceReachesNothing)
{
    makeCamera(0x0817);
    showInTile();
    // A valid stored bit rate is set first, so that the missing selection below comes from the
    // pane being disabled and not from an empty value.
    CamUtils::shared().camBitRate = QStringLiteral("Medium");
    AdvancedVC pane(host, CamUtils::shared(), CameraManagedObject::shared());
    pane.viewDidLoad();
    EXPECT_FALSE(pane.isControlEnabled());
    EXPECT_EQ(pane.selectedSegment(), -1);
    ASSERT_TRUE(settleUSBRequests(*camera));
    device->clear();
    // Calling the handler directly goes past the disabled control, so this checks that the handler
    // itself neither changes the stored rate nor writes to the camera.
    pane.segmentControllerAction(2);
    EXPECT_EQ(CamUtils::shared().camBitRate, QStringLiteral("Medium"));
    EXPECT_TRUE(settleUSBRequests(*camera));
    EXPECT_TRUE(writesOf(device->requests()).isEmpty());
    CamUtils::resetShared();
}
