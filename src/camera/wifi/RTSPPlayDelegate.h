#pragma once

#include <QImage>
#include <QSize>

#include <memory>

// Receives the pictures of an RTSPPlayer on the main thread. The player holds its receiver weakly: a receiver
// that is destroyed is simply no longer called.
class RTSPPlayDelegate {
public:
    virtual ~RTSPPlayDelegate() = default;

    // One picture in the tiles' format (RGB32). The image is the receiver's: its pixels never change after the call,
    // however long it is kept. Its logical size (deviceIndependentSize()) is always the stream's; when the receiver
    // asks for smaller pictures, the pixels are fewer and the device pixel ratio says how many fewer.
    virtual void didReceiveRTSPBuffer(const QImage& image) = 0;
    // Asked on the main thread at each hand-on: the size in pixels the receiver draws the whole picture at. Later
    // pictures are converted straight to that size (the stream's aspect kept, never above the stream's own size),
    // in the same pass as their colour conversion. Empty, the default: the stream's own size.
    virtual QSize pictureSizeWanted() const { return {}; }

    std::weak_ptr<const void> lifetimeToken() const { return m_lifetime; }

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<int>(0);
};
