#pragma once

#include <QSize>
#include <QString>

#include <cstdint>

struct AVFrame;

// Where a recording's pictures come from: raw frames stamped on the wall clock, the clock the sound is stamped on.
// Used by one thread at a time.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    // Blocks for the next frame and its start in wall-clock microseconds; null at the end or on an error (error()
    // tells which). The frame stays the source's until the next call.
    virtual AVFrame* next(int64_t* timestampUs) = 0;
    // The picture's size as opened.
    virtual QSize size() const = 0;
    // The frame rate the source announces (0 when it does not).
    virtual double frameRate() const = 0;
    virtual QString error() const = 0;
};
