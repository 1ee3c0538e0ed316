#pragma once

#include "CaptureInput.h"
#include "FFmpegHandles.h"
#include "ScreenSource.h"

#include <QString>

#include <cstdint>
#include <memory>

// Reads one capture input (a display grab, a sound source or a synthetic graph) and decodes it into raw frames
// stamped on the wall clock. Device grabs stamp their packets with the wall clock already; an input that counts
// from zero is moved onto the wall clock by its earliest arrival, so picture and sound of one recording share a
// clock and no frame is stamped later than it arrived.
// Used by one thread at a time.
class CaptureInputReader : public ScreenSource {
public:
    enum class Media { video, audio };

    CaptureInputReader();
    ~CaptureInputReader() override;
    CaptureInputReader(const CaptureInputReader&) = delete;
    CaptureInputReader& operator=(const CaptureInputReader&) = delete;

    // Opens the input and its decoder; false with a reason when the input has no stream of that kind or refuses.
    bool open(const CaptureInput& input, Media media, QString* error);
    // Blocks for the next decoded frame and its start in wall-clock microseconds; null at the input's end or on a
    // read error (error() tells which). The frame stays the reader's until the next call.
    AVFrame* next(int64_t* timestampUs) override;
    const AVCodecContext* decoder() const { return m_decoder.get(); }
    // The frame rate the input announces (0 when it does not).
    double frameRate() const override;
    QSize size() const override;
    QString error() const override { return m_error; }

private:
    std::unique_ptr<AVFormatContext, InputCloser> m_format;
    FFmpegPtr<AVCodecContext> m_decoder;
    FFmpegPtr<AVFrame> m_frame;
    FFmpegPtr<AVPacket> m_packet;
    int m_stream = -1;
    bool m_clockKnown = false;
    int64_t m_clockOffsetUs = 0;
    bool m_draining = false;
    QString m_error;
};
