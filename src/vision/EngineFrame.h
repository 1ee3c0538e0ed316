#pragma once

#include <cstdint>
#include <vector>

// One frame handed to a vision engine: a private copy of the caller's 8-bit BGR pixels, rows back to back.
// kind selects the work (1 correction; 2, 3 or 4 the super-resolution scale); 0 only in the stop frame.
struct EngineFrame {
    std::vector<std::uint8_t> pixels;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::int32_t kind = 0;
    bool unlock = false;

    bool isValid() const { return rows != 0 && cols != 0 && kind != 0; }

    // Copies rows × cols × 3 bytes from pixels; the caller may release its buffer as soon as this returns.
    static EngineFrame make(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols, std::int32_t kind,
                            bool unlock);
    static EngineFrame stop(bool unlock) { return EngineFrame{{}, 0, 0, 0, unlock}; }
};
