#include "FrameConverter.h"

#include "camera/live/PictureSizeWish.h"
#include "camera/live/ScalerImage.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

// Motion JPEG decodes to the full-range "J" formats, which swscale only accepts with a deprecation warning; the
// plain format plus an explicit full range gives the same picture.
AVPixelFormat withoutDeprecatedRange(AVPixelFormat format, bool* fullRange)
{
    *fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: break;
    }
    *fullRange = false;
    return format;
}

// A length decoded at a reduction: halved that many times, rounded up, as the decoder does.
int reduced(int length, int reduction)
{
    return (length + (1 << reduction) - 1) >> reduction;
}

// The largest reduction, at most maxReduction, that still leaves at least pixels of full.
int reductionFor(const QSize& full, const QSize& pixels, int maxReduction)
{
    int reduction = 0;
    while (reduction < maxReduction && reduced(full.width(), reduction + 1) >= pixels.width()
           && reduced(full.height(), reduction + 1) >= pixels.height())
        ++reduction;
    return reduction;
}

}  // namespace

void FrameConverter::CodecDeleter::operator()(AVCodecContext* p) const
{
    avcodec_free_context(&p);
}

void FrameConverter::CodecDeleter::operator()(AVFrame* p) const
{
    av_frame_free(&p);
}

void FrameConverter::CodecDeleter::operator()(AVPacket* p) const
{
    av_packet_free(&p);
}

FrameConverter::FrameConverter() : m_decoded(av_frame_alloc()), m_packet(av_packet_alloc()) {}

FrameConverter::~FrameConverter()
{
    sws_freeContext(m_scaler);
}

bool FrameConverter::canConvert(quint32 pixelFormat)
{
    return pixelFormat == kPixelFormatMJPEG || pixelFormat == kPixelFormatYUYV;
}

bool FrameConverter::openDecoder(int reduction)
{
    if (m_decoder && m_reduction == reduction)
        return true;
    m_decoder.reset();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return false;
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder)
        return false;
    m_decoder->lowres = std::min(reduction, int(codec->max_lowres));
    m_reduction = m_decoder->lowres;
    // One thread: frame threading would hold frames back, and the picture must follow the camera.
    if (avcodec_open2(m_decoder.get(), codec, nullptr) < 0) {
        m_decoder.reset();
        return false;
    }
    return true;
}

AVFrame* FrameConverter::decodeJPEG(const RawFrame& frame, int reduction)
{
    if (!openDecoder(reduction))
        return nullptr;
    if (!m_decoded || !m_packet || frame.size == 0 || frame.size > std::size_t(INT_MAX / 2))
        return nullptr;
    // The decoder reads a little past the end of its input; mapped driver buffers have no such padding.
    m_packetBytes.resize(frame.size + AV_INPUT_BUFFER_PADDING_SIZE);
    std::copy_n(frame.data, frame.size, m_packetBytes.begin());
    std::fill(m_packetBytes.begin() + std::ptrdiff_t(frame.size), m_packetBytes.end(), 0);
    av_packet_unref(m_packet.get());
    m_packet->data = m_packetBytes.data();
    m_packet->size = int(frame.size);

    av_frame_unref(m_decoded.get());
    if (avcodec_send_packet(m_decoder.get(), m_packet.get()) < 0 ||
        avcodec_receive_frame(m_decoder.get(), m_decoded.get()) < 0) {
        if (m_reduction == 0)
            return nullptr;
        // Some JPEG kinds (lossless ones) cannot be decoded reduced: a camera whose frame decodes whole where it
        // failed reduced is decoded whole from then on. A broken frame fails both ways and changes nothing.
        AVFrame* whole = decodeJPEG(frame, 0);
        m_reductionRefused = whole != nullptr;
        return whole;
    }
    return m_decoded.get();
}

QImage FrameConverter::convert(const RawFrame& frame, const QSize& outputSize, const QSize& pictureSizeWanted)
{
    if (!frame.data || frame.width <= 0 || frame.height <= 0)
        return {};
    if (frame.pixelFormat == kPixelFormatMJPEG) {
        const QSize frameSize(frame.width, frame.height);
        const QSize pixels = PictureSizeWish::pictureSizeFor(outputSize.isEmpty() ? frameSize : outputSize,
                                                             pictureSizeWanted);
        const int reduction = m_reductionRefused ? 0 : reductionFor(frameSize, pixels, 3);
        AVFrame* decoded = decodeJPEG(frame, reduction);
        if (!decoded || decoded->width <= 0 || decoded->height <= 0)
            return {};
        // Decoded reduced, the picture still stands for the whole frame the JPEG holds.
        QSize logicalSize = outputSize;
        if (logicalSize.isEmpty() && m_reduction > 0) {
            logicalSize = QSize(m_decoder->coded_width, m_decoder->coded_height);
            if (reduced(logicalSize.width(), m_reduction) != decoded->width ||
                reduced(logicalSize.height(), m_reduction) != decoded->height)
                logicalSize = QSize(decoded->width << m_reduction, decoded->height << m_reduction);
        }
        bool fullRange = false;
        const AVPixelFormat format = withoutDeprecatedRange(AVPixelFormat(decoded->format), &fullRange);
        fullRange = fullRange || decoded->color_range == AVCOL_RANGE_JPEG;
        return scale(decoded->data, decoded->linesize, format, fullRange, decoded->width, decoded->height,
                     logicalSize, pictureSizeWanted);
    }
    if (frame.pixelFormat == kPixelFormatYUYV) {
        const int stride = frame.bytesPerLine > 0 ? frame.bytesPerLine : frame.width * 2;
        if (stride < frame.width * 2 || frame.size < std::size_t(stride) * std::size_t(frame.height))
            return {};
        const uint8_t* planes[4] = {frame.data, nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        return scale(planes, strides, AV_PIX_FMT_YUYV422, false, frame.width, frame.height, outputSize,
                     pictureSizeWanted);
    }
    return {};
}

QImage FrameConverter::scale(const uint8_t* const planes[], const int strides[], int pixelFormat, bool fullRange,
                             int width, int height, const QSize& outputSize, const QSize& pictureSizeWanted)
{
    const QSize logicalSize = outputSize.isEmpty() ? QSize(width, height) : outputSize;
    const QSize size = PictureSizeWish::pictureSizeFor(logicalSize, pictureSizeWanted);
    // A picture smaller than the output is filtered over the whole area each of its pixels covers, so it is as
    // sharp as the camera allows and shows no aliasing.
    const int flags = size == logicalSize || size == QSize(width, height) ? SWS_BILINEAR : SWS_AREA;
    m_scaler = sws_getCachedContext(m_scaler, width, height, AVPixelFormat(pixelFormat), size.width(), size.height(),
                                    AV_PIX_FMT_RGB32, flags, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return {};
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
    sws_setColorspaceDetails(m_scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);

    // Write into the last image again only when nobody else holds it; otherwise the receiver keeps its copy.
    if (m_image.size() != size || !m_image.isDetached())
        m_image = ScalerImage::withRoomForTheScaler(size, kImageFormat);
    if (m_image.isNull())
        return {};
    uint8_t* destination[4] = {m_image.bits(), nullptr, nullptr, nullptr};
    const int destinationStrides[4] = {int(m_image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(m_scaler, planes, strides, 0, height, destination, destinationStrides) <= 0)
        return {};
    // The logical size stays the output's, so the tile's geometry does not depend on the pixels.
    m_image.setDevicePixelRatio(double(size.width()) / double(logicalSize.width()));
    return m_image;
}
