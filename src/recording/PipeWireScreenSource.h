#pragma once

#include "FFmpegHandles.h"
#include "ScreenSource.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;
struct spa_pod;

// The picture of a PipeWire video stream, as a compositor shares a monitor through the screen cast portal: raw
// RGB in whichever of the common byte orders the compositor offers, in buffers mapped into memory. A compositor
// sends a picture only when the screen changes, so the last one is repeated at the recording's rate while the
// screen stands still. Pictures are stamped on arrival with the wall clock, as the sound is.
class PipeWireScreenSource : public ScreenSource {
public:
    // Ends the source from any thread, also after it is gone; next() then returns null with the reason.
    using Ender = std::function<void(const QString& reason)>;

    // fd: a connection to the PipeWire daemon, which the source takes; nodeId: the stream to read; released runs
    // when the source goes, the stream with it.
    PipeWireScreenSource(int fd, uint32_t nodeId, double frameRate = 30.0, std::function<void()> released = {});
    ~PipeWireScreenSource() override;
    PipeWireScreenSource(const PipeWireScreenSource&) = delete;
    PipeWireScreenSource& operator=(const PipeWireScreenSource&) = delete;

    // Connects and waits for the first picture; false with the reason.
    bool open(QString* error, int timeoutMs = 10000);
    Ender ender() const;

    AVFrame* next(int64_t* timestampUs) override;
    QSize size() const override;
    double frameRate() const override { return m_frameRate; }
    QString error() const override;

private:
    // What the PipeWire thread hands to the reader, and the end either side may declare.
    struct Shared {
        std::mutex lock;
        std::condition_variable changed;
        FFmpegPtr<AVFrame> latest{av_frame_alloc()};
        int64_t latestUs = 0;
        bool fresh = false;
        bool ended = false;
        QString error;
        void end(const QString& reason);
    };
    struct LoopFreer {
        void operator()(pw_thread_loop* loop) const;
    };
    struct ContextFreer {
        void operator()(pw_context* context) const;
    };
    struct CoreFreer {
        void operator()(pw_core* core) const;
    };
    struct StreamFreer {
        void operator()(pw_stream* stream) const;
    };
    struct Listener;

    // With the loop locked: connects to the daemon and the node; the reason when it cannot.
    QString connectStream();
    static void onParamChanged(void* data, uint32_t id, const spa_pod* param);
    static void onProcess(void* data);
    static void onStateChanged(void* data, int old, int state, const char* error);

    int m_fd;
    uint32_t m_nodeId;
    double m_frameRate;
    std::function<void()> m_released;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    // Touched on the PipeWire thread only: the negotiated layout.
    int m_pixelFormat = -1;
    int m_width = 0;
    int m_height = 0;
    // The reader's side.
    FFmpegPtr<AVFrame> m_out{av_frame_alloc()};
    int64_t m_nextDueUs = 0;
    QSize m_size;

    // Released in reverse: the listener, taken off the stream before it goes, and the loop outlive the stream.
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<pw_thread_loop, LoopFreer> m_loop;
    std::unique_ptr<pw_context, ContextFreer> m_context;
    std::unique_ptr<pw_core, CoreFreer> m_core;
    std::unique_ptr<pw_stream, StreamFreer> m_stream;
};
