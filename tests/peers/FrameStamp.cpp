/*
 * Decodes the stamp by sampling one pixel at the centre of each block, then splits the 64
 * collected bits into counter and clock.
 */
#include "peers/FrameStamp.h"

#include "peers/frame_stamp.h"

#include <chrono>
#include <cmath>

std::optional<FrameStamp> FrameStamp::read(const QImage& picture)
{
    // The stamp is laid out in the stream's pixels; a picture delivered smaller says by its device pixel ratio.
    const double ratio = picture.devicePixelRatio();
    // A picture 1280 wide at ratio 1 gives 1280 / 64 = 20; clearing the lowest bit makes an odd
    // width even, as the server does when painting.
    const int block = int(std::lround(picture.width() / ratio) / kStampBits) & ~1;
    if (block * ratio < 3 || picture.height() < int(kStampRows) * ratio)
        return std::nullopt;
    const int middle = (kStampBlack + kStampWhite) / 2;
    // With middle 125 and margin 54, greys from 72 to 178 are rejected as undecided.
    const int margin = (kStampWhite - kStampBlack) / 4;
    quint64 value = 0;
    for (int bit = 0; bit < kStampBits; ++bit) {
        const int grey = qGray(picture.pixel(int((bit * block + block / 2) * ratio), int(int(kStampRows) / 2 * ratio)));
        if (std::abs(grey - middle) < margin)
            return std::nullopt;
        value = (value << 1) | (grey > middle ? 1u : 0u);
    }
    return FrameStamp{static_cast<quint32>(value >> kStampCounterBits), static_cast<quint32>(value & 0xffffffffu)};
}

quint32 FrameStamp::nowMs()
{
    using namespace std::chrono;
    return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
