#pragma once

#include "camera/live/PictureReceiver.h"

#include <QImage>

#include <memory>

// Receives the pictures of an RTSPPlayer on the main thread. The player holds its receiver weakly: a receiver
// that is destroyed is simply no longer called.
class RTSPPlayDelegate : public PictureReceiver {
public:
    // One picture in the tiles' format (RGB32), at the size pictureSizeWanted() asked for just before. The image is
    // the receiver's: its pixels never change after the call, however long it is kept.
    virtual void didReceiveRTSPBuffer(const QImage& image) = 0;

    std::weak_ptr<const void> lifetimeToken() const { return m_lifetime; }

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};
