#pragma once

#include "CaptureInput.h"
#include "FFmpegHandles.h"

#include <cstdint>
#include <memory>
#include <vector>

// The microphone of one recording, read on a thread of its own. Opening a sound device and each read from it may
// block for as long as the device gives nothing (a microphone that stalls, a suspended source); the recording
// takes what has arrived and never waits. Sound comes converted to the recording's rate, channels and sample
// format, in chunks stamped with the wall-clock moment of their first sample. Once closed, the thread leaves at
// its next chunk and frees the device; nobody joins it, and it touches nothing but its own.
class MicrophoneFeed {
public:
    enum class State { opening, open, failed };

    struct Chunk {
        int64_t wallUs = 0;
        FFmpegPtr<AVFrame> sound;
    };

    // Starts reading; the sound arrives as rate samples a second in layout and format.
    static std::shared_ptr<MicrophoneFeed> start(const CaptureInput& input, int rate, const AVChannelLayout& layout,
                                                 AVSampleFormat format);
    ~MicrophoneFeed();
    MicrophoneFeed(const MicrophoneFeed&) = delete;
    MicrophoneFeed& operator=(const MicrophoneFeed&) = delete;

    // Waits at most timeoutMs for the device to open or fail.
    State waitUntilOpened(int timeoutMs) const;
    // The chunks arrived since the last call, oldest first.
    std::vector<Chunk> take();
    // Waits at most timeoutMs for sound to arrive; false when none came (or the feed is closed or failed).
    bool waitForSound(int timeoutMs) const;
    void close();

private:
    struct Shared;
    explicit MicrophoneFeed(std::shared_ptr<Shared> shared);
    static void read(const std::shared_ptr<Shared>& shared, const CaptureInput& input);
    std::shared_ptr<Shared> m_shared;
};
