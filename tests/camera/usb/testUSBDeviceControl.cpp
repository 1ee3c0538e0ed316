/*
 * Pins down the exact USB traffic, return values, log lines and errors of USBDeviceControl, for
 * products that differ in unit addresses, request layouts and byte order. A Camera couples a
 * control with a scripted transport; a test sets replies or failures by request position, calls a
 * method, then compares the recorded requests and log. Positions count writes and reads alike, so
 * a write-then-read exchange has its reply at 1 and a second exchange at 3. Failed writes are
 * logged and the sequence goes on; a failed data read raises DeviceError in a query but is only
 * logged in a focus sequence.
 */
#include "FakeUVCTransport.h"
#include "LogRecorder.h"

#include "camera/usb/USBDeviceControl.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace UVCRequest;
using Request = FakeUVCTransport::Request;

namespace {

// Revision 4 in the text form that the device record holds. For 0x1001 it moves Brightness to
// 0x0200, while Optional(5) and an empty text both give 0x0300.
const QString kRev4 = QStringLiteral("Optional(4)");

// Test bench with a control, its fake transport and a log recorder. Recorders nest, so a Camera
// created later also passes its lines to the log of an earlier one: check the earlier log before
// creating the next, and let Cameras die in reverse order of creation, or the wrong log observer
// is restored.
struct Camera {
    explicit Camera(quint16 productId, const QString& bcd = QStringLiteral("nil"))
        : transport(std::make_shared<FakeUVCTransport>())
    {
        USBDevice device;
        device.vendorId = 3466;
        device.productId = productId;
        device.bcdDevice = bcd;
        device.deviceInterfacePointer = transport;
        control = USBDeviceControl(device);
    }
    QList<Request>& requests() { return transport->requests; }

    std::shared_ptr<FakeUVCTransport> transport;
    USBDeviceControl control;
    LogRecorder log;
};

} // namespace

// ---- Addressing ----

struct IndexCase {
    quint16 productId;
    const char* bcd;
    const char* type;
    // Unit or terminal number in the high byte, interface number in the low byte: 0x0402 is unit 4
    // on interface 2.
    quint16 wIndex;
};

void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << c.bcd << " " << c.type;
}

class UnitAddress : public ::testing::TestWithParam<IndexCase> {};

TEST_P(UnitAddress, FollowsFamilyAndRevision)
{
    Camera camera(GetParam().productId, QString::fromLatin1(GetParam().bcd));
    EXPECT_EQ(camera.control.getIndex(QString::fromLatin1(GetParam().type)), GetParam().wIndex);
}

// The address depends on product, control name and, for 0x1001, the revision. The name 512 is
// 0x0200 in decimal, the request value of the vendor queries; 0x1001 and 0x2601 get the same
// addresses for it here as in the getUVCEXTQueryStatus cases, 0x0300 and 0x0200. A pair without an
// address yields 0x0000 rather than an error, as with 0x1005 and Profile.
INSTANTIATE_TEST_SUITE_P(Families, UnitAddress, ::testing::Values(
    IndexCase{0x0811, "nil", "Exposure", 0x0102},
    IndexCase{0x0818, "nil", "Exposure", 0x0400},
    IndexCase{0x081C, "nil", "Exposure", 0x0402},
    IndexCase{0x1004, "nil", "Exposure", 0x0100},
    IndexCase{0x1001, "nil", "Exposure", 0x0100},
    IndexCase{0x1001, "Optional(4)", "Exposure", 0x0100},
    IndexCase{0x1002, "nil", "Exposure", 0x0000},
    IndexCase{0x1001, "Optional(4)", "Brightness", 0x0200},
    IndexCase{0x1001, "Optional(5)", "Brightness", 0x0300},
    IndexCase{0x1001, "", "Brightness", 0x0300},
    IndexCase{0x0810, "nil", "Brightness", 0x0202},
    IndexCase{0x0810, "nil", "Profile", 0x0402},
    IndexCase{0x081C, "nil", "Contrast", 0x0202},
    IndexCase{0x0820, "nil", "512", 0x0400},
    IndexCase{0x2601, "nil", "512", 0x0200},
    IndexCase{0x1001, "nil", "512", 0x0300},
    IndexCase{0x1005, "nil", "Profile", 0x0000}),
                         CaseName::Printed{});

TEST(ControlNames, FixLengthAndAutoExposureByte)
{
    Camera a(0x0810);
    EXPECT_EQ(a.control.getLength("Brightness"), 2);
    EXPECT_EQ(a.control.getLength("Contrast"), 2);
    EXPECT_EQ(a.control.getLength("Exposure"), 4);
    EXPECT_EQ(a.control.getLength("Frequency"), 1);
    EXPECT_EQ(a.control.getLength(USBDeviceControl::kQueryName), 4);
    // A name without a standard length gives 0, which in a request turns into an empty transfer
    // instead of an error.
    EXPECT_EQ(a.control.getLength("Profile"), 0);
    // The byte for auto exposure off is 0x00, 0x01 or 0x04 depending on the product, so it has to
    // come from the control and can't be a shared constant.
    EXPECT_EQ(a.control.getAEMode(true), 0x02);
    EXPECT_EQ(a.control.getAEMode(false), 0x00);
    EXPECT_EQ(Camera(0x1010).control.getAEMode(false), 0x01);
    EXPECT_EQ(Camera(0x1010).control.getAEMode(true), 0x08);
    EXPECT_EQ(Camera(0x1001, kRev4).control.getAEMode(false), 0x04);
    EXPECT_EQ(Camera(0x2601, kRev4).control.getAEMode(true), 0x02);
}

// ---- Standard controls ----

TEST(StandardControls, WithoutChannelReadsRaiseAndWritesStaySilent)
{
    USBDevice device;
    device.productId = 0x0818;
    USBDeviceControl control(device);
    LogRecorder log;
    try {
        control.getCommand("Brightness");
        FAIL() << "no error raised";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.kind(), DeviceError::Kind::DeviceInterfaceNotFound);
    }
    EXPECT_THROW(control.getUpdateInfo(), DeviceError);
    EXPECT_THROW(control.getFirmwareVersion(), DeviceError);
    EXPECT_THROW(control.getProtocolVersion(), DeviceError);
    // Writes without a channel return quietly; the empty log at the end proves that they don't
    // even report a failure.
    control.setCommand("Brightness", 3);
    control.setFreeze();
    control.manualFocus(5);
    control.autoFocus();
    control.stdFocusModeOn();
    EXPECT_TRUE(log.lines.isEmpty());
}

struct SetCase {
    quint16 productId;
    const char* type;
    qint64 value;
    Request expected;
};

// std::dec is needed because std::hex sticks to the stream, and in hex -5 would print as a 64-bit
// two's complement pattern.
void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << c.type << " " << std::dec << c.value;
}

class SetCommand : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetCommand, SendsLowBytesOfTheWord)
{
    Camera camera(GetParam().productId);
    camera.control.setCommand(QString::fromLatin1(GetParam().type), GetParam().value);
    ASSERT_EQ(camera.requests().size(), 1);
    EXPECT_EQ(camera.requests()[0], GetParam().expected);
    EXPECT_EQ(camera.log.at(LogLevel::DEBUG), QStringList{"setCommand success"});
}

// Values go out low byte first, cut to the control's length: -5 becomes FB FF, 300 is 0x012C and
// becomes 2C 01 00 00, and 65537 is 0x10001, of which two bytes keep only 01 00. Hue has no length
// or selector here, yet an empty request with wValue 0 is still sent and logged as a success.
INSTANTIATE_TEST_SUITE_P(Encodings, SetCommand, ::testing::Values(
    SetCase{0x1004, "Brightness", -5, setCur(0x0200, 0x0200, bytes({0xFB, 0xFF}))},
    SetCase{0x0811, "Exposure", 300, setCur(0x0400, 0x0102, bytes({0x2C, 0x01, 0x00, 0x00}))},
    SetCase{0x1001, "Frequency", 2, setCur(0x0500, 0x0300, bytes({0x02}))},
    SetCase{0x0818, "Contrast", 65537, setCur(0x0300, 0x0200, bytes({0x01, 0x00}))},
    SetCase{0x0818, "Hue", 7, setCur(0x0000, 0x0200, QByteArray())}),
                         CaseName::Printed{});

TEST(StandardControls, ReadsUseTheControlLengthInTheirBuffers)
{
    Camera camera(0x0818);
    camera.transport->defaultReply = bytes({0x34, 0x12, 0x99, 0x99, 0x99, 0x99});
    // The result can be longer than the transfer: for Brightness getCommand reads 2 bytes but
    // returns 6, and getDEFCommand returns 4 for Contrast, both zero-filled, while
    // getUVCSTDCommand returns just the bytes it read.
    EXPECT_EQ(camera.control.getCommand("Brightness"), bytes({0x34, 0x12}, 6));
    EXPECT_EQ(camera.control.getCommand("Unknown"), QByteArray(6, '\0'));
    EXPECT_EQ(camera.control.getUVCSTDCommand(kGetMax, "Unknown"), QByteArray());
    EXPECT_EQ(camera.control.getUVCSTDCommand(kGetMin, "Frequency"), bytes({0x34}));
    EXPECT_EQ(camera.control.getDEFCommand("Contrast"), bytes({0x34, 0x12}, 4));
    EXPECT_EQ(camera.requests(), (QList<Request>{
        get(kGetCur, 0x0200, 0x0200, 2), get(kGetCur, 0x0000, 0x0200, 0), get(kGetMax, 0x0000, 0x0200, 0),
        get(kGetMin, 0x0500, 0x0200, 1), get(kGetDef, 0x0300, 0x0200, 2)}));
}

TEST(StandardControls, FocusAndAutoExposureGoToTheCameraTerminal)
{
    Camera camera(0x0810);
    camera.transport->defaultReply = bytes({0x10, 0x02});
    camera.control.stdFocusModeOn();
    camera.control.stdFocusModeOff();
    EXPECT_EQ(camera.control.stdCurrentFocusValue(), bytes({0x10, 0x02, 0x00, 0x00}));
    camera.control.stdMinFocusRange();
    camera.control.stdMaxFocusRange();
    camera.control.setExposureAutoUVCSTD(false);
    // Checked before the next two Cameras exist, since their recorders would pass their own
    // success lines on to this log too.
    EXPECT_EQ(camera.log.at(LogLevel::DEBUG),
              (QStringList{"stdFocusModeOn success", "stdFocusModeOff success", "setExposureAutoUVCSTD success"}));
    Camera d(0x1010, QStringLiteral("Optional(3)"));
    d.control.setExposureAutoUVCSTD(false);
    Camera e(0x1001, kRev4);
    e.control.setExposureAutoUVCSTD(false);
    EXPECT_EQ(camera.requests(), (QList<Request>{
        setCur(0x0800, 0x0100, bytes({0x01})), setCur(0x0800, 0x0100, bytes({0x00})), get(kGetCur, 0x0600, 0x0100, 2),
        get(kGetMin, 0x0600, 0x0100, 2), get(kGetMax, 0x0600, 0x0100, 2), setCur(0x0200, 0x0100, bytes({0x00}))}));
    EXPECT_EQ(d.requests(), QList<Request>{setCur(0x0200, 0x0100, bytes({0x01}))});
    EXPECT_EQ(e.requests(), QList<Request>{setCur(0x0200, 0x0100, bytes({0x04}))});
}

TEST(StandardControls, FailuresAreLoggedAndReadsRaiseWithTheStatus)
{
    Camera camera(0x0818);
    // Position 0 is the focus read and 1 the Brightness write, so both failure paths run on one
    // Camera. The read logs and raises with its name and status; the write only logs, without the
    // status.
    camera.transport->failing = {{0, -536870163}, {1, -5}};
    try {
        camera.control.stdMaxFocusRange();
        FAIL() << "no error raised";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.kind(), DeviceError::Kind::RequestError);
        EXPECT_EQ(error.desc(), "stdMaxFocusRange error: -536870163");
    }
    camera.control.setCommand("Brightness", 1);
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), (QStringList{"stdMaxFocusRange failure", "setCommand failure"}));
    EXPECT_TRUE(camera.log.at(LogLevel::DEBUG).isEmpty());
}

// ---- Vendor extension unit ----

struct WordCase {
    quint16 productId;
    std::function<void(USBDeviceControl&)> action;
    quint16 wIndex;
    // Sent low byte first in four bytes: 0x30AA goes out as AA 30 00 00.
    quint32 word;
    const char* success;
};

void PrintTo(const WordCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << c.word;
}

class CommandWrite : public ::testing::TestWithParam<WordCase> {};

TEST_P(CommandWrite, SendsTheWordOnSelectorOne)
{
    Camera camera(GetParam().productId);
    GetParam().action(camera.control);
    const quint32 w = GetParam().word;
    ASSERT_EQ(camera.requests().size(), 1);
    EXPECT_EQ(camera.requests()[0], setCur(0x0100, GetParam().wIndex, bytes({int(w & 0xFF), int((w >> 8) & 0xFF),
                                                                             int((w >> 16) & 0xFF), int(w >> 24)})));
    EXPECT_EQ(camera.log.at(LogLevel::DEBUG), QStringList{QString::fromLatin1(GetParam().success)});
}

// Names are matched by case: zoomin and Diagonal give the word 0, which is still sent and logged
// as a success, whereas macro falls to 0x01C2. Hotspot IP swaps its first two choices, 0 giving
// 0x01E4 and 1 giving 0x00E4, while 2 gives 0x02E4; the frequency isn't swapped. setExposure puts
// its value in the top byte over 0x0203B2, so 7 gives 0x070203B2 and 255 still fits, but 256 and
// -1 give the word 0. For setExposureAuto the second byte is 0 for on and 1 for off.
INSTANTIATE_TEST_SUITE_P(Words, CommandWrite, ::testing::Values(
    WordCase{0x0810, [](USBDeviceControl& c) { c.setCameraZoom("ZoomIn"); }, 0x0402, 0x30AA, "setCameraZoom success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCameraZoom("ZoomOut"); }, 0x0400, 0x31AA, "setCameraZoom success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCameraZoom("zoomin"); }, 0x0400, 0x0, "setCameraZoom success"},
    WordCase{0x081C, [](USBDeviceControl& c) { c.setCameraPan("Up"); }, 0x0402, 0xB3, "setCameraPan success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCameraPan("Right"); }, 0x0400, 0xB6, "setCameraPan success"},
    WordCase{0x1001, [](USBDeviceControl& c) { c.setCameraPan("Left"); }, 0x0000, 0xB5, "setCameraPan success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCameraPan("Diagonal"); }, 0x0400, 0x0, "setCameraPan success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setFreeze(); }, 0x0400, 0xA9, "setFreeze success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCameraMode("Macro"); }, 0x0400, 0x05C2, "setCameraMode success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCameraMode("macro"); }, 0x0400, 0x01C2, "setCameraMode success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCurrentHotspotFrequency("1"); }, 0x0400, 0x01E3,
             "setCurrentHotspotFrequency success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCurrentHotspotFrequency("0"); }, 0x0400, 0x00E3,
             "setCurrentHotspotFrequency success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCurrentHotspotIP("0"); }, 0x0400, 0x01E4, "setCurrentHotspotIP success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCurrentHotspotIP("1"); }, 0x0400, 0x00E4, "setCurrentHotspotIP success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setCurrentHotspotIP("2"); }, 0x0400, 0x02E4, "setCurrentHotspotIP success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setExposure(7); }, 0x0400, 0x070203B2, "setExposure success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setExposure(255); }, 0x0400, 0xFF0203B2, "setExposure success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setExposure(256); }, 0x0400, 0x0, "setExposure success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setExposure(-1); }, 0x0400, 0x0, "setExposure success"},
    WordCase{0x0818, [](USBDeviceControl& c) { c.setExposureAuto(true); }, 0x0400, 0xB2, "setExposureAuto success"},
    WordCase{0x0810, [](USBDeviceControl& c) { c.setExposureAuto(false); }, 0x0402, 0x01B2, "setExposureAuto success"}),
                         CaseName::Printed{});

TEST(VendorCommands, FailedWriteIsLoggedNotRaised)
{
    Camera camera(0x0818);
    camera.transport->failing = {{0, -71}};
    camera.control.setFreeze();
    EXPECT_EQ(camera.log.messages(), QStringList{"setFreeze failure"});
}

struct QueryCase {
    quint16 productId;
    const char* bcd;
    std::function<QByteArray(USBDeviceControl&)> query;
    quint32 word;
    // Size of both transfers and of the result, 6 or 4 bytes; the write is zero-filled up to it.
    int length;
    quint16 wIndex;
};

void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << c.word;
}

class QueryPair : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryPair, WritesTheWordThenReadsTheReply)
{
    const QueryCase& c = GetParam();
    Camera camera(c.productId, QString::fromLatin1(c.bcd));
    // Only position 1 has a reply, since 0 is the write. Its six distinct bytes show a 4-byte
    // query cut to 11 22 33 44.
    camera.transport->replies = {{1, bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66})}};
    const QByteArray reply = c.query(camera.control);
    EXPECT_EQ(reply, bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}).left(c.length));
    EXPECT_EQ(camera.requests(), (QList<Request>{
        setCur(0x0200, c.wIndex, bytes({int(c.word & 0xFF), int((c.word >> 8) & 0xFF), 0, 0}, c.length)),
        get(kGetCur, 0x0200, c.wIndex, c.length)}));
}

// The address goes with the query, not the product alone: on 0x0810 getProfile2 uses 0x0402 but
// getNetworkInterface 0x0400, while on 0x081C getNetworkInterface uses 0x0402. Merging these
// address rules would break one of the rows.
INSTANTIATE_TEST_SUITE_P(Queries, QueryPair, ::testing::Values(
    QueryCase{0x0818, "nil", [](USBDeviceControl& c) { return c.getProfile1("Profile"); }, 0x4D, 6, 0x0400},
    QueryCase{0x0810, "nil", [](USBDeviceControl& c) { return c.getProfile2("Profile"); }, 0x4E, 6, 0x0402},
    QueryCase{0x1001, "nil", [](USBDeviceControl& c) { return c.getProfile3("Profile"); }, 0x56, 6, 0x0300},
    QueryCase{0x0818, "nil", [](USBDeviceControl& c) { return c.minFocusRange(); }, 0x72, 6, 0x0400},
    QueryCase{0x081C, "nil", [](USBDeviceControl& c) { return c.maxFocusRange(); }, 0x73, 6, 0x0402},
    QueryCase{0x0818, "nil", [](USBDeviceControl& c) { return c.getCurrentHotspotFrequency(); }, 0x74, 6, 0x0400},
    QueryCase{0x0818, "nil", [](USBDeviceControl& c) { return c.getCurrentHotspotIP(); }, 0xE5, 6, 0x0400},
    QueryCase{0x081C, "nil", [](USBDeviceControl& c) { return c.getNetworkInterface(); }, 0xE6, 4, 0x0402},
    QueryCase{0x0810, "nil", [](USBDeviceControl& c) { return c.getNetworkInterface(); }, 0xE6, 4, 0x0400},
    QueryCase{0x1004, "nil", [](USBDeviceControl& c) { return c.getProtocolVersion(); }, 0x50, 4, 0x0400},
    QueryCase{0x1001, "nil", [](USBDeviceControl& c) { return c.getUVCEXTQueryStatus(0x47); }, 0x47, 4, 0x0300},
    QueryCase{0x2601, "nil", [](USBDeviceControl& c) { return c.getUVCEXTQueryStatus(0x75); }, 0x75, 4, 0x0200}),
                         CaseName::Printed{});

TEST(VendorQueries, FailedWriteIsLoggedAndTheReadStillRuns)
{
    Camera camera(0x0818);
    // The read runs even though the write failed, so the caller still gets the reply; the failed
    // write counts as position 0 and the reply sits at 1. The write half reports under a set name,
    // which tells the two halves apart in the log.
    camera.transport->failing = {{0, -32}};
    camera.transport->replies = {{1, bytes({0x00, 0x04, 0x00, 0x00})}};
    EXPECT_EQ(camera.control.getProtocolVersion(), bytes({0x00, 0x04, 0x00, 0x00}));
    EXPECT_EQ(camera.requests().size(), 2);
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), QStringList{"setProtocolVersion failure"});
}

TEST(VendorQueries, FailedReadRaisesWithItsPrefix)
{
    Camera camera(0x0818);
    camera.transport->failing = {{1, -19}};
    try {
        camera.control.getUVCEXTQueryStatus(0x48);
        FAIL() << "no error raised";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.desc(), "getUVCEXTQueryStatus error: -19");
    }
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), QStringList{"getUVCEXTQueryStatus failure"});
}

// ---- Status block ----

TEST(StatusBlock, FamiliesAAndBReadSelectorFour)
{
    Camera a(0x0810);
    a.transport->defaultReply = QByteArray(48, '\x05');
    EXPECT_EQ(a.control.getUpdateInfo(), QByteArray(48, '\x05'));
    Camera b(0x081C);
    b.control.getUpdateInfo();
    Camera b2(0x0820);
    b2.control.getUpdateInfo();
    EXPECT_EQ(a.requests(), QList<Request>{get(kGetCur, 0x0400, 0x0402, 48)});
    EXPECT_EQ(b.requests(), QList<Request>{get(kGetCur, 0x0400, 0x0402, 48)});
    EXPECT_EQ(b2.requests(), QList<Request>{get(kGetCur, 0x0400, 0x0400, 48)});
}

TEST(StatusBlock, OtherProductsGetAnEmptyBlockWithoutRequests)
{
    for (quint16 pid : {0x1002, 0x1005}) {
        Camera camera(pid);
        EXPECT_EQ(camera.control.getUpdateInfo(), QByteArray(48, '\0'));
        EXPECT_TRUE(camera.requests().isEmpty());
    }
}

TEST(StatusBlock, FamilyCAsksTheLengthFirst)
{
    Camera camera(0x1020);
    // The length request fails and is only logged, under a set name although it is a read; the
    // block read still follows, here with a length of 1.
    camera.transport->failing = {{0, -32}};
    camera.transport->replies = {{1, bytes({0x08})}};
    EXPECT_EQ(camera.control.getUpdateInfo(), bytes({0x08}));
    EXPECT_EQ(camera.requests(), (QList<Request>{get(kGetLen, 0x0600, 0x0300, 2), get(kGetCur, 0x0600, 0x0300, 1)}));
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), QStringList{"setUpdateInfo failure"});
}

TEST(StatusBlock, FamilyDReadsTheBlockOnlyWhenReady)
{
    Camera idle(0x1010);
    // The one-byte read at 0x0800 is a ready flag. On 0 the exchange stops and 48 zero bytes are
    // returned; on 1 a 64-byte block is read from 0x0900, so the result's size differs between the
    // two outcomes.
    idle.transport->replies = {{0, bytes({0x00})}};
    EXPECT_EQ(idle.control.getUpdateInfo(), QByteArray(48, '\0'));
    EXPECT_EQ(idle.requests(), QList<Request>{get(kGetCur, 0x0800, 0x0800, 1)});

    Camera ready(0x2601);
    ready.transport->replies = {{0, bytes({0x01})}, {1, bytes({0x28}, 64)}};
    EXPECT_EQ(ready.control.getUpdateInfo(), bytes({0x28}, 64));
    EXPECT_EQ(ready.requests(), (QList<Request>{get(kGetCur, 0x0800, 0x0800, 1), get(kGetCur, 0x0900, 0x0800, 64)}));
}

TEST(StatusBlock, FamilyERevision4RunsTheTwoPhaseExchange)
{
    Camera camera(0x1001, kRev4);
    // Phase one writes 01 00 7E and reads an answer, in which a 1 in byte 3 means ready; phase two
    // writes 81 00 7E and reads the block that is returned, so its reply sits at position 3.
    camera.transport->replies = {{1, bytes({0, 0, 0, 0x01}, 64)}, {3, bytes({0, 0, 0, 0x09}, 64)}};
    EXPECT_EQ(camera.control.getUpdateInfo(), bytes({0, 0, 0, 0x09}, 64));
    EXPECT_EQ(camera.requests(), (QList<Request>{
        setCur(0x0800, 0x0600, bytes({0x01, 0x00, 0x7E}, 64)), get(kGetCur, 0x0800, 0x0600, 64),
        setCur(0x0800, 0x0600, bytes({0x81, 0x00, 0x7E}, 64)), get(kGetCur, 0x0800, 0x0600, 64)}));

    Camera idle(0x1001, kRev4);
    // Byte 1 is set but byte 3 is not, which must count as not ready in this layout, so no second
    // phase follows.
    idle.transport->replies = {{1, bytes({0, 0x01, 0, 0x00}, 64)}};
    EXPECT_EQ(idle.control.getUpdateInfo(), QByteArray(48, '\0'));
    EXPECT_EQ(idle.requests().size(), 2);
}

TEST(StatusBlock, FamilyEOtherLayoutContinuesAfterAFailedWrite)
{
    Camera camera(0x1008);
    camera.transport->failing = {{0, -71}};
    // Here a 1 in byte 1 lets phase two run, unlike revision 4 of 0x1001, which looks at byte 3.
    // The failed write at 0 is logged and the answer is still read.
    camera.transport->replies = {{1, bytes({0, 0x01}, 64)}, {3, bytes({7}, 64)}};
    EXPECT_EQ(camera.control.getUpdateInfo(), bytes({7}, 64));
    EXPECT_EQ(camera.requests(), (QList<Request>{
        setCur(0x0200, 0x0400, bytes({0x93, 0x78, 0x30, 0x1B}, 64)), get(kGetCur, 0x0200, 0x0400, 64),
        setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x30, 0x1B}, 64)), get(kGetCur, 0x0200, 0x0400, 64)}));
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), QStringList{"setUpdateInfo failure"});
}

TEST(StatusBlock, AFailedFirstReadEndsTheExchange)
{
    Camera camera(0x1001, kRev4);
    // Position 1 is the answer that decides about phase two. When it can't be read the error is
    // raised at once, and the count of 2 shows that the second write isn't sent.
    camera.transport->failing = {{1, -110}};
    try {
        camera.control.getUpdateInfo();
        FAIL() << "no error raised";
    } catch (const DeviceError& error) {
        EXPECT_EQ(error.desc(), "getUpdateInfo error: -110");
    }
    EXPECT_EQ(camera.requests().size(), 2);
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), QStringList{"getUpdateInfo failure"});
}

// ---- Firmware version ----

struct FirmwareCase {
    quint16 productId;
    QByteArray reply;
    QList<Request> requests;
    const char* text;
};

void PrintTo(const FirmwareCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << c.text;
}

class FirmwareVersion : public ::testing::TestWithParam<FirmwareCase> {};

TEST_P(FirmwareVersion, FormatsTheFamilyByteOrder)
{
    Camera camera(GetParam().productId);
    camera.transport->defaultReply = GetParam().reply;
    EXPECT_EQ(camera.control.getFirmwareVersion(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(camera.requests(), GetParam().requests);
}

// 0x0810 sends the first two numbers as bytes, then two big-endian words padded to 4 and 2 digits:
// 00 0C 00 05 gives 0012.05. Padding is a minimum, so 0x3039 and 0x0100 print as 12345.256 for
// 0x1002. 0x1003 and 0x1020 send the reverse order with little-endian words and no padding, so 0A
// 01 gives 266. 0x1010 reverses the order too but keeps big-endian words and padding. The length
// request's answer doesn't set the read's size: 03 00 would mean 3, yet six bytes are asked for.
// 0x1001 yields an empty text without a request.
INSTANTIATE_TEST_SUITE_P(Families, FirmwareVersion, ::testing::Values(
    FirmwareCase{0x0810, bytes({0x01, 0x02, 0x00, 0x0C, 0x00, 0x05}),
                 {setCur(0x0300, 0x0402, bytes({0x00, 0xD0}, 6)), get(kGetCur, 0x0300, 0x0402, 6)}, "1.2.0012.05"},
    FirmwareCase{0x1002, bytes({0x01, 0x02, 0x30, 0x39, 0x01, 0x00}),
                 {setCur(0x0300, 0x0000, bytes({0x00, 0xD0}, 6)), get(kGetCur, 0x0300, 0x0000, 6)}, "1.2.12345.256"},
    FirmwareCase{0x1003, bytes({0x03, 0x00, 0x0C, 0x00, 0x02, 0x01}),
                 {get(kGetLen, 0x0300, 0x0300, 2), get(kGetCur, 0x0300, 0x0300, 6)}, "1.2.12.3"},
    FirmwareCase{0x1020, bytes({0x0A, 0x01, 0x00, 0x00, 0x07, 0x09}),
                 {get(kGetLen, 0x0300, 0x0300, 2), get(kGetCur, 0x0300, 0x0300, 6)}, "9.7.0.266"},
    FirmwareCase{0x1010, bytes({0x00, 0x05, 0x00, 0x0C, 0x02, 0x01}),
                 {setCur(0x0600, 0x0900, QByteArray(6, '\0')), get(kGetCur, 0x0600, 0x0900, 6)}, "1.2.0012.05"},
    FirmwareCase{0x1001, bytes({0x01}), {}, ""}),
                         CaseName::Printed{});

TEST(FirmwareVersionFailures, WriteFailureIsLoggedReadFailureRaised)
{
    Camera camera(0x0818);
    camera.transport->failing = {{0, -1}, {1, -2}};
    EXPECT_THROW(camera.control.getFirmwareVersion(), DeviceError);
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), (QStringList{"setFirmwareVersion failure", "getFirmwareVersion failure"}));
}

// ---- Focus sequences ----

struct ManualFocusCase {
    quint16 productId;
    qint64 value;
    QList<Request> requests;
};

void PrintTo(const ManualFocusCase& c, std::ostream* os)
{
    *os << std::hex << c.productId << " " << std::dec << c.value;
}

class ManualFocus : public ::testing::TestWithParam<ManualFocusCase> {};

TEST_P(ManualFocus, SendsTheFamilyRequest)
{
    Camera camera(GetParam().productId);
    camera.control.manualFocus(GetParam().value);
    EXPECT_EQ(camera.requests(), GetParam().requests);
}

// 0x0123 goes out as 23 01. The value 70000 is 0x11170, beyond 16 bits, and is handled per
// product: 0x1010 keeps the low bytes 70 11, 0x1004 sends 0, and 0x081C sends four zeros, without
// the C0 02 prefix seen with 0x0818. 0x1001 splits the value over two writes, high byte after 36
// 03 and low byte after 36 04, each followed by a read. Empty lists mark products for which
// nothing is sent.
INSTANTIATE_TEST_SUITE_P(Families, ManualFocus, ::testing::Values(
    ManualFocusCase{0x1010, 0x0123, {setCur(0x0600, 0x0100, bytes({0x23, 0x01}))}},
    ManualFocusCase{0x1010, 70000, {setCur(0x0600, 0x0100, bytes({0x70, 0x11}))}},
    ManualFocusCase{0x1004, 70000, {setCur(0x0600, 0x0100, bytes({0x00, 0x00}))}},
    ManualFocusCase{0x1004, 0x0123, {setCur(0x0600, 0x0100, bytes({0x23, 0x01}))}},
    ManualFocusCase{0x0818, 0x0123, {setCur(0x0100, 0x0400, bytes({0xC0, 0x02, 0x23, 0x01}))}},
    ManualFocusCase{0x081C, 70000, {setCur(0x0100, 0x0402, bytes({0, 0, 0, 0}))}},
    ManualFocusCase{0x0810, 0x0123, {}},
    ManualFocusCase{0x1003, 0x0123, {}},
    ManualFocusCase{0x1008, 0x0123, {}},
    ManualFocusCase{0x1001, 0x0A,
                    {setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x36, 0x03, 0x00, 0x00})), get(kGetCur, 0x0200, 0x0400, 6),
                     setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x36, 0x04, 0x0A, 0x00})), get(kGetCur, 0x0200, 0x0400, 6)}},
    ManualFocusCase{0x1001, 70000,
                    {setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x36, 0x03, 0x00, 0x00})), get(kGetCur, 0x0200, 0x0400, 6),
                     setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x36, 0x04, 0x00, 0x00})), get(kGetCur, 0x0200, 0x0400, 6)}}),
                         CaseName::Printed{});

TEST(ManualFocusLog, EveryStepOfTheSensorSequenceRunsAndReports)
{
    Camera camera(0x1001);
    // Position 0 is the first write and 3 the second read. A successful write leaves no line; the
    // read after it reports the step. Neither failure raises or stops the sequence, so all 4
    // requests go out.
    camera.transport->failing = {{0, -1}, {3, -1}};
    camera.control.manualFocus(0x0102);
    EXPECT_EQ(camera.requests().size(), 4);
    EXPECT_EQ(camera.log.messages(), (QStringList{"setManualFocus1 failure", "manualFocus1 success", "manualFocus2 failure"}));
    EXPECT_EQ(camera.requests()[0].data[4], '\x01');
    EXPECT_EQ(camera.requests()[2].data[4], '\x02');
}

TEST(AutoFocus, SingleRequestFamilies)
{
    Camera a(0x0810), b(0x081C), c(0x1020), d(0x1010, QStringLiteral("Optional(3)")), other(0x1005);
    // Created after the five Cameras, so it is the innermost observer and collects the lines of
    // them all. 0x1005 sends and logs nothing, hence four lines.
    LogRecorder log;
    for (Camera* camera : {&a, &b, &c, &d, &other})
        camera->control.autoFocus();
    EXPECT_EQ(a.requests(), QList<Request>{setCur(0x0100, 0x0402, bytes({0xB7, 0, 0, 0}))});
    EXPECT_EQ(b.requests(), QList<Request>{setCur(0x0100, 0x0402, bytes({0xB7, 0, 0, 0}))});
    EXPECT_EQ(c.requests(), QList<Request>{setCur(0x0600, 0x0300, bytes({0x80}))});
    EXPECT_EQ(d.requests(), QList<Request>{setCur(0x0300, 0x0800, bytes({0x01}))});
    EXPECT_TRUE(other.requests().isEmpty());
    EXPECT_EQ(log.messages(), QStringList(4, "autoFocus success"));
}

TEST(AutoFocus, Revision4RunsSevenRegisterWritesEachCheckedByARead)
{
    Camera camera(0x1010, kRev4);
    // Each step takes two positions, so 4 is the write of step 3. The read after it still
    // succeeds, which leaves seven success lines beside the one failure.
    camera.transport->failing = {{4, -1}};
    camera.control.autoFocus();
    // Register address and value in sending order. 0x3000 appears twice, set to 0x20 and then to
    // 0x00, so this can't become a map keyed by address.
    const QList<std::pair<int, int>> steps{{0x3000, 0x20}, {0x3029, 0xFF}, {0x3000, 0x00}, {0x3605, 0x46},
                                           {0x3606, 0x05}, {0x3023, 0x01}, {0x3022, 0x03}};
    QList<Request> expected;
    for (const auto& [address, value] : steps) {
        // An 11-byte frame: 0x81, the address high byte first, the value, then zeros. 0x3029 with
        // 0xFF is sent as 81 30 29 FF and seven zero bytes.
        expected.append(setCur(0x0700, 0x0600, bytes({0x81, address >> 8, address & 0xFF, value}, 11)));
        expected.append(get(kGetCur, 0x0700, 0x0600, 11));
    }
    EXPECT_EQ(camera.requests(), expected);
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), QStringList{"setAutoFocus3 failure"});
    EXPECT_EQ(camera.log.at(LogLevel::DEBUG).size(), 7);
    EXPECT_EQ(camera.log.at(LogLevel::DEBUG).last(), "autoFocus7 success");
}

TEST(AutoFocus, FamilyEOtherLayoutUsesTheSixByteRegisterWrites)
{
    Camera camera(0x1012);
    // The write of step 1 and the read of step 2 fail, and the remaining steps still go out. Log
    // texts are compared letter for letter.
    camera.transport->failing = {{0, -1}, {3, -1}};
    camera.control.autoFocus();
    ASSERT_EQ(camera.requests().size(), 14);
    // The address sits in bytes 2 and 3 and the value in byte 4: register 0x3000, value 0x20.
    // Request 10 is the write of step 6, as each step takes two.
    EXPECT_EQ(camera.requests()[0], setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x30, 0x00, 0x20, 0x00})));
    EXPECT_EQ(camera.requests()[10], setCur(0x0200, 0x0400, bytes({0x0B, 0x78, 0x30, 0x23, 0x01, 0x00})));
    EXPECT_EQ(camera.requests()[13], get(kGetCur, 0x0200, 0x0400, 6));
    EXPECT_EQ(camera.log.at(LogLevel::ERROR), (QStringList{"setuAtoFocus1 failure", "autoFocus2 failure"}));
}
