#pragma once

#include "VideoStreamFormat.h"
#include "core/PictureFormat.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Turns a camera frame (motion JPEG or YUYV) into the tiles' pixel format: 32-bit BGRA in memory, QImage's RGB32,
// scaled in the same pass to the size the tile draws it at. Used from one thread at a time. Each image returned
// belongs to the caller; the converter writes into a previous image again only once every caller has let go of it.
class FrameConverter {
public:
    static constexpr QImage::Format kImageFormat = kTilePictureFormat;

    FrameConverter();
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // outputSize empty keeps the frame's own size. The image's logical size (deviceIndependentSize()) is always the
    // output size; with a pictureSizeWanted smaller than that (PictureSizeWish::pictureSizeFor()), its pixels are
    // fewer and its device pixel ratio says how many fewer. A frame that does not decode gives a null image.
    QImage convert(const RawFrame& frame, const QSize& outputSize, const QSize& pictureSizeWanted = {});

    static bool canConvert(quint32 pixelFormat);

private:
    struct CodecDeleter {
        void operator()(AVCodecContext* p) const;
        void operator()(AVFrame* p) const;
        void operator()(AVPacket* p) const;
    };

    AVFrame* decodeJPEG(const RawFrame& frame, int reduction);
    bool openDecoder(int reduction);
    QImage scale(const uint8_t* const planes[], const int strides[], int pixelFormat, bool fullRange, int width,
                 int height, const QSize& outputSize, const QSize& pictureSizeWanted);

    std::unique_ptr<AVCodecContext, CodecDeleter> m_decoder;
    // The decoder's lowres: it decodes motion JPEG at 1/2, 1/4 or 1/8 of the frame's size, skipping most of the
    // inverse transform's work, when the tile draws the picture that much smaller.
    int m_reduction = 0;
    bool m_reductionRefused = false;
    std::unique_ptr<AVFrame, CodecDeleter> m_decoded;
    std::unique_ptr<AVPacket, CodecDeleter> m_packet;
    std::vector<uint8_t> m_packetBytes;
    SwsContext* m_scaler = nullptr;
    QImage m_image;
};
