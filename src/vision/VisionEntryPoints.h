#pragma once

#include <cstdint>

// The C entry points of the two vision engines. Each keeps one process-wide engine of its kind, writes one line
// to the application's log with its status, and answers -1 when it refuses a call; any other status names the
// instance. A submit is refused for a frame without pixels, a scale other than 1 to 4, or a frame whose enlargement
// would be wider or higher than 16384 pixels; an init, for a model that is missing or not what its place asks for.
// Init, release and submit of one engine never overlap: a release waits for a submit under way, and a submit
// finds the engine either whole or gone.
extern "C" {

// Result pixels: rows × cols × 3 bytes of 8-bit BGR, rows back to back, valid only during the call.
typedef void (*VisionResultCallback)(std::uint8_t* pixels, std::int32_t rows, std::int32_t cols);

std::int32_t ExpInitAutomaticCorrectionWithPaths(std::int32_t mode, VisionResultCallback callback,
                                                 const char* prototxtPath, const char* caffemodelPath);
std::int32_t ExpInitAutomaticCorrection(std::int32_t mode, VisionResultCallback callback);
std::int32_t ExpReleaseAutomaticCorrection();
std::int32_t ExpAutomaticCorrection(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols,
                                    std::uint8_t unlock);
std::int32_t ExpAutomaticCorrectionUnlocked(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols);

std::int32_t ExpInitSuperResolutionWithPaths(std::int32_t mode, VisionResultCallback callback, const char* x2Path,
                                             const char* x3Path, const char* x4Path);
std::int32_t ExpInitSuperResolution(std::int32_t mode, VisionResultCallback callback);
std::int32_t ExpReleaseSuperResolution();
std::int32_t ExpSuperResolution(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols,
                                std::int32_t scale);
}
