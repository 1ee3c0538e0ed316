#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <vector>

// A frame duration of value/timescale seconds. Durations read from a device are normalised to a value of
// 1,000,000, so the timescale is the frame rate times a million (30,000,030 stands for 30.00003 frames per second).
struct FrameDuration {
    qint64 value = 0;
    qint64 timescale = 0;

    double seconds() const { return timescale > 0 ? double(value) / double(timescale) : 0.0; }
    double frameRate() const { return value > 0 ? double(timescale) / double(value) : 0.0; }
    QString description() const;

    friend bool operator==(const FrameDuration&, const FrameDuration&) = default;
};

// The rates a format can run at: a single rate when the minimum and maximum durations are equal.
struct FrameRateRange {
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    FrameDuration minFrameDuration;  // the fastest rate
    FrameDuration maxFrameDuration;  // the slowest rate

    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
};

// One pixel format at one frame size, with the frame-rate ranges the device offers for it.
struct VideoStreamFormat {
    quint32 pixelFormat = 0;  // V4L2 four-character code
    int width = 0;
    int height = 0;
    std::vector<FrameRateRange> frameRateRanges;

    friend bool operator==(const VideoStreamFormat&, const VideoStreamFormat&) = default;
};

// One captured frame as the device delivered it; the bytes stay valid until the next read from the same source.
struct RawFrame {
    quint32 pixelFormat = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    const uchar* data = nullptr;
    std::size_t size = 0;
};

constexpr quint32 fourCC(char a, char b, char c, char d)
{
    return quint32(quint8(a)) | (quint32(quint8(b)) << 8) | (quint32(quint8(c)) << 16) | (quint32(quint8(d)) << 24);
}

constexpr quint32 kPixelFormatMJPEG = fourCC('M', 'J', 'P', 'G');
constexpr quint32 kPixelFormatYUYV = fourCC('Y', 'U', 'Y', 'V');

// A frame rate as the normalised duration the device layer uses.
FrameDuration frameDurationForRate(double framesPerSecond);
// A V4L2 time-per-frame fraction (seconds) as a normalised duration.
FrameDuration frameDurationFromInterval(quint32 numerator, quint32 denominator);
// A range from the fastest and slowest frame durations.
FrameRateRange frameRateRange(const FrameDuration& fastest, const FrameDuration& slowest);
