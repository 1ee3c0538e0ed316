/*
 * Exercises the real USB path from end to end: it finds a camera, opens its control channel,
 * copies the identity into a device record and runs a status read through it. It depends on
 * hardware, so a missing camera or a video node that won't open skips the test.
 */
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/UVC.h"
#include "camera/usb/UVCUtils.h"

#include <gtest/gtest.h>

// Runs against a maker camera attached to this machine; skips when there is none.
TEST(USBCameraSmoke, AttachedCameraAnswersThroughItsChannel)
{
    const QList<CaptureDevice> devices = UVCUtils::shared().collectVideoDevices();
    if (devices.isEmpty())
        GTEST_SKIP() << "no USB document camera attached";

    const UVC uvc(devices.first(), false, true);
    ASSERT_EQ(uvc.vendorId, 3466);
    ASSERT_FALSE(uvc.uniqueID.isEmpty()) << "no USB device matches " << uvc.productId;
    if (!uvc.deviceInterfaceValue)
        GTEST_SKIP() << "the camera's video node cannot be opened here";

    USBDevice device;
    device.vendorId = uvc.vendorId;
    device.productId = uvc.productId;
    device.bcdDevice = uvc.bcdDevice;
    device.uniqueID = uvc.uniqueID;
    device.deviceInterfacePointer = uvc.deviceInterfaceValue;
    USBDeviceControl control(device);
    // Without a channel getUpdateInfo raises, so the skip for a missing one has to come before
    // this.
    EXPECT_NO_THROW(control.getUpdateInfo());
    EXPECT_FALSE(UVCUtils::shared().currentResolution(uvc.uniqueID).isEmpty());
}
