#pragma once

// The display tile's side of a maker camera's zoom and rotate buttons; called on the main thread with the delegate
// itself as sender.
class USBDeviceControlDelegate {
public:
    virtual ~USBDeviceControlDelegate() = default;
    virtual void zoomInIBAction(USBDeviceControlDelegate* sender) { (void)sender; }
    virtual void zoomOutIBAction(USBDeviceControlDelegate* sender) { (void)sender; }
    // A quarter turn of the picture.
    virtual void turnLeftIBAction(USBDeviceControlDelegate* sender) { (void)sender; }
};
