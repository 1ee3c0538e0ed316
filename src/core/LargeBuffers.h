#pragma once

// The C allocator's handling of large blocks. By default glibc maps each block above a threshold anew and hands a
// freed heap top back to the system, so a picture-sized buffer that a decoder, a player or a vision network frees
// and takes again on every frame is faulted back in, page by page, each time: for the vision engines that cost
// more than their network did. keep() raises both thresholds once, at the start of the process, so such buffers
// stay in the process and are reused; the memory held that way is bounded by the largest working set.
namespace LargeBuffers {
// Blocks up to kMapThresholdBytes come from the heap; up to kTrimThresholdBytes of free heap top is kept.
inline constexpr int kMapThresholdBytes = 32 * 1024 * 1024;
inline constexpr int kTrimThresholdBytes = 256 * 1024 * 1024;

// Call before the threads that allocate frames start. False when the allocator refused a setting.
bool keep();
}
