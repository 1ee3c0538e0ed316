#pragma once

#include "VideoStreamFormat.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One video capture device, used by one thread at a time. The player opens it and sets its format and frame rate off
// the main thread, since a camera can take seconds to answer; streaming calls (startStreaming, readFrame,
// stopStreaming) come from the one capture thread; interrupt() from any thread. Failing calls give an errno value so
// the player can tell the user what stands in the way (permissions, another program, a pulled cable).
class VideoCaptureSource {
public:
    enum class ReadStatus { Frame, Timeout, Interrupted, Failed };

    virtual ~VideoCaptureSource() = default;

    virtual QString uniqueID() const = 0;
    virtual QString modelID() const = 0;
    virtual QString localizedName() const = 0;

    virtual bool open(int* error) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Only formats the player can convert.
    virtual std::vector<VideoStreamFormat> formats() const = 0;
    virtual std::optional<VideoStreamFormat> activeFormat() const = 0;
    virtual bool setActiveFormat(const VideoStreamFormat& format, int* error) = 0;

    // The device runs at one duration; false when it refuses the change (busy, streaming, unplugged).
    virtual std::optional<FrameDuration> activeFrameDuration() const = 0;
    virtual bool setActiveFrameDuration(const FrameDuration& duration) = 0;

    virtual bool startStreaming(int* error) = 0;
    // Waits up to timeoutMs for a frame and hands over the newest one; older queued frames are discarded and
    // counted in *dropped. The frame's bytes stay valid until the next readFrame or stopStreaming.
    virtual ReadStatus readFrame(int timeoutMs, RawFrame* frame, int* dropped, int* error) = 0;
    virtual void stopStreaming() = 0;
    // Wakes a waiting readFrame, which then returns Interrupted.
    virtual void interrupt() = 0;

    // A source for the device node at devicePath; V4L2 unless a test installed another factory.
    using Factory = std::function<std::shared_ptr<VideoCaptureSource>(
        const QString& devicePath, const QString& modelID, const QString& uniqueID, const QString& localizedName)>;
    static std::shared_ptr<VideoCaptureSource> create(const QString& devicePath, const QString& modelID,
                                                      const QString& uniqueID, const QString& localizedName);
    // An empty factory returns to V4L2.
    static void setFactory(Factory factory);
};
