#include "CaptureInputReader.h"

#include "AVDeviceLibrary.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/time.h>
}

namespace {
QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Stamps further than this from the wall clock belong to an input that counts from zero.
constexpr int64_t kWallClockSlackUs = int64_t(3600) * 1000000;
}

CaptureInputReader::CaptureInputReader() = default;
CaptureInputReader::~CaptureInputReader() = default;

bool CaptureInputReader::open(const CaptureInput& input, Media media, QString* error)
{
    auto fail = [&](const QString& reason) {
        m_error = input.format + QLatin1Char(' ') + input.url + QStringLiteral(": ") + reason;
        if (error)
            *error = m_error;
        m_format.reset();
        m_decoder.reset();
        return false;
    };
    QString unavailable;
    if (!AVDeviceLibrary::registerInputs(&unavailable))
        return fail(unavailable);
    const AVInputFormat* format = av_find_input_format(input.format.toUtf8().constData());
    if (!format)
        return fail(QStringLiteral("input format not available"));
    AVDictionary* options = nullptr;
    for (const auto& [key, value] : input.options)
        av_dict_set(&options, key.constData(), value.constData(), 0);
    // A grab announces its rate; read ahead to measure it, its first pictures would be older than the recording's
    // start by the time they are read.
    if (media == Media::video)
        av_dict_set(&options, "fpsprobesize", "0", 0);
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, input.url.toUtf8().constData(), format, &options);
    av_dict_free(&options);
    if (opened < 0)
        return fail(avError(opened));
    m_format.reset(raw);
    if (const int found = avformat_find_stream_info(m_format.get(), nullptr); found < 0)
        return fail(avError(found));
    const AVMediaType type = media == Media::video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    const AVCodec* codec = nullptr;
    m_stream = av_find_best_stream(m_format.get(), type, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec)
        return fail(QStringLiteral("no stream of that kind"));
    m_decoder.reset(avcodec_alloc_context3(codec));
    if (!m_decoder)
        return fail(QStringLiteral("out of memory"));
    avcodec_parameters_to_context(m_decoder.get(), m_format->streams[m_stream]->codecpar);
    m_decoder->pkt_timebase = m_format->streams[m_stream]->time_base;
    if (const int ready = avcodec_open2(m_decoder.get(), codec, nullptr); ready < 0)
        return fail(avError(ready));
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    return true;
}

double CaptureInputReader::frameRate() const
{
    if (!m_format || m_stream < 0)
        return 0;
    const AVRational rate = m_format->streams[m_stream]->avg_frame_rate;
    return rate.den > 0 ? av_q2d(rate) : 0;
}

QSize CaptureInputReader::size() const
{
    return m_decoder ? QSize(m_decoder->width, m_decoder->height) : QSize();
}

AVFrame* CaptureInputReader::next(int64_t* timestampUs)
{
    if (!m_format)
        return nullptr;
    av_frame_unref(m_frame.get());
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (received == 0) {
            int64_t stamp = m_frame->best_effort_timestamp;
            if (stamp == AV_NOPTS_VALUE)
                stamp = m_frame->pts;
            int64_t us = stamp == AV_NOPTS_VALUE
                             ? av_gettime() - m_clockOffsetUs
                             : av_rescale_q(stamp, m_format->streams[m_stream]->time_base, AV_TIME_BASE_Q);
            const int64_t now = av_gettime();
            if (!m_clockKnown) {
                m_clockKnown = true;
                m_clockOffsetUs = std::llabs(now - us) > kWallClockSlackUs ? now - us : 0;
            } else if (m_clockOffsetUs != 0) {
                // No frame arrives before it was made. An input that held its first frames while it was opened
                // hands the first one over late, which would put the whole input ahead of the clock by that wait
                // (and a stop would keep what is stamped after it); the earliest arrival sets the clock instead.
                m_clockOffsetUs = std::min(m_clockOffsetUs, now - us);
            }
            *timestampUs = us + m_clockOffsetUs;
            return m_frame.get();
        }
        if (received == AVERROR_EOF)
            return nullptr;
        if (received != AVERROR(EAGAIN)) {
            m_error = avError(received);
            return nullptr;
        }
        if (m_draining) {
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        // The input is opened blocking: the device itself waits for its next packet, and a rare EAGAIN is read again.
        const int read = av_read_frame(m_format.get(), m_packet.get());
        if (read == AVERROR(EAGAIN))
            continue;
        if (read < 0) {
            if (read != AVERROR_EOF)
                m_error = avError(read);
            m_draining = true;
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream)
            avcodec_send_packet(m_decoder.get(), m_packet.get());
        av_packet_unref(m_packet.get());
    }
}
