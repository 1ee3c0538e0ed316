/*
 * Drives V4L2CaptureSource against a camera driver held in memory, then tries the whole player on
 * a real camera if one is attached. FakeDriver supplies the system calls the source makes, and its
 * public fields are both the test's controls and its evidence. A buffer index travels in a circle:
 * VIDIOC_QBUF puts it in queued, complete() fills the buffer and moves the index to done, and
 * VIDIOC_DQBUF hands it to the source, which must queue it again. The order is open, choose a
 * format and interval, start streaming, read, stop, because the driver refuses format and interval
 * changes while it streams.
 */
#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceBufferDelegate.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/linux/V4L2CaptureSource.h"

#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <linux/videodev2.h>
#include <map>
#include <sys/mman.h>
#include <thread>

namespace {

// The descriptor that the replaced open returns; ioctl checks that it gets the same one back.
constexpr int kFd = 77;
constexpr quint32 kH264 = V4L2_PIX_FMT_H264;

// Seconds per frame as a fraction, so {1, 30} means 30 frames a second.
struct Interval {
    quint32 numerator;
    quint32 denominator;
};

// A UVC camera as the driver presents it: formats, a frame interval, and a queue of mapped buffers that the test
// fills.
class FakeDriver {
public:
    struct Mode {
        quint32 pixelFormat;
        quint32 width;
        quint32 height;
        std::vector<Interval> intervals;
    };

    // Formats and sizes are enumerated in this order, and the tests pick results by index, so
    // moving or inserting a mode changes what they look at.
    std::vector<Mode> modes = {
        {V4L2_PIX_FMT_YUYV, 640, 480, {{1, 30}, {1, 15}}},
        {V4L2_PIX_FMT_YUYV, 1920, 1080, {{1, 5}}},
        {V4L2_PIX_FMT_MJPEG, 1920, 1080, {{333333, 10000000}, {1, 15}}},
        {kH264, 1920, 1080, {{1, 30}}},
    };
    // The row length of 1280 is 640 pixels at two bytes each.
    v4l2_pix_format format{640, 480, V4L2_PIX_FMT_YUYV, V4L2_FIELD_NONE, 1280, 640 * 480 * 2, 0, 0, 0, 0, 0, 0};
    v4l2_fract timePerFrame{1, 30};
    // A request listed here fails before it changes any state, and goes on failing until its entry
    // is removed.
    std::map<unsigned long, int> failures;  // request -> errno
    int openError = 0;
    bool streaming = false;
    bool deviceGone = false;
    // The source's mappings point straight into these vectors, so they must not be resized or
    // freed while it still uses them.
    std::vector<std::vector<uchar>> memory;
    // Buffers the driver may fill, oldest first.
    std::deque<quint32> queued;
    std::deque<std::pair<quint32, quint32>> done;  // index, flags
    int unmapped = 0;
    // Counts VIDIOC_REQBUFS calls with a count of 0, which release the buffers.
    int freedBuffers = 0;

    // The driver fills the oldest queued buffers; each frame's first byte tells it apart.
    void complete(int frames, quint32 flags = 0)
    {
        // Running out of queued buffers ends the loop early, so fewer frames than asked for may be
        // completed.
        for (int i = 0; i < frames && !queued.empty(); ++i) {
            const quint32 index = queued.front();
            queued.pop_front();
            memory[index][0] = uchar(nextFrame++);
            done.emplace_back(index, flags);
        }
    }
    // Starts at 1 so that the first frame differs from a buffer that was never filled, which holds
    // 0.
    int nextFrame = 1;

    // Keeps to the system call's convention: 0 on success, or -1 with the reason in errno.
    int ioctl(unsigned long request, void* arg)
    {
        if (auto it = failures.find(request); it != failures.end()) {
            errno = it->second;
            return -1;
        }
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(arg);
            cap->capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* d = static_cast<v4l2_fmtdesc*>(arg);
            // YUYV appears in two modes but is reported once, giving YUYV, Motion JPEG and H.264
            // at indexes 0 to 2. Index 3 gets EINVAL, which is how V4L2 marks the end of a list.
            std::vector<quint32> formats;
            for (const Mode& m : modes)
                if (std::find(formats.begin(), formats.end(), m.pixelFormat) == formats.end())
                    formats.push_back(m.pixelFormat);
            return d->index < formats.size() ? (d->pixelformat = formats[d->index], 0) : (errno = EINVAL, -1);
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* s = static_cast<v4l2_frmsizeenum*>(arg);
            quint32 n = 0;
            for (const Mode& m : modes) {
                // n counts only modes of the requested format, as the increment is reached only
                // when the first test holds. Index 1 for YUYV is therefore 1920 x 1080.
                if (m.pixelFormat == s->pixel_format && n++ == s->index) {
                    s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                    s->discrete = {m.width, m.height};
                    return 0;
                }
            }
            errno = EINVAL;
            return -1;
        }
        case VIDIOC_ENUM_FRAMEINTERVALS: {
            auto* f = static_cast<v4l2_frmivalenum*>(arg);
            for (const Mode& m : modes) {
                // An index past the last interval matches no mode and falls through to EINVAL.
                if (m.pixelFormat == f->pixel_format && m.width == f->width && m.height == f->height
                    && f->index < m.intervals.size()) {
                    f->type = V4L2_FRMIVAL_TYPE_DISCRETE;
                    f->discrete = {m.intervals[f->index].numerator, m.intervals[f->index].denominator};
                    return 0;
                }
            }
            errno = EINVAL;
            return -1;
        }
        case VIDIOC_G_FMT:
            static_cast<v4l2_format*>(arg)->fmt.pix = format;
            return 0;
        case VIDIOC_S_FMT: {
            if (streaming) {
                errno = EBUSY;
                return -1;
            }
            auto& pix = static_cast<v4l2_format*>(arg)->fmt.pix;
            format.pixelformat = pix.pixelformat;
            format.width = pix.width;
            format.height = pix.height;
            // Compressed formats have no fixed row length and report 0.
            format.bytesperline = pix.pixelformat == V4L2_PIX_FMT_YUYV ? pix.width * 2 : 0;
            // V4L2 returns the format really in force through the same structure, so the caller
            // can read the row length from it.
            pix = format;
            return 0;
        }
        case VIDIOC_G_PARM: {
            auto* p = static_cast<v4l2_streamparm*>(arg);
            // Tells the caller that the frame interval can be set.
            p->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
            p->parm.capture.timeperframe = timePerFrame;
            return 0;
        }
        case VIDIOC_S_PARM:
            if (streaming) {
                errno = EBUSY;
                return -1;
            }
            // Stored as given, without rounding to a listed interval, so a test can see the exact
            // fraction the source sent.
            timePerFrame = static_cast<v4l2_streamparm*>(arg)->parm.capture.timeperframe;
            return 0;
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            // A count of 0 releases the buffers, and the indexes in both queues go with them
            // because they would no longer refer to anything.
            if (r->count == 0) {
                ++freedBuffers;
                memory.clear();
                queued.clear();
                done.clear();
                return 0;
            }
            memory.assign(r->count, std::vector<uchar>(4096, 0));
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            b->length = quint32(memory[b->index].size());
            // Not a real file position: mmap below divides by 4096 to get the index back, so the
            // two must use the same number.
            b->m.offset = b->index * 4096;
            return 0;
        }
        case VIDIOC_QBUF:
            queued.push_back(static_cast<v4l2_buffer*>(arg)->index);
            return 0;
        case VIDIOC_DQBUF: {
            // Checked before done, so frames already filled are lost once the camera is gone.
            if (deviceGone) {
                errno = ENODEV;
                return -1;
            }
            if (done.empty()) {
                // The non-blocking answer when no filled buffer waits.
                errno = EAGAIN;
                return -1;
            }
            auto* b = static_cast<v4l2_buffer*>(arg);
            b->index = done.front().first;
            b->flags = done.front().second;
            // Smaller than the 4096 bytes of the buffer, so a test can tell the frame's length
            // from the mapping's.
            b->bytesused = 1000;
            done.pop_front();
            return 0;
        }
        case VIDIOC_STREAMON:
            streaming = true;
            return 0;
        case VIDIOC_STREAMOFF:
            streaming = false;
            return 0;
        }
        errno = ENOTTY;
        return -1;
    }

    // The functions capture this, so the driver must outlive any source that holds them.
    V4L2StreamOps ops()
    {
        V4L2StreamOps ops;
        ops.device.open = [this](const QByteArray&, int) { return openError ? (errno = openError, -1) : kFd; };
        ops.device.close = [](int) { return 0; };
        ops.device.ioctl = [this](int fd, unsigned long request, void* arg) {
            EXPECT_EQ(fd, kFd);
            return ioctl(request, arg);
        };
        ops.mmap = [this](std::size_t length, int, long offset) -> void* {
            const std::size_t index = std::size_t(offset / 4096);
            // An unknown buffer or a length other than the one VIDIOC_QUERYBUF reported fails, as
            // a wrong mapping would.
            if (index >= memory.size() || length != memory[index].size())
                return MAP_FAILED;
            return memory[index].data();
        };
        ops.munmap = [this](void*, std::size_t) { return ++unmapped, 0; };
        // The node is readable while a filled buffer waits; the wake descriptor is a real one.
        ops.poll = [this](pollfd* fds, nfds_t, int timeoutMs) {
            // done is looked at once, before the wait, so frames have to be completed before the
            // read begins. If the node is ready or gone, the wake descriptor is polled with a
            // timeout of 0 and the call returns at once; otherwise it waits for a wake or the
            // timeout. The result counts both descriptors, as poll does.
            fds[0].revents = deviceGone ? POLLERR : (done.empty() ? 0 : POLLIN);
            const int woken = ::poll(&fds[1], 1, fds[0].revents ? 0 : timeoutMs);
            return woken < 0 ? woken : woken + (fds[0].revents ? 1 : 0);
        };
        return ops;
    }
};

class V4L2Capture : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT returns without a value and can't be used in a function that
    // returns a reference.
    V4L2CaptureSource& opened()
    {
        int error = 0;
        EXPECT_TRUE(source.open(&error)) << error;
        return source;
    }
    // With the default timeout of 0 the read doesn't wait, and its error code is dropped.
    VideoCaptureSource::ReadStatus read(RawFrame* frame, int* dropped, int timeoutMs = 0)
    {
        int error = 0;
        return source.readFrame(timeoutMs, frame, dropped, &error);
    }

    // Declared before source so that it is built first and destroyed last; the source's functions
    // point back to it.
    FakeDriver driver;
    V4L2CaptureSource source{QStringLiteral("/dev/video0"), QStringLiteral("UVC Camera VendorID_3466 ProductID_4100"),
                             QStringLiteral("0x01100000d8a1004"), QStringLiteral("QorxView DC-Test"), driver.ops()};
};

TEST_F(V4L2Capture, ListsTheConvertibleFormatsWithTheirRatesAsRanges)
{
    const std::vector<VideoStreamFormat> formats = opened().formats();
    ASSERT_EQ(formats.size(), 3u);  // H.264 is left out
    EXPECT_EQ(formats[0].pixelFormat, kPixelFormatYUYV);
    EXPECT_EQ(formats[2].pixelFormat, kPixelFormatMJPEG);
    EXPECT_EQ(formats[2].width, 1920);
    ASSERT_EQ(formats[2].frameRateRanges.size(), 2u);
    const FrameRateRange& fastest = formats[2].frameRateRanges[0];
    // 10000000 / 333333 is about 30.00003 frames a second, written as 1000000 over 30000030. A
    // discrete interval gives a range whose two ends are equal.
    EXPECT_EQ(fastest.minFrameDuration, (FrameDuration{1000000, 30000030}));
    EXPECT_EQ(fastest.minFrameDuration, fastest.maxFrameDuration);
    EXPECT_NEAR(fastest.minFrameRate, 30.00003, 1e-9);
    EXPECT_EQ(formats[2].frameRateRanges[1].maxFrameDuration, (FrameDuration{1000000, 15000000}));

    const auto active = source.activeFormat();
    ASSERT_TRUE(active);
    EXPECT_EQ(*active, formats[0]);
}

TEST_F(V4L2Capture, SetsTheFormatAndTheFrameIntervalAsAReducedFraction)
{
    int error = 0;
    ASSERT_TRUE(opened().setActiveFormat(VideoStreamFormat{kPixelFormatMJPEG, 1920, 1080, {}}, &error));
    EXPECT_EQ(driver.format.pixelformat, quint32(V4L2_PIX_FMT_MJPEG));
    ASSERT_TRUE(source.setActiveFrameDuration(FrameDuration{1000000, 15000015}));
    // Both parts of 1000000 / 15000015 are divided by 5, their greatest common divisor. Reading
    // the interval back brings it to the numerator of 1000000 again.
    EXPECT_EQ(driver.timePerFrame.numerator, 200000u);
    EXPECT_EQ(driver.timePerFrame.denominator, 3000003u);
    EXPECT_EQ(source.activeFrameDuration(), (FrameDuration{1000000, 15000015}));
}

TEST_F(V4L2Capture, HandsOutTheNewestFrameAndRequeuesTheOlderOnes)
{
    int error = 0;
    ASSERT_TRUE(opened().startStreaming(&error));
    EXPECT_TRUE(driver.streaming);
    EXPECT_EQ(driver.queued.size(), 4u);

    RawFrame frame;
    int dropped = 0;
    EXPECT_EQ(read(&frame, &dropped), VideoCaptureSource::ReadStatus::Timeout);

    // Frames 1, 2 and 3 are filled and one buffer stays queued. The read keeps frame 3 and queues
    // the other two again, which makes three queued and two dropped.
    driver.complete(3);
    ASSERT_EQ(read(&frame, &dropped), VideoCaptureSource::ReadStatus::Frame);
    EXPECT_EQ(frame.data[0], 3);  // the third and newest
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.bytesPerLine, 1280);
    EXPECT_EQ(frame.size, 1000u);
    EXPECT_EQ(driver.queued.size(), 3u);  // the newest stays with the reader until the next read

    driver.complete(1, V4L2_BUF_FLAG_ERROR);  // a damaged frame is given back, not shown
    EXPECT_EQ(read(&frame, &dropped), VideoCaptureSource::ReadStatus::Timeout);
    EXPECT_EQ(dropped, 1);
    // This read gave back both the buffer held since the last one and the damaged one, so all four
    // are with the driver again.
    EXPECT_EQ(driver.queued.size(), 4u);

    source.stopStreaming();
    EXPECT_FALSE(driver.streaming);
    EXPECT_EQ(driver.unmapped, 4);
    EXPECT_EQ(driver.freedBuffers, 1);
}

TEST_F(V4L2Capture, ABusyCameraFailsToStreamAndGivesItsBuffersBack)
{
    // Starting fails at the last step, after the buffers are mapped, so the source has to undo the
    // mappings and release the buffers itself.
    driver.failures[VIDIOC_STREAMON] = EBUSY;
    int error = 0;
    EXPECT_FALSE(opened().startStreaming(&error));
    EXPECT_EQ(error, EBUSY);
    EXPECT_EQ(driver.unmapped, 4);
    EXPECT_EQ(driver.freedBuffers, 1);
}

TEST_F(V4L2Capture, ReportsOpenErrorsAndAnUnpluggedCamera)
{
    driver.openError = EACCES;
    int error = 0;
    EXPECT_FALSE(source.open(&error));
    EXPECT_EQ(error, EACCES);

    driver.openError = 0;
    // A failed open leaves the source fit to be opened again.
    ASSERT_TRUE(source.open(&error));
    ASSERT_TRUE(source.startStreaming(&error));
    driver.deviceGone = true;
    RawFrame frame;
    int dropped = 0;
    // The lost device makes poll return at once, so the 1000 ms are not waited out. ENODEV is what
    // VIDIOC_DQBUF reports.
    EXPECT_EQ(source.readFrame(1000, &frame, &dropped, &error), VideoCaptureSource::ReadStatus::Failed);
    EXPECT_EQ(error, ENODEV);
}

TEST_F(V4L2Capture, AnInterruptWakesAWaitingRead)
{
    int error = 0;
    ASSERT_TRUE(opened().startStreaming(&error));
    std::thread waker([this] {
        // Gives the main thread time to enter the wait before the interrupt comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.interrupt();
    });
    const auto start = std::chrono::steady_clock::now();
    RawFrame frame;
    int dropped = 0;
    EXPECT_EQ(read(&frame, &dropped, 10000), VideoCaptureSource::ReadStatus::Interrupted);
    // Well under the 10 second timeout, so the return was caused by the interrupt. These checks
    // are EXPECT so that join is still reached; destroying a thread that is still joinable ends
    // the program.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    waker.join();
}

// On a machine with a camera attached: the first capture node streams frames, or says clearly why it cannot.
TEST(V4L2Smoke, TheFirstAttachedCameraShowsFramesOrAClearError)
{
    const QList<CaptureDevice> devices = CaptureDeviceSource::shared().videoDevices();
    if (devices.isEmpty())
        GTEST_SKIP() << "no capture device attached";
    const CaptureDevice& device = devices.first();
    struct Counter : USBDeviceBufferDelegate {
        void didReceiveUSBBuffer(const QImage& image) override
        {
            if (!image.isNull())
                ++frames;
        }
        // Atomic so that frames may be counted on another thread than the one that waits. The
        // counter is declared before the player and so outlives it.
        std::atomic<int> frames{0};
    } counter;
    USBDevicePlayer player(
        VideoCaptureSource::create(device.devicePath, device.modelID, device.uniqueID, device.localizedName));
    // Connected before play so that an early failure isn't missed.
    QSignalSpy failed(&player, &USBDevicePlayer::captureFailed);
    player.setBufferDelegate(&counter);
    player.setCaptureSession();
    player.play();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return counter.frames > 0 || failed.count() > 0; }, 10000));
    // A camera that can't be used, for example because it is busy, skips the test with the
    // reported message instead of failing it.
    if (failed.count() > 0)
        GTEST_SKIP() << failed.first().first().toString().toStdString();
    player.stop();
    player.setBufferDelegate(nullptr);
}

}  // namespace
