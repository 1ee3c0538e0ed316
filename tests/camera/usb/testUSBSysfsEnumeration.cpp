/*
 * Runs the Linux enumeration of USB and video devices against a made-up sysfs tree in a temporary
 * directory, so no camera is needed. The fixture writes attribute files and links below root and
 * supplies V4L2Ops whose open, close and ioctl give fixed answers. The tests hand root and ops()
 * to V4L2CaptureDeviceSource, SysfsUSBRegistry or both and check the identities these work out.
 * The opened list records which nodes were opened and also maps the fake descriptors back to
 * paths.
 */
#include "camera/usb/UVC.h"
#include "camera/usb/linux/SysfsUSBRegistry.h"
#include "camera/usb/linux/V4L2CaptureDeviceSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <linux/videodev2.h>

namespace {

// A sysfs tree laid out as the kernel does for one maker camera on bus 1 port 4.1 (capture and metadata
// nodes), a web camera on bus 2 port 3 and a virtual capture device that is not on USB.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        // Paths are kept without root, because write() and link() put it in front.
        const QString pci = "/sys/devices/pci0000:00/0000:00:14.0";
        camera = pci + "/usb1/1-4/1-4.1";
        webcam = pci + "/usb2/2-3";
        // The IDs are hexadecimal text without a prefix: 0d8a is 3466 and 0818 is 2072, the
        // decimal numbers expected in modelID.
        usbDevice(camera, "0d8a", "0818", "0004", "480", "1", "4.1", "QORXVIEW Tk5");
        usbDevice(webcam, "046d", "0825", "0012", "480", "2", "3", "Webcam C270");
        videoNode("video0", camera + "/1-4.1:1.0", "0", "QORXVIEW Tk5: Video");
        videoNode("video1", camera + "/1-4.1:1.0", "1", "QORXVIEW Tk5: Metadata");
        videoNode("video2", webcam + "/2-3:1.0", "0", "Webcam C270");
        // The word virtual in this parent keeps videoNode() from adding a device link, so nothing
        // leads from the node to a USB device.
        videoNode("video3", "/sys/devices/virtual/video4linux", "0", "Dummy video device");
        link("/sys/bus/usb/devices/1-4.1", camera);
        link("/sys/bus/usb/devices/2-3", webcam);
        // An interface, not a device. The registry must skip it, so the four links in this
        // directory give three entries.
        link("/sys/bus/usb/devices/1-4.1:1.0", camera + "/1-4.1:1.0");
        link("/sys/bus/usb/devices/usb1", pci + "/usb1");
        // The root hub gets no product, speed or release file, yet it must still be listed.
        write(pci + "/usb1/idVendor", "1d6b");
        write(pci + "/usb1/busnum", "1");
        write(pci + "/usb1/devpath", "0");
        // Only this camera gets descriptors. The web camera has none, and createPlugInInterface()
        // is expected to fail for it with -ENOENT.
        write(camera + "/descriptors", cameraDescriptors());
    }

    static QByteArray cameraDescriptors()
    {
        // Kept as int because values such as 0xEF do not fit a signed char; the loop casts each
        // one down to a single byte.
        const QList<int> bytes{18, 0x01, 0x00, 0x02, 0xEF, 0x02, 0x01, 0x40, 0x8A, 0x0D, 0x18, 0x08, 0x04, 0x00, 1, 2, 0, 1,
                               9, 0x02, 0, 0, 2, 1, 0, 0x80, 250,
                               9, 0x04, 0, 0, 1, 0x0E, 0x01, 0x00, 0,
                               18, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0,
                               11, 0x24, 0x05, 2, 1, 0, 0, 2, 0x7F, 0x15, 0,
                               27, 0x24, 0x06, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 1, 2, 2, 0xFF, 0xFF, 0};
        QByteArray raw;
        for (int b : bytes)
            raw.append(static_cast<char>(b));
        return raw;
    }

    // Creates the directories on the way, so entries can be written in any order. Writing to a
    // path again replaces its text, which lets a test change a record between two listings. It
    // must return void because ASSERT_TRUE leaves with a plain return.
    void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(root + path).path());
        QFile file(root + path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void link(const QString& path, const QString& target)
    {
        QDir().mkpath(QFileInfo(root + path).path());
        // An existing entry is not replaced, so linking the same path twice fails the test.
        ASSERT_TRUE(QFile::link(root + target, root + path));
    }
    void usbDevice(const QString& path, const char* vendor, const char* product, const char* bcd, const char* speed,
                   const char* bus, const char* devpath, const char* name)
    {
        // Attribute files in sysfs end in a newline, so the code reading them has to cope with it.
        write(path + "/idVendor", QByteArray(vendor) + "\n");
        write(path + "/idProduct", QByteArray(product) + "\n");
        write(path + "/bcdDevice", QByteArray(bcd) + "\n");
        write(path + "/speed", QByteArray(speed) + "\n");
        write(path + "/busnum", QByteArray(bus) + "\n");
        write(path + "/devpath", QByteArray(devpath) + "\n");
        write(path + "/product", QByteArray(name) + "\n");
    }
    void videoNode(const QString& name, const QString& parent, const char* index, const char* cardName)
    {
        const QString node = parent + "/video4linux/" + name;
        write(node + "/index", QByteArray(index) + "\n");
        write(node + "/name", QByteArray(cardName) + "\n");
        // The class entry leads into the device's directory, and the node's device link leads on
        // to the interface, whose parent directory holds idVendor and the other USB attributes.
        link("/sys/class/video4linux/" + name, node);
        if (!parent.contains("virtual"))
            link(node + "/device", parent);
    }

    // Answers QUERYCAP as a capture device, except for the nodes listed in metadataOnly; one format of two sizes.
    V4L2Ops ops()
    {
        // The lambdas capture the fixture, so objects built from these ops must not outlive it.
        V4L2Ops o;
        o.open = [this](const QByteArray& path, int) {
            opened.append(path);
            // The path is appended first, so the first open returns 101, the second 102 and so on.
            return 100 + static_cast<int>(opened.size());
        };
        o.close = [](int) { return 0; };
        o.ioctl = [this](int fd, unsigned long request, void* arg) {
            // Reverses that numbering: 101 is index 0. Clearing opened starts the numbers again,
            // so no descriptor may stay in use across a clear.
            const QByteArray path = opened.value(fd - 101);
            if (request == VIDIOC_QUERYCAP) {
                auto* caps = static_cast<v4l2_capability*>(arg);
                // capabilities covers the whole device and so names both kinds of capture.
                // V4L2_CAP_DEVICE_CAPS announces that device_caps is valid, and that field
                // describes the single node.
                caps->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE;
                caps->device_caps = path.endsWith("video1") ? V4L2_CAP_META_CAPTURE : V4L2_CAP_VIDEO_CAPTURE;
                return 0;
            }
            if (request == VIDIOC_ENUM_FMT) {
                auto* fmt = static_cast<v4l2_fmtdesc*>(arg);
                // V4L2 ends an enumeration with EINVAL at the first index past the last entry, so
                // a caller counting up finds exactly one format.
                if (fmt->index > 0) {
                    errno = EINVAL;
                    return -1;
                }
                fmt->pixelformat = V4L2_PIX_FMT_MJPEG;
                return 0;
            }
            if (request == VIDIOC_ENUM_FRAMESIZES) {
                auto* size = static_cast<v4l2_frmsizeenum*>(arg);
                if (size->index > 1) {
                    errno = EINVAL;
                    return -1;
                }
                size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                size->discrete.width = size->index == 0 ? 1920 : 640;
                size->discrete.height = size->index == 0 ? 1080 : 480;
                return 0;
            }
            if (request == VIDIOC_G_FMT) {
                auto* format = static_cast<v4l2_format*>(arg);
                // Differs from both listed sizes, so the active format cannot be mistaken for an
                // entry of formats().
                format->fmt.pix.width = 1280;
                format->fmt.pix.height = 720;
                return 0;
            }
            errno = ENOTTY;
            return -1;
        };
        return o;
    }

    QString root;
    QString camera;
    QString webcam;
    QList<QByteArray> opened;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FakeSysfs, CaptureNodesCarryTheUSBIdentity)
{
    V4L2CaptureDeviceSource source(root, ops());
    const QList<CaptureDevice> devices = source.videoDevices();
    // Four nodes give three devices, as the metadata node video1 is left out.
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0].devicePath, root + "/dev/video0");
    EXPECT_EQ(devices[0].modelID, "UVC Camera VendorID_3466 ProductID_2072");
    // The two literals join after the location: 0x1410000, then vendor and product with four
    // digits each. The web camera on bus 2 port 3 gets 0x2300000 in the same way.
    EXPECT_EQ(devices[0].uniqueID, "0x1410000" "0d8a" "0818");
    EXPECT_EQ(devices[0].localizedName, "QORXVIEW Tk5");
    EXPECT_EQ(devices[1].modelID, "UVC Camera VendorID_1133 ProductID_2085");
    EXPECT_EQ(devices[1].uniqueID, "0x2300000046d0825");
    // Without a USB parent there are no IDs to use, so the card name serves as the model and the
    // node path as the unique ID.
    EXPECT_EQ(devices[2].modelID, "Dummy video device");
    EXPECT_EQ(devices[2].uniqueID, root + "/dev/video3");

    EXPECT_EQ(source.formats(devices[0]).size(), 2);
    EXPECT_EQ(source.formats(devices[0])[0].width, 1920);
    ASSERT_TRUE(source.activeFormat(devices[0]));
    EXPECT_EQ(source.activeFormat(devices[0])->height, 720);
}

TEST_F(FakeSysfs, WhatUdevRecordedOfANodeSparesOpeningIt)
{
    // The maker camera was recorded as capturing, the web camera as not; the virtual device, recorded before a
    // program fed it, is asked again; the record of a node that has none is no answer.
    write("/sys/class/video4linux/video0/dev", "81:0\n");
    write("/sys/class/video4linux/video2/dev", "81:2\n");
    write("/sys/class/video4linux/video3/dev", "81:3\n");
    write("/run/udev/data/c81:0", "I:5301\nE:ID_V4L_VERSION=2\nE:ID_V4L_CAPABILITIES=:capture:\nG:uaccess\n");
    write("/run/udev/data/c81:2", "E:ID_V4L_VERSION=2\nE:ID_V4L_CAPABILITIES=:video_output:\n");
    write("/run/udev/data/c81:3", "E:ID_V4L_VERSION=2\nE:ID_V4L_CAPABILITIES=:\n");
    V4L2CaptureDeviceSource source(root, ops());
    QList<CaptureDevice> devices = source.videoDevices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].devicePath, root + "/dev/video0");
    EXPECT_EQ(devices[1].devicePath, root + "/dev/video3");
    // The records settle video0, which lists capture, and video2, which lists only output. The
    // lone colon of video3 names no capability, so that node is opened.
    EXPECT_EQ(opened, QList<QByteArray>{root.toLocal8Bit() + "/dev/video3"});

    // Cleared so that only the second listing counts. The new record of video2 has no capabilities
    // line, so the node is opened this time and found to capture.
    opened.clear();
    write("/run/udev/data/c81:2", "E:ID_V4L_VERSION=2\n");
    devices = source.videoDevices();
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(opened, (QList<QByteArray>{root.toLocal8Bit() + "/dev/video2", root.toLocal8Bit() + "/dev/video3"}));
}

TEST_F(FakeSysfs, RegistryListsUSBDevicesWithTheirProperties)
{
    SysfsUSBRegistry registry(root, ops());
    const QList<USBRegistryEntry> entries = registry.devices();
    ASSERT_EQ(entries.size(), 3); // root hub, camera, webcam
    // Found by product ID, so the test does not depend on the order of the entries. The pointer
    // refers into entries, which must stay alive while it is used.
    const USBRegistryEntry* cam = nullptr;
    for (const USBRegistryEntry& e : entries) {
        if (e.idProduct == 0x0818)
            cam = &e;
    }
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->name, "QORXVIEW Tk5");
    EXPECT_EQ(cam->idVendor, 3466);
    // The top byte is the bus, 1, followed by one hex digit for each port of 4.1; the remaining
    // digits are zero.
    EXPECT_EQ(cam->locationID, 0x01410000);
    EXPECT_EQ(cam->bcdDevice, 4);
    // The speed file says 480, which the registry reports as code 2.
    EXPECT_EQ(cam->deviceSpeed, 2);

    int status = 0;
    const auto plugIn = registry.createPlugInInterface(*cam, status);
    ASSERT_TRUE(plugIn);
    ASSERT_EQ(plugIn->interfaces.size(), 1);
    // Both video0 and video1 hang below this interface; the capture node is the one to be chosen.
    EXPECT_EQ(plugIn->interfaces[0].nodePath, root + "/dev/video0");
    EXPECT_EQ(plugIn->interfaces[0].entities.size(), 3);

    const USBRegistryEntry* web = nullptr;
    for (const USBRegistryEntry& e : entries) {
        if (e.idProduct == 0x0825)
            web = &e;
    }
    ASSERT_TRUE(web);
    EXPECT_FALSE(registry.createPlugInInterface(*web, status));
    EXPECT_EQ(status, -ENOENT);
}

TEST_F(FakeSysfs, IdentityRunsUnchangedOnTheTree)
{
    V4L2CaptureDeviceSource source(root, ops());
    SysfsUSBRegistry registry(root, ops());
    const CaptureDevice device = source.videoDevices().first();
    UVC uvc(device, false, true, registry);
    EXPECT_EQ(uvc.productId, 0x0818);
    // The release number is held as text in this exact form, so the comparison is with a string
    // and not with 4.
    EXPECT_EQ(uvc.bcdDevice, "Optional(4)");
    EXPECT_EQ(uvc.cameraName, "QorxView Tk5");
    EXPECT_EQ(uvc.cameraModelName, "Tk5");
    EXPECT_EQ(uvc.uniqueID, device.uniqueID);
    ASSERT_TRUE(uvc.deviceInterfaceValue);
    // Both sets of ops append to the same list, so the last entry is the latest open made through
    // either object.
    EXPECT_EQ(opened.last(), root.toLocal8Bit() + "/dev/video0");
}
