#pragma once

#include <QtGlobal>

#include <atomic>

// The player's once-a-second verdict: whether a stream wider than 1920 pixels may decode every picture (4K30
// mode) or must drop its non-reference pictures, and whether so long has passed without a rendered picture that
// the owner should reconnect.
class RTSPFpsMonitor {
public:
    // A new playback: counters cleared, 4K30 mode off and open to change only for streams wider than 1920.
    void reset(int outputWidth);

    // Weighs one second of the decoder's and the renderer's work.
    void calculate(int decodeCount, int renderCount, quint64 totalDecodeTime, int outputWidth);

    bool isEncode4K30() const { return m_isEncode4K30.load(); }
    bool isNeedToReconnect() const { return m_isNeedToReconnect.load(); }
    void clearReconnect() { m_isNeedToReconnect.store(false); }
    bool canChange4kFps() const { return m_canChange4kFps; }

private:
    void leave4K30();

    // Read by the decode thread for every packet, hence atomic; the rest lives on the main thread.
    std::atomic<bool> m_isEncode4K30{false};
    std::atomic<bool> m_isNeedToReconnect{false};
    bool m_canChange4kFps = false;
    int m_cheakDecodeTimerCount = 0;
    int m_cheakRenderCount = 0;
};
