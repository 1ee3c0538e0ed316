/*
 * Checks how a capture device's model id and unique id lead to a USB registry entry, and which
 * names, channels and resolutions follow from it. A UVC object parses vendor and product from the
 * model id, looks for an entry that also has the right location, then makes a plug-in and, if
 * asked, queries and opens a device interface; FakeRegistry can fail at each of these stages. The
 * UVCUtils tests read attached devices from FakeCaptureSource instead. Settings, the shared
 * capture source and the selected camera provider are process-wide, so tests that change them put
 * them back.
 */
#include "FakeUVCTransport.h"
#include "LogRecorder.h"

#include "camera/usb/UVC.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/UVCUtils.h"

#include "core/InstallSettings.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// A registry of made-up USB devices; records which channels were made and opened.
class FakeRegistry : public USBRegistry {
public:
    struct Channel : FakeUVCTransport {
        int openStatus = 0;
        int opens = 0;
        int open() override
        {
            ++opens;
            return openStatus;
        }
    };

    QList<USBRegistryEntry> devices() override { return entries; }
    std::shared_ptr<USBPlugInInterface> createPlugInInterface(const USBRegistryEntry& entry, int& status) override
    {
        if (plugInStatus != 0) {
            // The status is written on failure alone; on success the caller's value stays as it
            // was.
            status = plugInStatus;
            return nullptr;
        }
        auto plugIn = std::make_shared<USBPlugInInterface>();
        plugIn->sysPath = entry.sysPath;
        return plugIn;
    }
    std::shared_ptr<UVCTransport> queryDeviceInterface(const std::shared_ptr<USBPlugInInterface>&, int& status) override
    {
        // Counted before the failure check, so a refused query counts too and zero proves that
        // none was attempted.
        ++queries;
        if (interfaceStatus != 0) {
            status = interfaceStatus;
            return nullptr;
        }
        // A new channel per query, with the status its open() will return copied in now. Changing
        // openStatus afterwards affects later channels, not this one, and the registry keeps a
        // reference to the latest.
        channel = std::make_shared<Channel>();
        channel->openStatus = openStatus;
        return channel;
    }

    QList<USBRegistryEntry> entries;
    int plugInStatus = 0;
    int interfaceStatus = 0;
    int openStatus = 0;
    int queries = 0;
    std::shared_ptr<Channel> channel;
};

USBRegistryEntry entry(const QString& name, qint64 vendor, qint64 product, qint64 location,
                       std::optional<qint64> bcd = std::nullopt, std::optional<quint16> speed = std::nullopt)
{
    USBRegistryEntry e;
    e.name = name;
    e.idVendor = vendor;
    e.idProduct = product;
    e.locationID = location;
    e.bcdDevice = bcd;
    e.deviceSpeed = speed;
    e.sysPath = QStringLiteral("/sys/devices/usb1/%1").arg(location, 0, 16);
    return e;
}

CaptureDevice captureDevice(qint64 vendor, qint64 product, qint64 location)
{
    CaptureDevice device;
    device.modelID = QStringLiteral("UVC Camera VendorID_%1 ProductID_%2").arg(vendor).arg(product);
    // The location is written in hex without padding, then vendor and product with four digits
    // each. For 0x01410000, 3466 and 2066 that is 1410000, 0d8a and 0812, giving
    // 0x14100000d8a0812. The last eight digits are therefore vendor and product, and whatever
    // precedes them is the location.
    device.uniqueID = QStringLiteral("0x%1%2%3").arg(location, 0, 16).arg(vendor, 4, 16, QLatin1Char('0')).arg(product, 4, 16, QLatin1Char('0'));
    return device;
}

} // namespace

// ---- Model id ----

TEST(ParseModelID, ReadsTheDecimalNumbers)
{
    EXPECT_EQ(UVC::parseModelID("UVC Camera VendorID_3466 ProductID_2066"), std::make_pair(qint64(3466), qint64(2066)));
    // Runs of white space and tabs between the words are accepted, and so is zero as a number.
    EXPECT_EQ(UVC::parseModelID("UVC  Camera\tVendorID_1 ProductID_0"), std::make_pair(qint64(1), qint64(0)));
}

TEST(ParseModelID, RefusesOtherNames)
{
    // The whole string has to match, so one trailing space is enough to refuse it. The last name
    // has the right form, but its vendor number has twenty digits and exceeds the range of qint64.
    for (const char* name : {"UVC Camera VendorID_3466 ProductID_2066 ", "UVC Camera VendorID_3466 ProductID_2066x",
                             "UVC Camera VendorID_0x46d ProductID_1", "USB Camera VID:3466 PID:2066", "",
                             "UVC Camera VendorID_99999999999999999999 ProductID_1"}) {
        try {
            UVC::parseModelID(QString::fromLatin1(name));
            ADD_FAILURE() << "accepted " << name;
        } catch (const UVCError& error) {
            EXPECT_EQ(error.code, 212);
            EXPECT_EQ(error.userInfo.value("query").toString(), QString::fromLatin1(name));
        }
    }
}

// ---- Matching the USB device ----

class Identity : public ::testing::Test {
protected:
    // Overrides left by an earlier test would change the names expected here.
    void SetUp() override { InstallSettings::shared().clearOverrides(); }
    FakeRegistry registry;
    LogRecorder log;
};

TEST_F(Identity, MatchesVendorProductAndLocation)
{
    registry.entries = {entry("QorxView Tk7-8M", 3466, 2066, 0x01400000),            // other location
                        entry("Web camera", 1133, 2085, 0x01100000),                  // other vendor
                        entry("QorxView Tk7-8M", 3466, 2066, 0x01410000, 4, 3),
                        entry("QorxView Tk7-8M", 3466, 2066, 0x01410000, 5, 1)};     // later matches are not looked at
    // The third argument asks for the device interface as well as the plug-in. The third entry is
    // the first to agree in vendor, product and location, so its release 4 and speed 3 are
    // expected, not the 5 and 1 of the fourth.
    UVC uvc(captureDevice(3466, 2066, 0x01410000), false, true, registry);
    EXPECT_EQ(uvc.vendorId, 3466);
    EXPECT_EQ(uvc.productId, 2066);
    // Stays zero even though an entry was matched by its location.
    EXPECT_EQ(uvc.locationId, 0u);
    EXPECT_EQ(uvc.bcdDevice, "Optional(4)");
    EXPECT_EQ(uvc.deviceSpeed, 3);
    EXPECT_EQ(uvc.cameraName, "QorxView Tk7-8M");
    EXPECT_EQ(uvc.cameraModelName, "QorxView Tk7-8M");
    EXPECT_EQ(uvc.uniqueID, "0x14100000d8a0812");
    ASSERT_TRUE(uvc.deviceInterfaceValue);
    EXPECT_EQ(registry.channel->opens, 1);
    EXPECT_TRUE(uvc.plugInInterfaceValue);
    EXPECT_EQ(log.at(LogLevel::INFO),
              QStringList{"~~~~~~UVCdetectdeviceName: QorxView Tk7-8M~~~~~~device.uniqueID:0x14100000d8a0812"});
}

TEST_F(Identity, UnmatchedDeviceKeepsTheModelIdNumbersOnly)
{
    registry.entries = {entry("QorxView Tk7-8M", 3466, 2066, 0x02100000)};
    UVC uvc(captureDevice(3466, 2066, 0x01410000), false, true, registry);
    // The product comes from the model id, so it is known without a registry match. The name,
    // unique id and channels depend on the match and stay empty, and the speed keeps its default
    // of 2.
    EXPECT_EQ(uvc.productId, 2066);
    EXPECT_TRUE(uvc.cameraName.isEmpty());
    EXPECT_TRUE(uvc.uniqueID.isEmpty());
    EXPECT_EQ(uvc.bcdDevice, "");
    EXPECT_EQ(uvc.deviceSpeed, 2);
    EXPECT_FALSE(uvc.deviceInterfaceValue);
    EXPECT_FALSE(uvc.plugInInterfaceValue);

    CaptureDevice shortId = captureDevice(3466, 2066, 0);
    // These eight digits are used up by vendor 0d8a and product 0812, which leaves none for the
    // location.
    shortId.uniqueID = "0x0d8a0812";
    UVC unparsed(shortId, false, true, registry);
    EXPECT_FALSE(unparsed.plugInInterfaceValue);
}

TEST_F(Identity, WithoutAddingOnlyThePlugInIsMade)
{
    registry.entries = {entry("X", 3466, 0x1010, 0x01200000)};
    UVC uvc(captureDevice(3466, 0x1010, 0x01200000), false, false, registry);
    EXPECT_TRUE(uvc.plugInInterfaceValue);
    EXPECT_FALSE(uvc.deviceInterfaceValue);
    EXPECT_EQ(registry.queries, 0);
    // The entry was matched but carries no release number, which reads as "nil"; an unmatched
    // device has an empty string here.
    EXPECT_EQ(uvc.bcdDevice, "nil");
}

TEST_F(Identity, ChannelFailuresAreLogged)
{
    registry.entries = {entry("X", 3466, 0x1010, 0x01200000)};
    // One stage fails at a time, and each status is set back to zero before the next stage is
    // tried. A plug-in or interface that cannot be made leaves no device interface.
    registry.plugInStatus = -19;
    UVC noPlugIn(captureDevice(3466, 0x1010, 0x01200000), false, true, registry);
    EXPECT_FALSE(noPlugIn.deviceInterfaceValue);
    EXPECT_EQ(log.at(LogLevel::ERROR), QStringList{"Couldn't get plugin Interface (error: -19)"});

    registry.plugInStatus = 0;
    registry.interfaceStatus = -12;
    UVC noInterface(captureDevice(3466, 0x1010, 0x01200000), false, true, registry);
    EXPECT_EQ(log.at(LogLevel::ERROR).last(), "Couldn't get device Interface (error: -12)");

    registry.interfaceStatus = 0;
    registry.openStatus = UVCTransport::kExclusiveAccess;
    // The two failures above are already in the log, so the size is compared before and after.
    // Exclusive access by another user is an expected state: the interface is kept and no error is
    // logged.
    const int before = log.at(LogLevel::ERROR).size();
    UVC busy(captureDevice(3466, 0x1010, 0x01200000), false, true, registry);
    EXPECT_TRUE(busy.deviceInterfaceValue);
    EXPECT_EQ(log.at(LogLevel::ERROR).size(), before);

    // Other open errors are logged, yet the interface is kept all the same.
    registry.openStatus = -13;
    UVC denied(captureDevice(3466, 0x1010, 0x01200000), false, true, registry);
    EXPECT_TRUE(denied.deviceInterfaceValue);
    EXPECT_EQ(log.at(LogLevel::ERROR).last(), "Couldn't open device (error: -13)");
}

TEST_F(Identity, ModelIdThatDoesNotParseThrows)
{
    CaptureDevice device;
    device.modelID = "UVC Camera VendorID_3466 ProductID_2066 rev2";
    EXPECT_THROW(UVC(device, false, true, registry), UVCError);
}

struct NamingCase {
    quint16 productId;
    const char* registryName;
    const char* cameraName;
    const char* modelName;
};

// GoogleTest finds this overload through the argument's namespace and prints cases with it. The
// registry name is included because two cases can share a product id, as 0x0818 and 0x1020 do.
void PrintTo(const NamingCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << c.registryName;
}

class CameraNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(CameraNaming, FollowsTheProductFamily)
{
    InstallSettings::shared().clearOverrides();
    FakeRegistry registry;
    registry.entries = {entry(QString::fromUtf8(GetParam().registryName), 3466, GetParam().productId, 0x01100000)};
    UVC uvc(captureDevice(3466, GetParam().productId, 0x01100000), false, false, registry);
    EXPECT_EQ(uvc.cameraName, QString::fromUtf8(GetParam().cameraName));
    EXPECT_EQ(uvc.cameraModelName, QString::fromUtf8(GetParam().modelName));
}

// The product id selects the rule. For 0x0818, "QORXVIEW Tk5" gets the maker's spelling in the
// camera name and loses the maker in the model name, leaving "Tk5". For 0x1020 the camera name is
// untouched and both "QORX" are cut from the model name, whose outer spaces remain; "Qorx" is not
// cut, so case matters. For 0x1003 and 0x0812 a fixed name replaces whatever the registry says,
// and 0x1002 yields empty names.
INSTANTIATE_TEST_SUITE_P(Families, CameraNaming, ::testing::Values(
    NamingCase{0x0818, "QORXVIEW Tk5", "QorxView Tk5", "Tk5"},
    NamingCase{0x0818, "qorxview Tk5 QorxView ", "qorxview Tk5 QorxView ", "Tk5 "},
    NamingCase{0x1001, "QORXVIEW Tk2", "QorxView Tk2", "Tk2"},
    NamingCase{0x101F, "QorxView Tk2 QORXVIEW", "QorxView Tk2 QorxView", "Tk2 QORXVIEW"},
    NamingCase{0x1020, "QORX Tk4 QORX", "QORX Tk4 QORX", " Tk4 "},
    NamingCase{0x1020, "Qorx Tk4", "Qorx Tk4", "Qorx Tk4"},
    NamingCase{0x2601, "Visualiser", "Visualiser", "Visualiser"},
    NamingCase{0x1003, "QORXVIEW whatever", "QorxView Tk3", "QorxView Tk3"},
    NamingCase{0x0812, "Camera", "QorxView Tk7-8M", "QorxView Tk7-8M"},
    NamingCase{0x1002, "Camera", "", ""}),
                         CaseName::Printed{});

TEST(CameraNamingSetting, VariantSpellingComesFromTheInstallation)
{
    // With this override the spelling "Qorxview" is the one corrected, and the "QORXVIEW" later in
    // the same name is left alone.
    InstallSettings::shared().set("usb/productLineVariant", "Qorxview");
    FakeRegistry registry;
    registry.entries = {entry("Qorxview Tk5 QORXVIEW", 3466, 0x0820, 0x01100000)};
    UVC uvc(captureDevice(3466, 0x0820, 0x01100000), false, false, registry);
    EXPECT_EQ(uvc.cameraName, "QorxView Tk5 QORXVIEW");
    InstallSettings::shared().clearOverrides();
}

// ---- Model names ----

TEST(ModelName, LooksUpTheHexProductId)
{
    const UVCUtils& utils = UVCUtils::shared();
    // The argument is the product id as decimal text: 2066 is 0x0812 and 4099 is 0x1003. Text that
    // is no number, or a number without a model such as 4098 (0x1002), gives an empty name.
    EXPECT_EQ(utils.modelName("2066"), "QorxView Tk7-8M");
    EXPECT_EQ(utils.modelName("4099"), "QorxView Tk3");
    EXPECT_EQ(utils.modelName("4106"), "QorxView Tk2");
    EXPECT_EQ(utils.modelName("2064"), "QorxView Tk9W");
    EXPECT_EQ(utils.modelName(""), "");
    EXPECT_EQ(utils.modelName("abc"), "");
    EXPECT_EQ(utils.modelName("4098"), "");
    EXPECT_EQ(UVCUtils::usbCameraModels().size(), 13);
}

// ---- Camera modes ----

TEST(CameraModes, NamesAndWords)
{
    const UVCUtils& utils = UVCUtils::shared();
    EXPECT_EQ(utils.cameraModeName(1), "Text");
    EXPECT_EQ(utils.cameraModeName(8), "High Quality");
    // Numbers just outside 1 to 8 fall back to the name of mode 1.
    EXPECT_EQ(utils.cameraModeName(0), "Text");
    EXPECT_EQ(utils.cameraModeName(9), "Text");
    EXPECT_EQ(utils.cameraModeWord("Graphic"), 706);
    // Names are compared with their case, so "graphic" gets the same fallback as an empty name.
    // High Quality, mode 8, gives 2242, which is 8 × 256 + 194; the fallback 450 is 1 × 256 + 194.
    EXPECT_EQ(utils.cameraModeWord("High Quality"), 2242);
    EXPECT_EQ(utils.cameraModeWord("Normal"), 1986);
    EXPECT_EQ(utils.cameraModeWord("graphic"), 450);
    EXPECT_EQ(utils.cameraModeWord(""), 450);
}

// ---- Attached devices and resolutions ----

namespace {

class FakeCaptureSource : public CaptureDeviceSource {
public:
    QList<CaptureDevice> videoDevices() override { return devices; }
    // An id without stored formats gives an empty list.
    QList<CaptureFormat> formats(const CaptureDevice& device) override { return formatsById.value(device.uniqueID); }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice& device) override
    {
        // Looked up first, because value() would return a default format for an unknown id and
        // hide that none is active.
        if (!active.contains(device.uniqueID))
            return std::nullopt;
        return active.value(device.uniqueID);
    }

    QList<CaptureDevice> devices;
    QHash<QString, QList<CaptureFormat>> formatsById;
    QHash<QString, CaptureFormat> active;
};

class AttachedDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureDevice web;
        web.modelID = "UVC Camera VendorID_1133 ProductID_2085";
        web.uniqueID = "0x1100000046d0825";
        CaptureDevice builtIn;
        builtIn.modelID = "Integrated Camera";
        builtIn.uniqueID = "/dev/video4";
        CaptureDevice odd;
        odd.modelID = "UVC Camera VendorID_3466 ProductID_x";
        odd.uniqueID = "0x2";
        // Two cameras of the maker, one of another vendor, one whose model id has another form,
        // and one with the maker's vendor number but an unreadable product. Tests refer to these
        // by position.
        source.devices = {captureDevice(3466, 0x0818, 0x01100000), web, builtIn, odd, captureDevice(3466, 0x1001, 0x01200000)};
        CaptureDeviceSource::setShared(&source);
    }
    // The shared pointer refers to a member of this fixture and must be cleared before the fixture
    // is destroyed.
    void TearDown() override { CaptureDeviceSource::setShared(nullptr); }

    FakeCaptureSource source;
    LogRecorder log;
};

} // namespace

TEST_F(AttachedDevices, KeepsEveryMakerCamera)
{
    const QList<CaptureDevice> devices = UVCUtils::shared().collectVideoDevices();
    // The device with the unreadable product is kept in this list, in its original place. It drops
    // out of the product ids below, where no number can be given for it, and the two calls
    // together log one error.
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[1].uniqueID, "0x2");
    EXPECT_EQ(UVCUtils::shared().collectArrayOfVIDPID(), (QList<qint64>{0x0818, 0x1001}));
    EXPECT_EQ(log.at(LogLevel::ERROR).size(), 1);
    EXPECT_TRUE(log.at(LogLevel::ERROR).first().contains("UVC Camera VendorID_3466 ProductID_x"));
}

TEST_F(AttachedDevices, ResolutionsLargestFirstFromHeight720)
{
    const QString id = source.devices[0].uniqueID;
    // Seven formats give four resolutions. The second 1280 by 720 is a duplicate, and heights 480
    // and 719 fall below the limit. 1024 by 720 stays, since the limit applies to the height and
    // not the width.
    source.formatsById[id] = {{1280, 720, 1}, {640, 480, 1}, {3840, 2160, 1}, {1280, 720, 2}, {1920, 1080, 2},
                              {1024, 720, 1}, {1280, 719, 1}};
    source.active[id] = {1920, 1080, 2};
    USBDevice device;
    device.uniqueID = id;
    USBDeviceControl control(device);
    EXPECT_EQ(UVCUtils::shared().supportedResolutions(&control),
              (QStringList{"3840X2160", "1920X1080", "1280X720", "1024X720"}));
    EXPECT_TRUE(UVCUtils::shared().supportedResolutions(nullptr).isEmpty());
    EXPECT_TRUE(UVCUtils::shared().supportedResolutions().isEmpty());
    // Supplies the camera for the call without an argument, which returned nothing before. The
    // lambda refers to a local variable, so the provider has to be cleared before this test ends.
    UVCUtils::shared().setSelectedCameraProvider([&] { return &control; });
    EXPECT_EQ(UVCUtils::shared().supportedResolutions().size(), 4);
    UVCUtils::shared().setSelectedCameraProvider({});

    EXPECT_EQ(UVCUtils::shared().currentResolution(id), "1920X1080");
    // This device is attached but has no active format; the next id belongs to no device. Both
    // give an empty string.
    EXPECT_EQ(UVCUtils::shared().currentResolution(source.devices[4].uniqueID), "");
    EXPECT_EQ(UVCUtils::shared().currentResolution("0xnothing"), "");
}
