/*
 * Declares a capture source whose calls build on each other: open() comes first, then format and
 * frame rate, then startStreaming() and repeated readFrame() calls. One object owns the
 * descriptors, the mappings and the single buffer lent to the caller.
 */
#pragma once

#include "V4L2StreamOps.h"

#include "camera/usb/VideoCaptureSource.h"

#include <vector>

// A V4L2 capture node streaming through memory-mapped buffers. MJPEG and YUYV formats only: the two every UVC
// camera offers, and the two the frame converter handles.
class V4L2CaptureSource : public VideoCaptureSource {
public:
    V4L2CaptureSource(QString devicePath, QString modelID, QString uniqueID, QString localizedName,
                      V4L2StreamOps ops = V4L2StreamOps::system());
    ~V4L2CaptureSource() override;

    // A copy would close the same descriptors and unmap the same buffers a second time.
    V4L2CaptureSource(const V4L2CaptureSource&) = delete;
    V4L2CaptureSource& operator=(const V4L2CaptureSource&) = delete;

    QString devicePath() const { return m_devicePath; }
    QString uniqueID() const override { return m_uniqueID; }
    QString modelID() const override { return m_modelID; }
    QString localizedName() const override { return m_localizedName; }

    bool open(int* error) override;
    bool isOpen() const override { return m_fd >= 0; }
    void close() override;

    std::vector<VideoStreamFormat> formats() const override;
    std::optional<VideoStreamFormat> activeFormat() const override;
    bool setActiveFormat(const VideoStreamFormat& format, int* error) override;

    std::optional<FrameDuration> activeFrameDuration() const override;
    bool setActiveFrameDuration(const FrameDuration& duration) override;

    bool startStreaming(int* error) override;
    ReadStatus readFrame(int timeoutMs, RawFrame* frame, int* dropped, int* error) override;
    void stopStreaming() override;
    // Takes no lock, so it must not overlap close(), which resets the descriptor it writes to.
    void interrupt() override;

private:
    struct MappedBuffer {
        void* start = nullptr;
        std::size_t length = 0;
    };

    std::vector<FrameRateRange> frameRateRanges(quint32 pixelFormat, int width, int height) const;
    // Leaves errno as the table's call set it, for the caller to read.
    int xioctl(unsigned long request, void* arg) const { return m_ops.device.ioctl(m_fd, request, arg); }
    bool requeue(quint32 index);
    void releaseBuffers();

    V4L2StreamOps m_ops;
    QString m_devicePath;
    QString m_modelID;
    QString m_uniqueID;
    QString m_localizedName;
    int m_fd = -1;
    // The eventfd behind interrupt(); open exactly when m_fd is.
    int m_wakeFd = -1;
    // Indexed by the driver's buffer number.
    std::vector<MappedBuffer> m_buffers;
    bool m_streaming = false;
    // The buffer behind the last returned frame, -1 if none.
    int m_heldIndex = -1;
    // True while the driver has buffers to free, mapped or not.
    bool m_buffersRequested = false;
    RawFrame m_streamFormat;
};
