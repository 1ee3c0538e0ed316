#include "LargeBuffers.h"

#include <malloc.h>

bool LargeBuffers::keep()
{
    // 32 MiB is the largest mapping threshold glibc accepts on 64-bit; a 4K frame of 8-bit RGBA is just under it.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
    return mapped && trimmed;
}
