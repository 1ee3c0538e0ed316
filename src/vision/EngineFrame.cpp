/*
 * Fills a frame by copying the caller's packed pixels; pixels stays empty when the pointer is null
 * or a dimension is not positive.
 */
#include "EngineFrame.h"

#include "VisionLog.h"

EngineFrame EngineFrame::make(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols, std::int32_t kind,
                              bool unlock)
{
    EngineFrame frame;
    frame.rows = rows;
    frame.cols = cols;
    frame.kind = kind;
    frame.unlock = unlock;
    visionTrace("Raw Frame Size = ", cols, "x", rows);
    // Widened before multiplying, so large dimensions do not overflow 32-bit arithmetic.
    const std::size_t bytes = rows > 0 && cols > 0 ? std::size_t(rows) * std::size_t(cols) * 3 : 0;
    if (bytes > 0 && pixels)
        frame.pixels.assign(pixels, pixels + bytes);
    return frame;
}
