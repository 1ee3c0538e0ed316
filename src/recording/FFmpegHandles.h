/*
 * Gives FFmpeg handles unique_ptr ownership. FFmpegFreer leaves out AVFormatContext because an
 * input and a muxer are released differently, so its owner has to name InputCloser or MuxerFreer.
 */
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

// One owner for each FFmpeg handle the recorder holds.
struct FFmpegFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
    void operator()(SwsContext* s) const { sws_freeContext(s); }
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// An opened input.
struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

// A muxer with the file it writes.
struct MuxerFreer {
    void operator()(AVFormatContext* c) const
    {
        // avformat_free_context() does not close the output file, so that happens first, while the
        // context still holds pb.
        if (c->pb)
            avio_closep(&c->pb);
        avformat_free_context(c);
    }
};

template <typename T>
using FFmpegPtr = std::unique_ptr<T, FFmpegFreer>;
