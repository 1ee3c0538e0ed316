/*
 * Runs one V4L2 camera node from open to close and hands out raw frames without copying them.
 * open() obtains the device descriptor and an eventfd, and the format and frame rate calls then
 * query or set the driver directly. startStreaming() maps the driver's buffers and queues them;
 * readFrame() waits on both descriptors, keeps one filled buffer for the caller and gives it back
 * on the next call. stopStreaming() and close() undo this in reverse order. Failures are reported
 * as positive errno values through the optional error pointer.
 */
#include "V4L2CaptureSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <numeric>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A request only: the driver may grant another number, and startStreaming() works with the granted
// one.
constexpr quint32 kBufferCount = 4;
constexpr quint32 kPixelFormatJPEG = fourCC('J', 'P', 'E', 'G');

// Always returns false, so a failing caller can store the code and return in one statement. A null
// error pointer just discards the code.
bool fail(int* error, int code)
{
    if (error)
        *error = code;
    return false;
}

// Some cameras name their motion-JPEG format 'JPEG'; the stream is the same.
quint32 normalisedPixelFormat(quint32 pixelFormat)
{
    return pixelFormat == kPixelFormatJPEG ? kPixelFormatMJPEG : pixelFormat;
}

// Accepts the alias as well, so raw driver values can be passed in unnormalised.
bool isConvertible(quint32 pixelFormat)
{
    pixelFormat = normalisedPixelFormat(pixelFormat);
    return pixelFormat == kPixelFormatMJPEG || pixelFormat == kPixelFormatYUYV;
}

}  // namespace

V4L2CaptureSource::V4L2CaptureSource(QString devicePath, QString modelID, QString uniqueID, QString localizedName,
                                     V4L2StreamOps ops)
    : m_ops(std::move(ops)),
      m_devicePath(std::move(devicePath)),
      m_modelID(std::move(modelID)),
      m_uniqueID(std::move(uniqueID)),
      m_localizedName(std::move(localizedName))
{
}

// Streaming is stopped and both descriptors are released here, so an owner may destroy an open
// source without calling close() first.
V4L2CaptureSource::~V4L2CaptureSource()
{
    close();
}

// Calling it on an open source succeeds without touching the device. The members are assigned only
// after every check has passed, so a failed open leaves isOpen() false and no descriptor behind.
bool V4L2CaptureSource::open(int* error)
{
    if (m_fd >= 0)
        return true;
    // Non-blocking, so a camera that stops sending can never hold the capture thread in a read.
    const int fd = m_ops.device.open(m_devicePath.toLocal8Bit(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(error, errno);

    v4l2_capability capability{};
    if (m_ops.device.ioctl(fd, VIDIOC_QUERYCAP, &capability) == -1) {
        // errno is copied first because closing the descriptor may overwrite it.
        const int code = errno;
        m_ops.device.close(fd);
        return fail(error, code);
    }
    // capabilities covers the whole device, device_caps just this node. A metadata node may
    // therefore list video capture in the former but not in the latter, so the node's own set wins
    // when the driver provides it.
    const quint32 caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                          : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
        m_ops.device.close(fd);
        return fail(error, ENOTSUP);
    }
    // Polled together with the camera so that interrupt() can end a wait early. Being
    // non-blocking, it cannot stall the read that clears it.
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        const int code = errno;
        m_ops.device.close(fd);
        return fail(error, code);
    }
    m_fd = fd;
    m_wakeFd = wakeFd;
    return true;
}

void V4L2CaptureSource::close()
{
    // Must come first: stopping the stream and freeing the driver's buffers both need m_fd.
    // Resetting the descriptors to -1 afterwards makes a second close() do nothing.
    stopStreaming();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
    if (m_fd >= 0)
        m_ops.device.close(m_fd);
    m_wakeFd = -1;
    m_fd = -1;
}

// Takes the driver's own pixel format code, not the normalised one, since the driver looks its
// intervals up by that code. An interval that converts to no positive timescale is left out, so
// the list may be empty.
std::vector<FrameRateRange> V4L2CaptureSource::frameRateRanges(quint32 pixelFormat, int width, int height) const
{
    std::vector<FrameRateRange> ranges;
    v4l2_frmivalenum interval{};
    interval.pixel_format = pixelFormat;
    interval.width = quint32(width);
    interval.height = quint32(height);
    // The driver ends the list by failing the call for the first index past it.
    for (interval.index = 0; xioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0; ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            const FrameDuration duration =
                frameDurationFromInterval(interval.discrete.numerator, interval.discrete.denominator);
            if (duration.timescale > 0)
                ranges.push_back(frameRateRange(duration, duration));
            continue;
        }
        // Intervals are durations, so the minimum is the fastest rate: 1/30 s to 1/5 s means 30
        // down to 5 frames per second.
        const FrameDuration fastest =
            frameDurationFromInterval(interval.stepwise.min.numerator, interval.stepwise.min.denominator);
        const FrameDuration slowest =
            frameDurationFromInterval(interval.stepwise.max.numerator, interval.stepwise.max.denominator);
        if (fastest.timescale > 0 && slowest.timescale > 0)
            ranges.push_back(frameRateRange(fastest, slowest));
        // A stepwise or continuous answer describes the whole range in its first entry, so there
        // is nothing further to list.
        break;
    }
    return ranges;
}

// Walks three nested driver lists: pixel formats, their frame sizes and, through
// frameRateRanges(), the intervals of each size. A closed source gives an empty list.
std::vector<VideoStreamFormat> V4L2CaptureSource::formats() const
{
    std::vector<VideoStreamFormat> result;
    if (m_fd < 0)
        return result;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (description.index = 0; xioctl(VIDIOC_ENUM_FMT, &description) == 0; ++description.index) {
        if (!isConvertible(description.pixelformat))
            continue;
        v4l2_frmsizeenum size{};
        size.pixel_format = description.pixelformat;
        for (size.index = 0; xioctl(VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            // Only the largest size of a stepwise range is offered, and the loop then ends because
            // that one entry covers the range.
            const bool discrete = size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
            const int width = int(discrete ? size.discrete.width : size.stepwise.max_width);
            const int height = int(discrete ? size.discrete.height : size.stepwise.max_height);
            result.push_back(VideoStreamFormat{normalisedPixelFormat(description.pixelformat), width, height,
                                           frameRateRanges(description.pixelformat, width, height)});
            if (!discrete)
                break;
        }
    }
    return result;
}

std::optional<VideoStreamFormat> V4L2CaptureSource::activeFormat() const
{
    if (m_fd < 0)
        return std::nullopt;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_G_FMT, &format) == -1)
        return std::nullopt;
    const quint32 pixelFormat = normalisedPixelFormat(format.fmt.pix.pixelformat);
    const int width = int(format.fmt.pix.width);
    const int height = int(format.fmt.pix.height);
    // Prefers the listed entry so the result matches what formats() returns. A size missing from
    // that list, such as a smaller one within a stepwise range, is built from the driver's answer
    // instead.
    for (const VideoStreamFormat& known : formats()) {
        if (known.pixelFormat == pixelFormat && known.width == width && known.height == height)
            return known;
    }
    return VideoStreamFormat{pixelFormat, width, height, frameRateRanges(format.fmt.pix.pixelformat, width, height)};
}

// The driver may adjust the size or pixel format to what it supports instead of failing. True
// therefore means a convertible format is set, not that it equals the wanted one; activeFormat()
// tells what is in force.
bool V4L2CaptureSource::setActiveFormat(const VideoStreamFormat& wanted, int* error)
{
    if (m_fd < 0)
        return fail(error, EBADF);
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = wanted.pixelFormat;
    format.fmt.pix.width = quint32(wanted.width);
    format.fmt.pix.height = quint32(wanted.height);
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(VIDIOC_S_FMT, &format) == -1)
        return fail(error, errno);
    // Checks what the driver chose, not what was asked for. The driver's setting has already
    // changed when this fails.
    if (!isConvertible(format.fmt.pix.pixelformat))
        return fail(error, ENOTSUP);
    return true;
}

// Gives no value when the source is closed, the query fails or the driver reports an interval that
// converts to no positive timescale.
std::optional<FrameDuration> V4L2CaptureSource::activeFrameDuration() const
{
    if (m_fd < 0)
        return std::nullopt;
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_G_PARM, &parameters) == -1)
        return std::nullopt;
    const v4l2_fract& perFrame = parameters.parm.capture.timeperframe;
    const FrameDuration duration = frameDurationFromInterval(perFrame.numerator, perFrame.denominator);
    if (duration.timescale <= 0)
        return std::nullopt;
    return duration;
}

bool V4L2CaptureSource::setActiveFrameDuration(const FrameDuration& duration)
{
    if (m_fd < 0 || duration.value <= 0 || duration.timescale <= 0)
        return false;
    qint64 numerator = duration.value;
    qint64 denominator = duration.timescale;
    // Reducing first helps the pair fit the driver's 32-bit fields: 1000/30000 becomes 1/30, while
    // 1001/30000 stays as it is. Both values are positive here, so the divisor is at least 1.
    const qint64 divisor = std::gcd(numerator, denominator);
    numerator /= divisor;
    denominator /= divisor;
    if (numerator > UINT32_MAX || denominator > UINT32_MAX)
        return false;
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Reading the current parameters first keeps the other fields unchanged in the later set call,
    // and shows whether the driver accepts a frame interval at all.
    if (xioctl(VIDIOC_G_PARM, &parameters) == -1
        || !(parameters.parm.capture.capability & V4L2_CAP_TIMEPERFRAME))
        return false;
    parameters.parm.capture.timeperframe.numerator = quint32(numerator);
    parameters.parm.capture.timeperframe.denominator = quint32(denominator);
    return xioctl(VIDIOC_S_PARM, &parameters) == 0;
}

// Buffers are requested, mapped and queued before the stream is turned on, so the driver has
// somewhere to write the first frame. Each failure after the request releases what was set up,
// leaving the source open and ready for another try.
bool V4L2CaptureSource::startStreaming(int* error)
{
    if (m_fd < 0)
        return fail(error, EBADF);
    if (m_streaming)
        return true;
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_G_FMT, &format) == -1)
        return fail(error, errno);
    // Remembered once for the whole stream. readFrame() copies this template and fills in the data
    // pointer and size.
    m_streamFormat = RawFrame{normalisedPixelFormat(format.fmt.pix.pixelformat), int(format.fmt.pix.width),
                              int(format.fmt.pix.height), int(format.fmt.pix.bytesperline), nullptr, 0};

    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (xioctl(VIDIOC_REQBUFS, &request) == -1)
        return fail(error, errno);
    // Set before anything else can fail, so releaseBuffers() returns the driver's buffers even
    // when none has been mapped.
    m_buffersRequested = true;
    // The caller holds one buffer between reads, so at least one more is needed for the driver to
    // fill meanwhile.
    if (request.count < 2) {
        releaseBuffers();
        return fail(error, ENOMEM);
    }
    for (quint32 index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (xioctl(VIDIOC_QUERYBUF, &buffer) == -1) {
            const int code = errno;
            releaseBuffers();
            return fail(error, code);
        }
        void* start = m_ops.mmap(buffer.length, m_fd, long(buffer.m.offset));
        if (start == MAP_FAILED) {
            // Saved before the cleanup, whose own system calls may change errno.
            const int code = errno;
            releaseBuffers();
            return fail(error, code);
        }
        // Recorded before queueing so that a failed requeue() still gets this mapping undone. The
        // position in m_buffers equals the driver's buffer index, which readFrame() relies on.
        m_buffers.push_back(MappedBuffer{start, buffer.length});
        if (!requeue(index)) {
            const int code = errno;
            releaseBuffers();
            return fail(error, code);
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_STREAMON, &type) == -1) {
        const int code = errno;
        releaseBuffers();
        return fail(error, code);
    }
    m_streaming = true;
    return true;
}

// Hands the buffer to the driver, which may overwrite it from then on; nothing may read its memory
// until it is dequeued again.
bool V4L2CaptureSource::requeue(quint32 index)
{
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return xioctl(VIDIOC_QBUF, &buffer) == 0;
}

// On Frame, the data points into a mapped buffer and stays valid until the next readFrame(),
// stopStreaming() or close(). The frame pointer is written only in that case and must not be null.
// The dropped count is set on every path.
VideoCaptureSource::ReadStatus V4L2CaptureSource::readFrame(int timeoutMs, RawFrame* frame, int* dropped,
                                                            int* error)
{
    if (dropped)
        *dropped = 0;
    if (!m_streaming) {
        fail(error, EBADF);
        return ReadStatus::Failed;
    }
    // Returns the previous frame's buffer before waiting, so that frame becomes invalid even if
    // this call ends without a new one.
    if (m_heldIndex >= 0) {
        requeue(quint32(m_heldIndex));
        m_heldIndex = -1;
    }

    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int ready = m_ops.poll(fds, 2, timeoutMs);
    if (ready < 0) {
        // A signal cut the wait short; reporting it as a timeout lets the caller simply try again.
        if (errno == EINTR)
            return ReadStatus::Timeout;
        fail(error, errno);
        return ReadStatus::Failed;
    }
    // Looked at before the camera, so an interrupt wins over a ready frame, which stays in the
    // driver's queue for the next call.
    if (fds[1].revents & POLLIN) {
        quint64 count = 0;
        // Reading resets the eventfd counter, so several interrupts since the last read produce a
        // single Interrupted result.
        [[maybe_unused]] const auto ignored = ::read(m_wakeFd, &count, sizeof count);
        return ReadStatus::Interrupted;
    }
    if (ready == 0)
        return ReadStatus::Timeout;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        fail(error, ENODEV);
        return ReadStatus::Failed;
    }

    // Take every finished buffer and keep only the newest: a late frame is worth less than the next one.
    int newest = -1;
    quint32 bytesUsed = 0;
    // With buffers 0, 1 and 2 finished, 0 is taken, 1 replaces it, then 2 replaces 1. Buffers 0
    // and 1 go back to the driver, dropped becomes 2 and buffer 2 is returned.
    for (;;) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (xioctl(VIDIOC_DQBUF, &buffer) == -1) {
            // The descriptor is non-blocking, so this means no finished buffer is left and ends
            // the drain normally.
            if (errno == EAGAIN)
                break;
            const int code = errno;
            // The frame picked so far is given up, so its buffer goes back to the driver instead
            // of staying with neither side.
            if (newest >= 0)
                requeue(quint32(newest));
            fail(error, code);
            return ReadStatus::Failed;
        }
        if (buffer.index >= m_buffers.size())
            continue;
        // The driver marks damaged frames with the error flag. They and empty ones are counted as
        // dropped and their buffers reused at once.
        if ((buffer.flags & V4L2_BUF_FLAG_ERROR) || buffer.bytesused == 0) {
            requeue(buffer.index);
            if (dropped)
                ++*dropped;
            continue;
        }
        if (newest >= 0) {
            requeue(quint32(newest));
            if (dropped)
                ++*dropped;
        }
        newest = int(buffer.index);
        bytesUsed = buffer.bytesused;
    }
    // Every buffer taken was unusable, or none was finished. The dropped count tells the two
    // apart.
    if (newest < 0)
        return ReadStatus::Timeout;

    m_heldIndex = newest;
    *frame = m_streamFormat;
    frame->data = static_cast<const uchar*>(m_buffers[std::size_t(newest)].start);
    // Limits the reported size to the mapping, so a reader of the frame stays inside it.
    frame->size = std::min<std::size_t>(bytesUsed, m_buffers[std::size_t(newest)].length);
    return ReadStatus::Frame;
}

// May be called when no stream is running. Turning the stream off first makes the driver let go of
// all queued buffers, without which it would refuse to free them.
void V4L2CaptureSource::stopStreaming()
{
    if (m_fd < 0)
        return;
    if (m_streaming) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        xioctl(VIDIOC_STREAMOFF, &type);
        m_streaming = false;
    }
    releaseBuffers();
}

// Also serves as the cleanup of a partly finished startStreaming(), so it copes with any number of
// mappings, including none.
void V4L2CaptureSource::releaseBuffers()
{
    // The index belongs to the buffer set being freed and must not be requeued into a later one.
    m_heldIndex = -1;
    for (const MappedBuffer& buffer : m_buffers)
        m_ops.munmap(buffer.start, buffer.length);
    m_buffers.clear();
    if (m_buffersRequested && m_fd >= 0) {
        m_buffersRequested = false;
        v4l2_requestbuffers request{};
        // A count of zero asks the driver to free its buffers. The mappings are removed beforehand
        // because a driver may refuse while they exist.
        request.count = 0;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        xioctl(VIDIOC_REQBUFS, &request);
    }
}

// Adds to the eventfd counter, which wakes a readFrame() waiting in another thread. If none is
// waiting, the signal is kept and the next readFrame() on a running stream returns Interrupted.
void V4L2CaptureSource::interrupt()
{
    if (m_wakeFd < 0)
        return;
    const quint64 one = 1;
    [[maybe_unused]] const auto ignored = ::write(m_wakeFd, &one, sizeof one);
}
