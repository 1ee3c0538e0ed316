#pragma once

#include <QImage>
#include <QtGlobal>

#include <optional>

// Reads back what the RTSP test peer stamped into a picture (its --stamp option): the picture's number and the
// monotonic clock, in milliseconds, when it was made.
struct FrameStamp {
    quint32 counter = 0;
    quint32 clockMs = 0;

    // Nothing when the stamp row is missing or unreadable (a block neither clearly dark nor clearly light).
    static std::optional<FrameStamp> read(const QImage& picture);
    // The monotonic clock now, in the stamp's unit and width.
    static quint32 nowMs();
    // Milliseconds from the stamp to now; the 32-bit clock wraps, the difference does not.
    qint32 ageMs() const { return static_cast<qint32>(nowMs() - clockMs); }
};
