/* Where the RTSP test peer stamps each picture: a row of kStampBits black or white blocks across the top of the
 * picture, most significant bit first. The first 32 bits count the pictures the source made; the last 32 hold the
 * system's monotonic clock in milliseconds (its low 32 bits) at the moment the picture was made. Blocks are large
 * and aligned to the encoder's 16-pixel macroblocks so they survive compression. */
#pragma once

enum {
    kStampBits = 64,
    kStampCounterBits = 32,
    kStampRows = 32,
    kStampBlack = 16,
    kStampWhite = 235
};
