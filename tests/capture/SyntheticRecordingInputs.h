#pragma once

#include "recording/RecordingInputs.h"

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
    // In place of the test pattern and the tone, a black screen that turns white for 200 ms every two seconds while
    // a 100 ms beep starts in the sound (FlashBeepRig::events finds both).
    bool flashBeep = false;

    std::optional<CaptureInput> screen() const override
    {
        if (screenRefuses)
            return CaptureInput{QStringLiteral("lavfi"), QStringLiteral("nosuchsource"), {}};
        QString graph = QStringLiteral("%1size=%2:rate=%3")
                            .arg(flashBeep ? QStringLiteral("color=c=black:") : QStringLiteral("testsrc2="))
                            .arg(videoSize)
                            .arg(frameRate);
        if (seconds > 0)
            graph += QStringLiteral(":duration=%1").arg(seconds);
        if (flashBeep)
            graph += QStringLiteral(",drawbox=color=white:t=fill:enable='lt(mod(t\\,2)\\,0.2)'");
        if (realTime)
            graph += QStringLiteral(",realtime");
        graph += stampedFromNow(QString());
        return CaptureInput{QStringLiteral("lavfi"), graph, {}, realTime};
    }
    QList<AudioInputDevice> audioDevices() const override { return devices; }
    CaptureInput microphone(const AudioInputDevice&) const override
    {
        // The beep's start is exact to the sample.
        QString graph = flashBeep ? QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*1000*t)*lt(mod(t\\,2)\\,0.1)'"
                                                   ":sample_rate=48000")
                                  : QStringLiteral("sine=frequency=440:sample_rate=48000");
        if (seconds > 0)
            graph += QStringLiteral(":duration=%1").arg(seconds);
        graph += QStringLiteral(",asetnsamples=n=960");
        if (dropEveryNthChunk > 0)
            graph += QStringLiteral(",aselect='not(eq(mod(n\\,%1)\\,0))'").arg(dropEveryNthChunk);
        if (realTime)
            graph += QStringLiteral(",arealtime") + stampedFromNow(QStringLiteral("a"));
        else
            graph += stampedFromOrigin(QStringLiteral("a"));
        return CaptureInput{QStringLiteral("lavfi"), graph, {}, realTime};
    }

private:
    // Each source is stamped on the wall clock as a device stamps its captures: a paced one from the moment it is
    // opened, which is when its pacing starts, so no stamp runs ahead of the clock and a slow reader does not move
    // them. (Placed on the wall clock at the first frame read instead, a loaded machine that reads it late would
    // stamp every later frame ahead of the clock, and a stop would find pictures from after it already in the file.)
    // Unpaced sources count from zero and run ahead of the clock; both are stamped from the moment the screen is
    // opened (each recording opens it before the microphone), which lines them up as devices are.
    mutable double m_originSeconds = 0;
    QString stampedFromNow(const QString& audio) const
    {
        m_originSeconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        return stampedFromOrigin(audio);
    }
    QString stampedFromOrigin(const QString& audio) const
    {
        return QStringLiteral(",%1settb=AVTB,%1setpts=PTS-STARTPTS+%2/TB").arg(audio).arg(m_originSeconds, 0, 'f', 3);
    }
};
