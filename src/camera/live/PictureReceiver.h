#pragma once

#include <QSize>

// The side of a live player's receiver (a tile) that says how large it draws the pictures, so the player can
// convert them straight to that size instead of the receiver scaling a full-size picture at every paint.
class PictureReceiver {
public:
    virtual ~PictureReceiver() = default;

    // Asked on the main thread at each hand-on: the size in pixels the receiver draws the whole picture at. Later
    // pictures are converted straight to that size (the stream's aspect kept, never above the stream's own size),
    // in the same pass as their colour conversion; their logical size (deviceIndependentSize()) stays the stream's
    // and the device pixel ratio says how many fewer pixels they carry. Empty, the default: the stream's own size.
    virtual QSize pictureSizeWanted() const { return {}; }
};
