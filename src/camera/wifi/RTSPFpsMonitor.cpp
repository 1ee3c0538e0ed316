/*
 * Turns each second's counts into two flags, using one counter for seconds without a rendered
 * picture and one for decoding speed. The second counter serves both directions of the 4K30
 * switch, so it is cleared at every change of mode. Leaving the mode is final until reset().
 */
#include "RTSPFpsMonitor.h"

#include "core/Singleton.h"

namespace {
constexpr int kWideStreamWidth = 1920;
}

void RTSPFpsMonitor::reset(int outputWidth)
{
    m_isEncode4K30.store(false);
    m_isNeedToReconnect.store(false);
    m_canChange4kFps = outputWidth > kWideStreamWidth;
    m_cheakDecodeTimerCount = 0;
    m_cheakRenderCount = 0;
}

void RTSPFpsMonitor::leave4K30()
{
    m_cheakDecodeTimerCount = 0;
    m_isEncode4K30.store(false);
    // Once the decoder could not keep up, switching back would only make the picture stutter again.
    m_canChange4kFps = false;
}

void RTSPFpsMonitor::calculate(int decodeCount, int renderCount, quint64 totalDecodeTime, int outputWidth)
{
    if (renderCount == 0) {
        // The value before the increment is tested, so 4K30 ends on the fourth empty second in a
        // row and the reconnect flag is set on the tenth.
        const int c = m_cheakRenderCount++;
        if (c >= 3 && m_isEncode4K30.load()) {
            VLOG_DEBUG(QStringLiteral("RTSP renderCount = 0, set isEncode4K30 as false"));
            leave4K30();
        }
        if (c + 1 >= 10) {
            VLOG_DEBUG(QStringLiteral("RTSP renderCount = 0, set isNeedToReconnect as true"));
            m_isNeedToReconnect.store(true);
        }
        return;
    }

    m_cheakRenderCount = 0;
    if (outputWidth <= kWideStreamWidth || decodeCount <= 0 || !m_canChange4kFps)
        return;

    const int d = decodeCount;
    // Average milliseconds per picture, rounded down: 610 ms over 25 pictures gives 24. The test
    // above keeps the divisor from being zero.
    const int a = static_cast<int>(static_cast<quint32>(totalDecodeTime) / static_cast<quint32>(d));
    if (m_isEncode4K30.load()) {
        if (d >= 25 && a < 28) {
            m_cheakDecodeTimerCount = 0;
            return;
        }
        int c = m_cheakDecodeTimerCount;
        // A very slow second counts six instead of one. Three in a row test 5, 11 and 17 and end
        // the mode, while milder ones take sixteen.
        if (a >= 33)
            c += 5;
        m_cheakDecodeTimerCount = c + 1;
        if (c >= 15) {
            VLOG_DEBUG(QStringLiteral("RTSP set isEncode4K30 as false"));
            leave4K30();
        }
        return;
    }

    if (d < 14 || a > 22) {
        m_cheakDecodeTimerCount = 0;
        return;
    }
    const int c = m_cheakDecodeTimerCount;
    m_cheakDecodeTimerCount = c + 1;
    // Sixteen good seconds in a row are needed, since any weaker one clears the counter. Entry
    // asks for at most 22 ms and staying for under 28, which keeps the mode from flickering.
    if (c >= 15) {
        VLOG_DEBUG(QStringLiteral("RTSP set isEncode4K30 as true"));
        m_cheakDecodeTimerCount = 0;
        m_isEncode4K30.store(true);
    }
}
