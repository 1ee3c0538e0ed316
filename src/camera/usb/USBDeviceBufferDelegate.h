#pragma once

#include "camera/live/PictureReceiver.h"

#include <QImage>

// The display tile's side of a capture player.
class USBDeviceBufferDelegate : public PictureReceiver {
public:
    // One frame, on the player's capture thread, at the size pictureSizeWanted() asked for after an earlier frame.
    // The image is the receiver's own: the player never writes into an image a receiver still holds. Hand display
    // work on with onMain(); never wait for the main thread here, since stopping the player waits for this call to
    // return.
    virtual void didReceiveUSBBuffer(const QImage& image) { Q_UNUSED(image); }
    // On the main thread, after the player stepped its frame rate down: the owner calls stop() and then play().
    virtual void restart() {}
};
