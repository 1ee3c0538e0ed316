#pragma once

#include "capture/RecordingInputs.h"

#include <QDateTime>

// FFmpeg's synthetic sources in place of the display and the microphone, paced to real time like the devices
// (or as fast as they can be made, for long recordings), with optional limits on how long each runs.
class SyntheticRecordingInputs : public RecordingInputs {
public:
    QString videoSize = QStringLiteral("640x360");
    int frameRate = 30;
    bool realTime = true;
    // Seconds each source runs before it ends; 0 runs until the recording stops.
    double seconds = 0;
    // Drops one sound chunk in this many (0: none), as a microphone that loses buffers.
    int dropEveryNthChunk = 0;
    QList<AudioInputDevice> devices{{QStringLiteral("sine"), QStringLiteral("Test tone")}};
    // The screen grab refuses to open, as a display that may not be captured.
    bool screenRefuses = false;

    std::optional<CaptureInput> screen() const override
    {
        if (screenRefuses)
            return CaptureInput{QStringLiteral("lavfi"), QStringLiteral("nosuchsource"), {}};
        QString graph = QStringLiteral("testsrc2=size=%1:rate=%2").arg(videoSize).arg(frameRate);
        if (seconds > 0)
            graph += QStringLiteral(":duration=%1").arg(seconds);
        if (realTime)
            graph += QStringLiteral(",realtime");
        else
            graph += stampedFromNow(QStringLiteral("setpts"));
        return CaptureInput{QStringLiteral("lavfi"), graph, {}};
    }
    QList<AudioInputDevice> audioDevices() const override { return devices; }
    CaptureInput microphone(const AudioInputDevice&) const override
    {
        QString graph = QStringLiteral("sine=frequency=440:sample_rate=48000");
        if (seconds > 0)
            graph += QStringLiteral(":duration=%1").arg(seconds);
        graph += QStringLiteral(",asetnsamples=n=960");
        if (dropEveryNthChunk > 0)
            graph += QStringLiteral(",aselect='not(eq(mod(n\\,%1)\\,0))'").arg(dropEveryNthChunk);
        if (realTime)
            graph += QStringLiteral(",arealtime");
        else
            graph += stampedFromOrigin(QStringLiteral("asetpts"));
        return CaptureInput{QStringLiteral("lavfi"), graph, {}};
    }

private:
    // Unpaced sources count from zero and run ahead of the clock; the reader would place each on the wall clock
    // at its first arrival, which a loaded machine makes differ between picture and sound. Stamping both from the
    // moment the screen is opened (each recording opens it before the microphone) lines them up as devices are.
    mutable double m_originSeconds = 0;
    QString stampedFromNow(const QString& filter) const
    {
        m_originSeconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        return stampedFromOrigin(filter);
    }
    QString stampedFromOrigin(const QString& filter) const
    {
        return QStringLiteral(",%1=PTS-STARTPTS+%2/TB").arg(filter).arg(m_originSeconds, 0, 'f', 3);
    }
};
