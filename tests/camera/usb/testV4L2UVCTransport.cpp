/*
 * Checks how V4L2UVCTransport carries UVC control requests over Linux device nodes, and how the
 * entities it addresses are found in USB descriptors. A request names an entity and interface in
 * wIndex and a selector in the high byte of wValue. Extension units go through the uvcvideo query
 * ioctl, while camera terminal and processing unit controls are translated to V4L2 controls.
 * FakeDriver replaces open, close and ioctl, records what arrives and answers with set values or
 * an errno. The transport must be opened before requests can succeed, and the driver must outlive
 * it because the replaced calls point back to it.
 */
#include "LogRecorder.h"

#include "camera/usb/linux/UVCDescriptors.h"
#include "camera/usb/linux/V4L2UVCTransport.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <linux/videodev2.h>

using namespace UVCRequest;

namespace {

// Stands in for the uvcvideo driver: records every call with the contents the driver would see.
struct FakeDriver {
    struct XuCall {
        int fd;
        quint8 unit, selector, query;
        quint16 size;
        QByteArray data; // as passed in
    };
    struct CtrlCall {
        int fd;
        unsigned long request;
        quint32 which, count, id;
        qint32 value;
    };

    V4L2Ops ops()
    {
        V4L2Ops o;
        // The path is recorded before a failure is returned, so failed attempts count too.
        // Descriptors follow from that count: the first open returns 11 and the second 12.
        o.open = [this](const QByteArray& path, int) {
            opened.append(path);
            if (openErrno) {
                errno = openErrno;
                return -1;
            }
            return 10 + static_cast<int>(opened.size());
        };
        o.close = [this](int fd) {
            closed.append(fd);
            return 0;
        };
        o.ioctl = [this](int fd, unsigned long request, void* arg) { return ioctl(fd, request, arg); };
        return o;
    }

    int fail(int error)
    {
        errno = error;
        return -1;
    }

    int ioctl(int fd, unsigned long request, void* arg)
    {
        if (request == UVCIOC_CTRL_QUERY) {
            auto* q = static_cast<uvc_xu_control_query*>(arg);
            // The buffer is copied before the answer overwrites it, and before an error is
            // returned, so refused calls are on record with the data they carried.
            xu.append({fd, q->unit, q->selector, q->query, q->size,
                       QByteArray(reinterpret_cast<const char*>(q->data), q->size)});
            if (xuErrno)
                return fail(xuErrno);
            if (q->query == UVC_GET_LEN) {
                // The length is answered in two bytes, low byte first: a length of 4 becomes 04
                // 00.
                if (q->size != 2)
                    return fail(ENOBUFS);
                q->data[0] = static_cast<quint8>(xuLength & 0xFF);
                q->data[1] = static_cast<quint8>(xuLength >> 8);
                return 0;
            }
            // Like uvcvideo, the fake refuses a buffer whose size differs from the control's
            // length. A transport that passed the caller's size on unchanged would fail here.
            if (q->size != xuLength)
                return fail(ENOBUFS);
            // The top bit marks requests that read, such as UVC_GET_CUR (0x81). The bytes A0, A1,
            // A2 and so on show which positions reached the caller.
            if (q->query & 0x80) {
                for (int i = 0; i < q->size; ++i)
                    q->data[i] = static_cast<quint8>(0xA0 + i);
            }
            return 0;
        }
        if (request == VIDIOC_S_EXT_CTRLS || request == VIDIOC_G_EXT_CTRLS) {
            auto* c = static_cast<v4l2_ext_controls*>(arg);
            // For a read, the recorded value is what the caller passed in, as currentValue is
            // filled in afterwards.
            ctrls.append({fd, request, c->which, c->count, c->controls[0].id, c->controls[0].value});
            if (ctrlErrno)
                return fail(ctrlErrno);
            if (request == VIDIOC_G_EXT_CTRLS)
                c->controls[0].value = currentValue;
            return 0;
        }
        if (request == VIDIOC_QUERY_EXT_CTRL) {
            auto* q = static_cast<v4l2_query_ext_ctrl*>(arg);
            queried.append(q->id);
            if (ctrlErrno)
                return fail(ctrlErrno);
            // The same range is given for whatever control is asked, so tests tell controls apart
            // by the recorded id.
            q->minimum = -64;
            q->maximum = 64;
            q->default_value = 3;
            q->step = 1;
            return 0;
        }
        // ENOTTY is the usual Linux answer to an ioctl that the device does not know.
        return fail(ENOTTY);
    }

    QList<QByteArray> opened;
    QList<int> closed;
    QList<XuCall> xu;
    QList<CtrlCall> ctrls;
    QList<quint32> queried;
    int openErrno = 0;
    int xuErrno = 0;
    int ctrlErrno = 0;
    int xuLength = 4;
    qint32 currentValue = 0;
};

// A camera with a camera terminal (1), processing unit (2) and vendor unit (4) on interface 0, and a second
// vendor unit (4) on interface 2 behind its own node.
std::shared_ptr<USBPlugInInterface> camera()
{
    auto plugIn = std::make_shared<USBPlugInInterface>();
    // Unit 4 exists on both interfaces, so the entity id alone does not settle which node a
    // request goes to. The interface in the low byte of wIndex has to decide: 0x0400 means
    // /dev/video0 and 0x0402 means /dev/video2.
    plugIn->interfaces = {
        {0, "/dev/video0",
         {{1, UVCEntityType::CameraTerminal}, {2, UVCEntityType::ProcessingUnit}, {4, UVCEntityType::ExtensionUnit},
          {5, UVCEntityType::OutputTerminal}}},
        {2, "/dev/video2", {{4, UVCEntityType::ExtensionUnit}}},
    };
    return plugIn;
}

class Transport : public ::testing::Test {
protected:
    void SetUp() override
    {
        transport = std::make_unique<V4L2UVCTransport>(camera(), driver.ops());
        ASSERT_EQ(transport->open(), 0);
    }
    int send(quint8 bRequest, quint16 wValue, quint16 wIndex, QByteArray& data)
    {
        // The direction follows from the top bit of the request code, which is set for reads.
        // Tests that need a mismatch call request() directly.
        return transport->request(bRequest & 0x80 ? kDeviceToHost : kHostToDevice, bRequest, wValue, wIndex, data);
    }

    // Declared before the transport and so destroyed after it. The transport closes its nodes when
    // destroyed, through functions that still refer to this object.
    FakeDriver driver;
    std::unique_ptr<V4L2UVCTransport> transport;
    LogRecorder log;
};

QByteArray raw(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values)
        data.append(static_cast<char>(v));
    return data;
}

} // namespace

TEST_F(Transport, OpensOneNodePerInterfaceAndClosesThem)
{
    EXPECT_EQ(driver.opened, (QList<QByteArray>{"/dev/video0", "/dev/video2"}));
    // Destruction alone closes the nodes; no separate close call is needed.
    transport.reset();
    EXPECT_EQ(driver.closed, (QList<int>{11, 12}));
}

TEST_F(Transport, ExtensionUnitAsksTheLengthOnceAndPadsShortWrites)
{
    QByteArray word = raw({0xB7, 0x00});
    ASSERT_EQ(send(kSetCur, 0x0100, 0x0400, word), 0);
    QByteArray again = raw({0xA9, 0, 0, 0, 0, 0});
    ASSERT_EQ(send(kSetCur, 0x0100, 0x0400, again), 0);
    // Two writes make three calls, because the length learned for the first write is reused for
    // the second to the same unit and selector.
    ASSERT_EQ(driver.xu.size(), 3);
    EXPECT_EQ(driver.xu[0].query, UVC_GET_LEN);
    EXPECT_EQ(driver.xu[0].unit, 4);
    EXPECT_EQ(driver.xu[0].selector, 1);
    EXPECT_EQ(driver.xu[0].size, 2);
    EXPECT_EQ(driver.xu[1].query, UVC_SET_CUR);
    EXPECT_EQ(driver.xu[1].fd, 11);
    // The control is four bytes long, so two bytes are padded with zeros, and the six of the
    // second write are cut to four.
    EXPECT_EQ(driver.xu[1].data, raw({0xB7, 0, 0, 0}));
    EXPECT_EQ(driver.xu[2].data, raw({0xA9, 0, 0, 0}));
}

TEST_F(Transport, ExtensionUnitReadsFillOnlyWhatTheCallerAsked)
{
    // The control is longer than the reply buffer. The driver must be asked for all six bytes, as
    // it would refuse four, and the caller receives the first four of them.
    driver.xuLength = 6;
    QByteArray shortReply(4, '\0');
    ASSERT_EQ(send(kGetCur, 0x0200, 0x0402, shortReply), 0);
    EXPECT_EQ(driver.xu.last().fd, 12); // interface 2's own node
    EXPECT_EQ(driver.xu.last().size, 6);
    EXPECT_EQ(shortReply, raw({0xA0, 0xA1, 0xA2, 0xA3}));

    driver.xuLength = 6;
    QByteArray longReply(64, '\0');
    ASSERT_EQ(send(kGetCur, 0x0400, 0x0400, longReply), 0);
    // The buffer keeps its 64 bytes: six come from the driver and the remaining 58 stay zero.
    EXPECT_EQ(longReply.left(7), raw({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x00}));
    EXPECT_EQ(longReply.mid(6), QByteArray(58, '\0'));
}

TEST_F(Transport, ExplicitLengthRequestsPassStraightThrough)
{
    QByteArray length(2, '\0');
    ASSERT_EQ(send(kGetLen, 0x0600, 0x0400, length), 0);
    EXPECT_EQ(length, raw({0x04, 0x00}));
    // A single call shows that the transport does not ask for the length first when the length
    // itself is the request.
    EXPECT_EQ(driver.xu.size(), 1);
}

TEST_F(Transport, ErrnoBecomesTheNegativeStatus)
{
    driver.xuErrno = EPIPE;
    QByteArray data(4, '\0');
    // The fake fails every extension unit call, so the error can come from the length query that
    // precedes the read. It reaches the caller in the same form.
    EXPECT_EQ(send(kGetCur, 0x0300, 0x0400, data), -EPIPE);
    driver.xuErrno = 0;
    driver.ctrlErrno = EIO;
    QByteArray brightness(2, '\0');
    EXPECT_EQ(send(kSetCur, 0x0200, 0x0200, brightness), -EIO);
    // A minimum is fetched with another ioctl than a write, so this covers a second error path.
    EXPECT_EQ(send(kGetMin, 0x0200, 0x0200, brightness), -EIO);
}

TEST_F(Transport, UnknownEntitiesAndMismatchedDirectionsFail)
{
    QByteArray data(4, '\0');
    // Entities 0 and 9 are not in the camera's list, hence -ENOENT. Entity 5 is listed but takes
    // no requests, which gives -EPIPE, the code Linux uses for a stalled USB request.
    EXPECT_EQ(send(kGetCur, 0x0200, 0x0000, data), -ENOENT);
    EXPECT_EQ(send(kGetCur, 0x0200, 0x0900, data), -ENOENT);
    EXPECT_EQ(send(kGetCur, 0x0100, 0x0500, data), -EPIPE); // an output terminal has no controls
    // A read code sent towards the device contradicts itself and is refused before the driver sees
    // it.
    EXPECT_EQ(transport->request(kHostToDevice, kGetCur, 0x0200, 0x0400, data), -EINVAL);
    EXPECT_TRUE(driver.xu.isEmpty());
}

TEST_F(Transport, ProcessingUnitControlsBecomeV4L2Controls)
{
    QByteArray brightness = raw({0xFB, 0xFF});
    ASSERT_EQ(send(kSetCur, 0x0200, 0x0200, brightness), 0);
    QByteArray contrast = raw({0x01, 0x80});
    ASSERT_EQ(send(kSetCur, 0x0300, 0x0200, contrast), 0);
    QByteArray frequency = raw({0x02});
    ASSERT_EQ(send(kSetCur, 0x0500, 0x0200, frequency), 0);
    ASSERT_EQ(driver.ctrls.size(), 3);
    EXPECT_EQ(driver.ctrls[0].request, static_cast<unsigned long>(VIDIOC_S_EXT_CTRLS));
    EXPECT_EQ(driver.ctrls[0].which, static_cast<quint32>(V4L2_CTRL_WHICH_CUR_VAL));
    EXPECT_EQ(driver.ctrls[0].count, 1u);
    EXPECT_EQ(driver.ctrls[0].id, static_cast<quint32>(V4L2_CID_BRIGHTNESS));
    // FB FF is 0xFFFB with the low byte first. Brightness is signed, so it becomes -5.
    EXPECT_EQ(driver.ctrls[0].value, -5);
    EXPECT_EQ(driver.ctrls[1].id, static_cast<quint32>(V4L2_CID_CONTRAST));
    // Contrast is unsigned: 01 80 is 0x8001 and must arrive as 32769, not be sign-extended to
    // -32767.
    EXPECT_EQ(driver.ctrls[1].value, 0x8001);
    EXPECT_EQ(driver.ctrls[2].id, static_cast<quint32>(V4L2_CID_POWER_LINE_FREQUENCY));
    EXPECT_EQ(driver.ctrls[2].value, 2);

    driver.currentValue = -2;
    QByteArray current(2, '\0');
    ASSERT_EQ(send(kGetCur, 0x0200, 0x0200, current), 0);
    EXPECT_EQ(driver.ctrls.last().request, static_cast<unsigned long>(VIDIOC_G_EXT_CTRLS));
    // The way back cuts the 32-bit value to the control's two bytes, so -2 becomes FE FF.
    EXPECT_EQ(current, raw({0xFE, 0xFF}));
}

TEST_F(Transport, RangesComeFromTheControlQuery)
{
    QByteArray value(2, '\0');
    ASSERT_EQ(send(kGetMin, 0x0200, 0x0200, value), 0);
    // The minimum -64 is 0xFFC0 in 16 bits, which is C0 FF with the low byte first; the maximum 64
    // becomes 40 00.
    EXPECT_EQ(value, raw({0xC0, 0xFF}));
    ASSERT_EQ(send(kGetMax, 0x0200, 0x0200, value), 0);
    EXPECT_EQ(value, raw({0x40, 0x00}));
    ASSERT_EQ(send(kGetDef, 0x0300, 0x0200, value), 0);
    EXPECT_EQ(value, raw({0x03, 0x00}));
    EXPECT_EQ(driver.queried, (QList<quint32>{V4L2_CID_BRIGHTNESS, V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST}));
    QByteArray length(2, '\0');
    ASSERT_EQ(send(kGetLen, 0x0400, 0x0100, length), 0);
    // Exposure time takes four bytes, and this length is itself returned in two.
    EXPECT_EQ(length, raw({0x04, 0x00}));
}

TEST_F(Transport, WrongLengthsAndControlsWithoutCounterpartStall)
{
    QByteArray queryWord(4, '\x47'); // a vendor query aimed at the processing unit
    // Brightness takes two bytes. Four are refused, not cut as for an extension unit, since the
    // first two would otherwise be set as a brightness the caller never meant.
    EXPECT_EQ(send(kSetCur, 0x0200, 0x0200, queryWord), -EPIPE);
    QByteArray nothing;
    EXPECT_EQ(send(kSetCur, 0x0000, 0x0200, nothing), -EPIPE);
    QByteArray one(1, '\x80');
    EXPECT_EQ(send(kSetCur, 0x0600, 0x0200, one), -EPIPE); // hue
    // The three requests are turned down inside the transport, before any control call is made.
    EXPECT_TRUE(driver.ctrls.isEmpty());
}

TEST_F(Transport, CameraTerminalFocusAndExposure)
{
    QByteArray focus = raw({0x23, 0x01});
    // Selector 6 means focus on the camera terminal but hue on the processing unit, so the
    // entity's type takes part in choosing the control.
    ASSERT_EQ(send(kSetCur, 0x0600, 0x0100, focus), 0);
    QByteArray autoFocus = raw({0x01});
    ASSERT_EQ(send(kSetCur, 0x0800, 0x0100, autoFocus), 0);
    QByteArray exposure = raw({0x2C, 0x01, 0x00, 0x00});
    ASSERT_EQ(send(kSetCur, 0x0400, 0x0100, exposure), 0);
    EXPECT_EQ(driver.ctrls[0].id, static_cast<quint32>(V4L2_CID_FOCUS_ABSOLUTE));
    EXPECT_EQ(driver.ctrls[0].value, 0x0123);
    EXPECT_EQ(driver.ctrls[1].id, static_cast<quint32>(V4L2_CID_FOCUS_AUTO));
    EXPECT_EQ(driver.ctrls[1].value, 1);
    EXPECT_EQ(driver.ctrls[2].id, static_cast<quint32>(V4L2_CID_EXPOSURE_ABSOLUTE));
    // 2C 01 00 00 is 0x12C, or 300. UVC and V4L2 both count exposure in steps of 100 microseconds,
    // so the number passes unscaled.
    EXPECT_EQ(driver.ctrls[2].value, 300);
}

struct ExposureModeCase {
    int byte;
    int menu;
    bool logged;
};

void PrintTo(const ExposureModeCase& c, std::ostream* os)
{
    *os << c.byte;
}

class ExposureMode : public Transport, public ::testing::WithParamInterface<ExposureModeCase> {};

TEST_P(ExposureMode, BitmapMapsToTheMenu)
{
    QByteArray mode(1, static_cast<char>(GetParam().byte));
    // The write succeeds for odd bitmaps too; they are replaced by a usable mode and a warning
    // tells of it.
    ASSERT_EQ(send(kSetCur, 0x0200, 0x0100, mode), 0);
    EXPECT_EQ(driver.ctrls.last().id, static_cast<quint32>(V4L2_CID_EXPOSURE_AUTO));
    EXPECT_EQ(driver.ctrls.last().value, GetParam().menu);
    EXPECT_EQ(log.at(LogLevel::WARNING).size(), GetParam().logged ? 1 : 0);
}

// UVC sets one bit per mode, while V4L2 numbers its menu entries, so the byte cannot be passed on
// as it is. With several bits the lowest known one wins: 0x0A holds 0x02 and 0x08 and gives
// automatic. A byte without a known bit, such as 0x00 or 0x40, gives manual.
INSTANTIATE_TEST_SUITE_P(Modes, ExposureMode, ::testing::Values(
    ExposureModeCase{0x01, V4L2_EXPOSURE_MANUAL, false},
    ExposureModeCase{0x02, V4L2_EXPOSURE_AUTO, false},
    ExposureModeCase{0x04, V4L2_EXPOSURE_SHUTTER_PRIORITY, false},
    ExposureModeCase{0x08, V4L2_EXPOSURE_APERTURE_PRIORITY, false},
    ExposureModeCase{0x00, V4L2_EXPOSURE_MANUAL, true},
    ExposureModeCase{0x0A, V4L2_EXPOSURE_AUTO, true},
    ExposureModeCase{0x40, V4L2_EXPOSURE_MANUAL, true}),
                         CaseName::Printed{});

TEST_F(Transport, ExposureModeReadsBackAsTheBitmap)
{
    driver.currentValue = V4L2_EXPOSURE_APERTURE_PRIORITY;
    QByteArray mode(1, '\0');
    ASSERT_EQ(send(kGetCur, 0x0200, 0x0100, mode), 0);
    // Menu entry 3, aperture priority, has to come back as bit 0x08 and not as the number 3.
    EXPECT_EQ(mode, raw({0x08}));
}

TEST(TransportOpen, FailedOpenIsReportedAndRequestsFail)
{
    FakeDriver driver;
    driver.openErrno = EACCES;
    V4L2UVCTransport transport(camera(), driver.ops());
    EXPECT_EQ(transport.open(), -EACCES);
    QByteArray data(4, '\0');
    // After a failed open there is no descriptor to use, so the request ends with -EBADF.
    EXPECT_EQ(transport.request(kDeviceToHost, kGetCur, 0x0200, 0x0400, data), -EBADF);

    driver.openErrno = EBUSY;
    V4L2UVCTransport busy(camera(), driver.ops());
    // EBUSY does not become a negative errno but the transport's own code, which lets callers tell
    // a camera in use from a real failure.
    EXPECT_EQ(busy.open(), UVCTransport::kExclusiveAccess);
}

// ---- Descriptors ----

TEST(Descriptors, FindTheVideoControlEntities)
{
    // Descriptors lie end to end, each starting with its length and type. Type 0x04 opens an
    // interface, and the class-specific descriptors (0x24) after it belong to that interface until
    // the next one begins.
    QByteArray raw;
    auto add = [&raw](std::initializer_list<int> bytes) {
        for (int b : bytes)
            raw.append(static_cast<char>(b));
    };
    add({18, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, 0x8A, 0x0D, 0x12, 0x08, 0x04, 0x00, 1, 2, 0, 1}); // device
    add({9, 0x02, 0, 0, 2, 1, 0, 0x80, 250});                                    // configuration
    add({9, 0x04, 0, 0, 1, 0x0E, 0x01, 0x00, 0});                                // VideoControl interface 0
    add({13, 0x24, 0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 1, 1});                  // header
    add({18, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0});   // camera terminal 1
    add({11, 0x24, 0x05, 2, 1, 0, 0, 2, 0x7F, 0x15, 0});                         // processing unit 2
    add({27, 0x24, 0x06, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 1, 2, 2, 0xFF, 0xFF, 0}); // XU 4
    add({9, 0x24, 0x03, 5, 0x01, 0x01, 0, 4, 0});                                // output terminal 5
    add({7, 0x05, 0x83, 0x03, 0x10, 0x00, 0x06});                                // endpoint
    add({9, 0x04, 1, 0, 1, 0x0E, 0x02, 0x00, 0});                                // VideoStreaming interface 1
    // Its subtype 0x02 would mean an input terminal on a VideoControl interface. Under
    // VideoStreaming the same byte means something else, so the current interface must be known.
    add({8, 0x24, 0x02, 0x55, 0x55, 0x55, 0x55, 0x55});                          // streaming descriptor, ignored
    add({9, 0x04, 2, 0, 1, 0x0E, 0x01, 0x00, 0});                                // VideoControl interface 2
    add({8, 0x24, 0x02, 9, 0x01, 0x01, 0, 0});                                   // streaming input terminal 9
    // A length of zero would never move the walk forward, so it has to end here. What was found
    // before is kept.
    add({0, 0x24, 0x06, 7});                                                     // damaged: stops the walk

    const QList<VideoControlInterface> interfaces = UVCDescriptors::videoControlInterfaces(raw);
    ASSERT_EQ(interfaces.size(), 2);
    EXPECT_EQ(interfaces[0].interfaceNumber, 0);
    ASSERT_EQ(interfaces[0].entities.size(), 4);
    EXPECT_EQ(interfaces[0].entities[0].id, 1);
    // The terminal type 0x0201 makes this input terminal a camera. Terminal 9 on interface 2 has
    // the same descriptor subtype but type 0x0101, so it counts as a plain input terminal.
    EXPECT_EQ(interfaces[0].entities[0].type, UVCEntityType::CameraTerminal);
    EXPECT_EQ(interfaces[0].entities[1].type, UVCEntityType::ProcessingUnit);
    EXPECT_EQ(interfaces[0].entities[2].id, 4);
    EXPECT_EQ(interfaces[0].entities[2].type, UVCEntityType::ExtensionUnit);
    EXPECT_EQ(interfaces[0].entities[3].type, UVCEntityType::OutputTerminal);
    EXPECT_EQ(interfaces[1].interfaceNumber, 2);
    ASSERT_EQ(interfaces[1].entities.size(), 1);
    EXPECT_EQ(interfaces[1].entities[0].type, UVCEntityType::InputTerminal);

    // The device and configuration descriptors take 27 bytes, so 30 bytes end inside the first
    // interface descriptor and no interface is reported.
    EXPECT_TRUE(UVCDescriptors::videoControlInterfaces(raw.left(30)).isEmpty());
    EXPECT_TRUE(UVCDescriptors::videoControlInterfaces(QByteArray()).isEmpty());
}
