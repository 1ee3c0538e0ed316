/*
 * Decodes pictures and single movie frames on a worker pool and delivers them on the main thread.
 * loadImage and loadPicture share readOffMain and differ in the size limit and in a finishing step
 * run on the worker. loadVideoFrame wraps the synchronous videoFrame, which opens the file with
 * FFmpeg, seeks, decodes up to the wanted time and converts the frame to RGB. The deleters at the
 * top tie FFmpeg objects to unique_ptr, so an early return frees what was opened so far.
 */
#include "SplitThumbnails.h"

#include "core/MainThread.h"
#include "core/PictureFormat.h"
#include "core/Singleton.h"
#include "core/WorkerQueue.h"

#include <QImageReader>
#include <QPointer>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <QTransform>

#include <cmath>

#include <memory>

namespace SplitThumbnails {
namespace {

struct FormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

QThreadPool& loadingQueue()
{
    // At least two workers, so one slow file does not hold up the rest: 8 hardware threads give 4
    // workers, 5 or fewer give 2.
    static QThreadPool* pool =
        newWorkerQueue(QStringLiteral("LoadingQueue"), std::max(2, QThread::idealThreadCount() / 2));
    return *pool;
}

// Only shrinks: 1920x1080 with maxSide 320 becomes 320x180, while a smaller image, or a maxSide of
// 0 or less, comes back unchanged.
QImage fit(const QImage& image, int maxSide)
{
    if (image.isNull() || maxSide <= 0 || (image.width() <= maxSide && image.height() <= maxSide))
        return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

namespace {
// Reads an image file on a LoadingQueue worker, finishes it there and hands it to done on the main thread.
void readOffMain(const QUrl& url, int maxSide, const QObject* context, std::function<QImage(const QImage&)> finish,
                 std::function<void(const QImage&, const QString&)> done)
{
    QPointer<const QObject> guard(context);
    runOn(loadingQueue(), [url, maxSide, guard, finish = std::move(finish), done = std::move(done)] {
        QImageReader reader(url.toLocalFile());
        reader.setAutoTransform(true);
        // The size is asked for before decoding so the reader can scale while it reads: 4000x3000
        // with maxSide 200 is read as 200x150. The box is square, so a later quarter turn still
        // fits it. A format that cannot tell its size ahead is read in full.
        const QSize size = reader.size();
        if (size.isValid() && maxSide > 0 && (size.width() > maxSide || size.height() > maxSide))
            reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
        QImage image = reader.read();
        const QString error = image.isNull() ? reader.errorString() : QString();
        // finish also receives the null image of a failed read.
        if (finish)
            image = finish(image);
        // The guard is only copied here and read on the main thread, where the context is deleted: a worker that
        // dereferenced it could meet a context half destroyed.
        onMain([guard, done, image, error] {
            if (guard)
                done(image, error);
        });
    });
}
}

void loadImage(const QUrl& url, int maxSide, const QObject* context,
               std::function<void(const QImage&, const QString&)> done)
{
    readOffMain(url, maxSide, context, {}, std::move(done));
}

void loadPicture(const QUrl& url, const QObject* context, std::function<void(const QImage&, const QString&)> done)
{
    // A maxSide of 0 switches the scaling off.
    readOffMain(url, 0, context, &toTilePictureFormat, std::move(done));
}

void loadVideoFrame(const QUrl& url, int maxSide, const QObject* context, std::function<void(const QImage&)> done)
{
    QPointer<const QObject> guard(context);
    runOn(loadingQueue(), [url, maxSide, guard, done = std::move(done)] {
        const QImage image = fit(videoFrame(url.toLocalFile()), maxSide);
        onMain([guard, done, image] {
            if (guard)
                done(image);
        });
    });
}

QImage videoFrame(const QString& path, double seconds)
{
    AVFormatContext* rawFormat = nullptr;
    // On failure avformat_open_input frees the context itself, so the unique_ptr takes over only
    // after success.
    if (avformat_open_input(&rawFormat, path.toUtf8().constData(), nullptr, nullptr) < 0) {
        VLOG_ERROR(QStringLiteral("Cannot open movie for its thumbnail: ") + path);
        return {};
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        VLOG_ERROR(QStringLiteral("No video stream for the thumbnail of ") + path);
        return {};
    }
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return {};
    const AVRational timeBase = format->streams[stream]->time_base;
    // The wanted time in the stream's own units: with a time base of 1/90000, 0.1 s becomes 9000.
    const int64_t target = timeBase.num > 0 ? int64_t(seconds * timeBase.den / timeBase.num) : 0;
    // Lands on a key frame at or before the target, since decoding can only start there; the loop
    // below then decodes forward. The result is not checked: if seeking fails, reading goes on
    // from where the file stands.
    av_seek_frame(format.get(), stream, target, AVSEEK_FLAG_BACKWARD);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVFrame, FrameFreer> best;
    // Bounded, so a broken file cannot hold a worker for long.
    for (int packets = 0; packets < 600 && av_read_frame(format.get(), packet.get()) >= 0; ++packets) {
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            // One packet may yield no frame or several. Each one replaces best, so a movie that
            // ends before the target still gives the last frame received. The clone is needed
            // because the next receive call releases what frame holds.
            while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                best.reset(av_frame_clone(frame.get()));
                if (frame->best_effort_timestamp == AV_NOPTS_VALUE || frame->best_effort_timestamp >= target)
                    break;
            }
        }
        av_packet_unref(packet.get());
        // The break above leaves only the inner loop; this test ends the reading.
        if (best && (best->best_effort_timestamp == AV_NOPTS_VALUE || best->best_effort_timestamp >= target))
            break;
    }
    if (!best || best->width <= 0 || best->height <= 0) {
        VLOG_ERROR(QStringLiteral("No frame for the thumbnail of ") + path);
        return {};
    }
    // Source and target sizes are equal, so only the pixel format is converted; scaling is left to
    // fit.
    std::unique_ptr<SwsContext, ScalerFreer> scaler(
        sws_getContext(best->width, best->height, AVPixelFormat(best->format), best->width, best->height,
                       AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(best->width, best->height, QImage::Format_RGB32);
    uint8_t* destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), best->data, best->linesize, 0, best->height, destination, strides);
    // Phones record sideways and note the turn in the stream; the thumbnail comes out upright.
    if (const uint8_t* matrix =
            av_stream_get_side_data(format->streams[stream], AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        // FFmpeg gives the angle counterclockwise and QTransform turns clockwise on screen for
        // positive angles, hence the minus sign: -90 becomes a clockwise quarter turn. A matrix
        // without a usable rotation yields NaN and is skipped, and an angle that rounds to 0
        // counts as no turn.
        const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        if (std::isfinite(counterClockwise) && std::lround(counterClockwise) % 360 != 0)
            return image.transformed(QTransform().rotate(-counterClockwise));
    }
    return image;
}

} // namespace SplitThumbnails
