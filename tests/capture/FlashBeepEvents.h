#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

// Where a recording's screen turns white and where a beep starts in its sound, as a player decodes the file; the
// sound's distance from the picture is the distance of each beep from its flash.
struct FlashBeepEvents {
    // Seconds of the recording's timeline.
    QList<double> flashes;
    QList<double> beeps;

    // For each flash, the nearest beep less the flash, in seconds; a flash with no beep within a second is left out.
    QList<double> offsets() const { return distances(flashes, beeps); }

    // For each moment of from, the nearest of to less it; one with nothing within a second is left out.
    static QList<double> distances(const QList<double>& from, const QList<double>& to)
    {
        QList<double> found;
        for (double moment : from) {
            double nearest = 1e9;
            for (double other : to)
                if (std::abs(other - moment) < std::abs(nearest))
                    nearest = other - moment;
            if (std::abs(nearest) < 1.0)
                found << nearest;
        }
        return found;
    }

    static double mean(const QList<double>& values)
    {
        double sum = 0;
        for (double value : values)
            sum += value;
        return values.isEmpty() ? 0 : sum / double(values.size());
    }


    static FlashBeepEvents of(const QString& file)
    {
        FlashBeepEvents found;
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, file.toUtf8().constData(), nullptr, nullptr) < 0)
            return found;
        std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> closer(
            format, [](AVFormatContext* f) { avformat_close_input(&f); });
        avformat_find_stream_info(format, nullptr);
        struct Decoder {
            AVCodecContext* context = nullptr;
            ~Decoder() { avcodec_free_context(&context); }
        } decoders[2];
        int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        for (int i : {video, sound}) {
            if (i < 0)
                return found;
            const AVCodecParameters* parameters = format->streams[i]->codecpar;
            AVCodecContext*& context = decoders[i == video ? 0 : 1].context;
            context = avcodec_alloc_context3(avcodec_find_decoder(parameters->codec_id));
            avcodec_parameters_to_context(context, parameters);
            context->pkt_timebase = format->streams[i]->time_base;
            if (avcodec_open2(context, nullptr, nullptr) < 0)
                return found;
        }
        bool white = false;
        double quietSince = -1;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto drain = [&](int stream) {
            AVCodecContext* context = decoders[stream == video ? 0 : 1].context;
            const AVRational base = format->streams[stream]->time_base;
            while (avcodec_receive_frame(context, frame) == 0) {
                const double start = double(frame->best_effort_timestamp) * av_q2d(base);
                if (stream == video) {
                    // The middle row's brightness (the flash covers the whole screen).
                    const uint8_t* row = frame->data[0] + ptrdiff_t(frame->height / 2) * frame->linesize[0];
                    int64_t sum = 0;
                    for (int x = 0; x < frame->width; ++x)
                        sum += row[x];
                    const bool nowWhite = sum / std::max(1, frame->width) > 128;
                    if (nowWhite && !white)
                        found.flashes << start;
                    white = nowWhite;
                } else {
                    const auto sampleFormat = AVSampleFormat(frame->format);
                    for (int i = 0; i < frame->nb_samples; ++i) {
                        float value = 0;
                        if (sampleFormat == AV_SAMPLE_FMT_FLTP)
                            value = reinterpret_cast<const float*>(frame->extended_data[0])[i];
                        else if (sampleFormat == AV_SAMPLE_FMT_S16P)
                            value = reinterpret_cast<const int16_t*>(frame->extended_data[0])[i] / 32768.0f;
                        else if (sampleFormat == AV_SAMPLE_FMT_S16)
                            value = reinterpret_cast<const int16_t*>(frame->extended_data[0])[i * 2] / 32768.0f;
                        const double at = start + double(i) / frame->sample_rate;
                        if (std::abs(value) > 0.06) {
                            // A beep starts where sound follows at least 50 ms of quiet.
                            if (quietSince >= 0 && at - quietSince >= 0.05)
                                found.beeps << at;
                            quietSince = -1;
                        } else if (quietSince < 0) {
                            quietSince = at;
                        }
                    }
                }
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video || packet->stream_index == sound) {
                avcodec_send_packet(decoders[packet->stream_index == video ? 0 : 1].context, packet);
                drain(packet->stream_index);
            }
            av_packet_unref(packet);
        }
        for (int i : {video, sound}) {
            avcodec_send_packet(decoders[i == video ? 0 : 1].context, nullptr);
            drain(i);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        return found;
    }
};
