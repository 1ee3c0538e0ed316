#include "peers/FrameStamp.h"

#include "peers/frame_stamp.h"

#include <chrono>

std::optional<FrameStamp> FrameStamp::read(const QImage& picture)
{
    const int block = (picture.width() / kStampBits) & ~1;
    if (block < 4 || picture.height() < kStampRows)
        return std::nullopt;
    const int middle = (kStampBlack + kStampWhite) / 2;
    const int margin = (kStampWhite - kStampBlack) / 4;
    quint64 value = 0;
    for (int bit = 0; bit < kStampBits; ++bit) {
        const int grey = qGray(picture.pixel(bit * block + block / 2, kStampRows / 2));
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
