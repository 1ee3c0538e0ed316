/*
 * Publishes a PipeWire video stream and draws its frames on a timer. The constructor connects,
 * registers the listeners and starts the timer under the loop's lock; after that the callbacks run
 * on the loop's thread. A timer tick triggers a graph cycle, in which onProcess() fills one
 * buffer. Separately, the registry announces nodes, and onGlobal() links the stream to those
 * bearing the consumer's name. Calls from other threads reach this state through the loop's lock
 * or through atomics.
 */
#pragma once

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <atomic>
#include <cstring>
#include <mutex>

// A monitor as a compositor shares it: a PipeWire video source that drives its own graph at 30 frames a second
// with a picture that moves, a white bar a column wide crossing a blue screen, kBarStep columns a frame. It
// stands in for the session manager too: it links itself to the recorder's stream when that appears.
class PipeWirePatternProducer {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    // The bar needs 640 / 4 = 160 frames to cross, about 5.3 seconds at 30 frames a second, so a
    // bar position identifies a frame only within one crossing.
    static constexpr int kBarStep = 4;
    static constexpr int kBarWidth = 8;
    static constexpr uint8_t kBlue[4] = {200, 40, 0, 255}; // B, G, R, x

    // fd: a connection to the daemon, which the producer takes.
    explicit PipeWirePatternProducer(int fd, const char* consumerName = "velmo-screen-recorder")
        : m_consumerName(consumerName)
    {
        pw_init(nullptr, nullptr);
        m_loop = pw_thread_loop_new("PatternProducer", nullptr);
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        pw_thread_loop_start(m_loop);
        // The loop's thread is already running, so the objects below may only be made under its
        // lock. Holding it to the end also keeps onGlobal() from running before m_stream exists,
        // although the registry listener is added first.
        pw_thread_loop_lock(m_loop);
        m_core = pw_context_connect_fd(m_context, fd, nullptr, 0);
        // Without a connection the stream, registry and timer stay null; nodeId() then keeps
        // returning 0 and the destructor skips them.
        if (m_core) {
            m_registry = pw_core_get_registry(m_core, PW_VERSION_REGISTRY, 0);
            // The listener keeps a pointer to this table and to the hook instead of copying them,
            // which is why both are members. The version tells the library which callbacks the
            // table has.
            m_registryEvents.version = PW_VERSION_REGISTRY_EVENTS;
            m_registryEvents.global = &PipeWirePatternProducer::onGlobal;
            pw_registry_add_listener(m_registry, &m_registryHook, &m_registryEvents, this);

            m_stream = pw_stream_new(m_core, "velmo-test-monitor",
                                     pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video",
                                                       PW_KEY_MEDIA_CATEGORY, "Source", nullptr));
            m_streamEvents.version = PW_VERSION_STREAM_EVENTS;
            m_streamEvents.param_changed = &PipeWirePatternProducer::onParamChanged;
            m_streamEvents.process = &PipeWirePatternProducer::onProcess;
            pw_stream_add_listener(m_stream, &m_streamHook, &m_streamEvents, this);
            uint8_t storage[512];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
            const spa_pod* params[] = {format(&builder)};
            // As the driver, the stream starts graph cycles itself, from onTimer(). Mapped buffers
            // give onProcess() a pointer it can draw through. Autoconnect is not asked for,
            // because onGlobal() makes the link.
            pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                              pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
            m_timer = pw_loop_add_timer(pw_thread_loop_get_loop(m_loop), &PipeWirePatternProducer::onTimer, this);
            // 33,333,333 ns is a thirtieth of a second, used both for the first tick and for the
            // interval; the final false makes the first one relative to now.
            timespec value{0, 33333333};
            pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_timer, &value, &value, false);
        }
        pw_thread_loop_unlock(m_loop);
    }

    ~PipeWirePatternProducer()
    {
        // Stopping joins the loop's thread, so no callback can run during the teardown and no lock
        // is needed. It must be called without the lock held, or the join could wait forever. What
        // follows goes in order of dependence: stream and registry before their core, the context
        // before the loop it runs on.
        pw_thread_loop_stop(m_loop);
        if (m_timer)
            pw_loop_destroy_source(pw_thread_loop_get_loop(m_loop), m_timer);
        if (m_stream)
            pw_stream_destroy(m_stream);
        if (m_registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(m_registry));
        if (m_core)
            pw_core_disconnect(m_core);
        pw_context_destroy(m_context);
        pw_thread_loop_destroy(m_loop);
    }

    // The node the portal names; 0 until the daemon has made it.
    uint32_t nodeId() const
    {
        pw_thread_loop_lock(m_loop);
        // A missing stream reads the same as a node not yet made, so a caller that polls for the
        // id needs a time limit.
        const uint32_t id = m_stream ? pw_stream_get_node_id(m_stream) : SPA_ID_INVALID;
        pw_thread_loop_unlock(m_loop);
        return id == SPA_ID_INVALID ? 0 : id;
    }
    int framesSent() const { return m_frames; }

    // Stops the pictures, as a screen that stands still.
    void freeze(bool frozen) { m_frozen = frozen; }

private:
    // Offers one fixed value for each property instead of a range, so a consumer must accept
    // exactly BGRx at 640x360 and 30/1. The returned pod lies in the builder's storage and is
    // valid only as long as that is.
    static const spa_pod* format(spa_pod_builder* builder)
    {
        spa_pod_frame object;
        spa_pod_builder_push_object(builder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
        spa_pod_builder_prop(builder, SPA_FORMAT_mediaType, 0);
        spa_pod_builder_id(builder, SPA_MEDIA_TYPE_video);
        spa_pod_builder_prop(builder, SPA_FORMAT_mediaSubtype, 0);
        spa_pod_builder_id(builder, SPA_MEDIA_SUBTYPE_raw);
        spa_pod_builder_prop(builder, SPA_FORMAT_VIDEO_format, 0);
        spa_pod_builder_id(builder, SPA_VIDEO_FORMAT_BGRx);
        spa_pod_builder_prop(builder, SPA_FORMAT_VIDEO_size, 0);
        spa_pod_builder_rectangle(builder, kWidth, kHeight);
        spa_pod_builder_prop(builder, SPA_FORMAT_VIDEO_framerate, 0);
        spa_pod_builder_fraction(builder, 30, 1);
        return static_cast<const spa_pod*>(spa_pod_builder_pop(builder, &object));
    }

    // Once the format is settled, answers with the buffers the stream needs: 4 of them, each one
    // block of 640 * 4 * 360 = 921600 bytes with a stride of 2560. A null param means the format
    // was cleared, and nothing is to be answered.
    static void onParamChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<PipeWirePatternProducer*>(data);
        if (id != SPA_PARAM_Format || !param)
            return;
        uint8_t storage[512];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
        spa_pod_frame object;
        spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers);
        spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_buffers, 0);
        spa_pod_builder_int(&builder, 4);
        spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_blocks, 0);
        spa_pod_builder_int(&builder, 1);
        spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_size, 0);
        spa_pod_builder_int(&builder, kWidth * 4 * kHeight);
        spa_pod_builder_prop(&builder, SPA_PARAM_BUFFERS_stride, 0);
        spa_pod_builder_int(&builder, kWidth * 4);
        const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object))};
        pw_stream_update_params(self->m_stream, params, 1);
    }

    // The timer keeps ticking while frozen but starts no cycle. m_frames stands still meanwhile,
    // so the bar goes on from where it stopped.
    static void onTimer(void* data, uint64_t)
    {
        auto* self = static_cast<PipeWirePatternProducer*>(data);
        if (!self->m_frozen)
            pw_stream_trigger_process(self->m_stream);
    }

    static void onProcess(void* data)
    {
        auto* self = static_cast<PipeWirePatternProducer*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->m_stream);
        // No buffer is free, so this cycle sends nothing; the bar does not advance either, since
        // only a drawn frame is counted.
        if (!buffer)
            return;
        spa_data& plane = buffer->buffer->datas[0];
        if (plane.data && plane.maxsize >= uint32_t(kWidth * 4 * kHeight)) {
            auto* pixels = static_cast<uint8_t*>(plane.data);
            // Frame 159 puts the bar at column 636, where only 4 of its 8 columns fit because it
            // is cut off at the edge, not wrapped; frame 160 starts again at column 0.
            const int bar = (self->m_frames * kBarStep) % kWidth;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    uint8_t* p = pixels + (y * kWidth + x) * 4;
                    if (x >= bar && x < bar + kBarWidth)
                        std::memset(p, 255, 4);
                    else
                        std::memcpy(p, kBlue, 4);
                }
            // The consumer learns from the chunk which bytes of the buffer are valid and how long
            // a row is.
            plane.chunk->offset = 0;
            plane.chunk->size = kWidth * 4 * kHeight;
            plane.chunk->stride = kWidth * 4;
            ++self->m_frames;
        }
        // Queued even when nothing was drawn, since a dequeued buffer that is not handed back is
        // lost to the pool.
        pw_stream_queue_buffer(self->m_stream, buffer);
    }

    static void onGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict* props)
    {
        auto* self = static_cast<PipeWirePatternProducer*>(data);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !props)
            return;
        const char* name = spa_dict_lookup(props, PW_KEY_NODE_NAME);
        if (!name || std::strcmp(name, self->m_consumerName) != 0)
            return;
        // Naming only the two nodes leaves the choice of ports to the link factory. The stream's
        // id can be read without locking here, as this runs on the loop's thread.
        pw_properties* link = pw_properties_new(nullptr, nullptr);
        pw_properties_setf(link, PW_KEY_LINK_OUTPUT_NODE, "%u", pw_stream_get_node_id(self->m_stream));
        pw_properties_setf(link, PW_KEY_LINK_INPUT_NODE, "%u", id);
        // The link lives on the daemon, going with either node; the proxy is not needed, and the daemon may
        // remove it under us once a node goes.
        pw_properties_set(link, PW_KEY_OBJECT_LINGER, "true");
        auto* proxy = static_cast<pw_proxy*>(
            pw_core_create_object(self->m_core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &link->dict, 0));
        if (proxy)
            pw_proxy_destroy(proxy);
        // Creating the object does not take over the properties, so they are freed here whether or
        // not a proxy came back.
        pw_properties_free(link);
    }

    // Only the pointer is kept, and onGlobal() compares against it for as long as the loop runs,
    // so the caller's string must outlive the producer; a literal does.
    const char* m_consumerName;
    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_registry* m_registry = nullptr;
    spa_hook m_registryHook{};
    pw_registry_events m_registryEvents{};
    pw_stream* m_stream = nullptr;
    spa_hook m_streamHook{};
    pw_stream_events m_streamEvents{};
    spa_source* m_timer = nullptr;
    // Written on the loop's thread and read by framesSent() from others. It is both the count of
    // drawn frames and the source of the bar's position.
    std::atomic<int> m_frames{0};
    std::atomic<bool> m_frozen{false};
};
