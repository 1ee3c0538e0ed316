/*
 * Produces an endless run of identical frames without any hardware. The constructor fixes the
 * single format and fills one pixel buffer; each readFrame() then describes that buffer again,
 * unless interrupt() has raised the flag that makes it return early. Opening and closing only
 * record a state, which reading does not check.
 */
#pragma once

#include "camera/usb/VideoCaptureSource.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <vector>

// A capture device that streams small grey YUYV frames as fast as they are read, at a 15 fps duration.
class StreamingSource : public VideoCaptureSource {
public:
    explicit StreamingSource(QString uniqueID = QStringLiteral("0x1400000-046d-0825"),
                             QString name = QStringLiteral("Desk Webcam"))
        : m_uniqueID(std::move(uniqueID))
        , m_name(std::move(name))
    {
        // The range has equal ends, so 15 fps is the one rate on offer.
        const FrameDuration d = frameDurationForRate(15);
        m_format = VideoStreamFormat{kPixelFormatYUYV, 32, 24, {frameRateRange(d, d)}};
        // YUYV takes two bytes a pixel, hence 32 * 24 * 2 = 1536 bytes, and a row of 32 * 2 = 64
        // in readFrame().
        m_bytes.assign(std::size_t(32 * 24 * 2), 128);
    }
    QString uniqueID() const override { return m_uniqueID; }
    QString modelID() const override { return QStringLiteral("Webcam"); }
    QString localizedName() const override { return m_name; }
    bool open(int*) override { return m_open = true; }
    bool isOpen() const override { return m_open; }
    void close() override { m_open = false; }
    std::vector<VideoStreamFormat> formats() const override { return {m_format}; }
    std::optional<VideoStreamFormat> activeFormat() const override { return m_format; }
    bool setActiveFormat(const VideoStreamFormat&, int*) override { return true; }
    std::optional<FrameDuration> activeFrameDuration() const override { return frameDurationForRate(15); }
    bool setActiveFrameDuration(const FrameDuration&) override { return true; }
    bool startStreaming(int*) override { return true; }
    ReadStatus readFrame(int, RawFrame* frame, int* dropped, int*) override
    {
        *dropped = 0;
        // Reads and clears the flag in one step: an interrupt raised before the read is not lost,
        // and it ends one read only.
        if (m_interrupted.exchange(false))
            return ReadStatus::Interrupted;
        // Keeps a reading loop from spinning; an interrupt that arrives during this sleep is seen
        // by the next read.
        QThread::msleep(5);
        *frame = RawFrame{kPixelFormatYUYV, 32, 24, 64, m_bytes.data(), m_bytes.size()};
        return ReadStatus::Frame;
    }
    void stopStreaming() override {}
    void interrupt() override { m_interrupted = true; }

private:
    QString m_uniqueID;
    QString m_name;
    VideoStreamFormat m_format;
    std::vector<uchar> m_bytes;
    bool m_open = false;
    std::atomic<bool> m_interrupted{false};
};
