/*
 * Receives a shared screen from PipeWire and hands its pictures to a reader at a steady pace.
 * open() connects the stream, onParamChanged() settles the picture format and the buffers, and
 * onProcess() copies the newest picture into Shared::latest. next() waits for that copy or repeats
 * the last picture. Shared carries pictures and the end of the stream between the threads under
 * its own mutex, while the PipeWire objects are guarded by the thread loop's lock. open() has to
 * succeed before next() is called, and once Shared::ended is set next() returns null.
 */
#include "PipeWireScreenSource.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/time.h>
}

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

struct FormatPair {
    spa_video_format spa;
    AVPixelFormat av;
};

// The packed RGB layouts compositors share screens in, the most common first.
constexpr FormatPair kFormats[] = {
    {SPA_VIDEO_FORMAT_BGRx, AV_PIX_FMT_BGR0}, {SPA_VIDEO_FORMAT_BGRA, AV_PIX_FMT_BGRA},
    {SPA_VIDEO_FORMAT_RGBx, AV_PIX_FMT_RGB0}, {SPA_VIDEO_FORMAT_RGBA, AV_PIX_FMT_RGBA},
    {SPA_VIDEO_FORMAT_xRGB, AV_PIX_FMT_0RGB}, {SPA_VIDEO_FORMAT_ARGB, AV_PIX_FMT_ARGB},
    {SPA_VIDEO_FORMAT_xBGR, AV_PIX_FMT_0BGR}, {SPA_VIDEO_FORMAT_ABGR, AV_PIX_FMT_ABGR},
    {SPA_VIDEO_FORMAT_RGB, AV_PIX_FMT_RGB24},  {SPA_VIDEO_FORMAT_BGR, AV_PIX_FMT_BGR24},
};

// Gives AV_PIX_FMT_NONE for a layout outside the table, on which onParamChanged() ends the stream.
AVPixelFormat avFormat(uint32_t spa)
{
    for (const FormatPair& pair : kFormats)
        if (uint32_t(pair.spa) == spa)
            return pair.av;
    return AV_PIX_FMT_NONE;
}

// The formats we read: raw video in any of the layouts above, any size, any rate.
const spa_pod* enumFormat(spa_pod_builder* builder)
{
    // The pod is written into the builder's storage, so the returned pointer is valid only as long
    // as the caller's array.
    spa_pod_frame object;
    spa_pod_builder_push_object(builder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_prop(builder, SPA_FORMAT_mediaType, 0);
    spa_pod_builder_id(builder, SPA_MEDIA_TYPE_video);
    spa_pod_builder_prop(builder, SPA_FORMAT_mediaSubtype, 0);
    spa_pod_builder_id(builder, SPA_MEDIA_SUBTYPE_raw);

    spa_pod_frame choice;
    spa_pod_builder_prop(builder, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_builder_push_choice(builder, &choice, SPA_CHOICE_Enum, 0);
    // An enum choice starts with its default and then lists the alternatives, so the first format
    // has to appear twice.
    spa_pod_builder_id(builder, kFormats[0].spa);
    for (const FormatPair& pair : kFormats)
        spa_pod_builder_id(builder, pair.spa);
    spa_pod_builder_pop(builder, &choice);

    spa_pod_builder_prop(builder, SPA_FORMAT_VIDEO_size, 0);
    spa_pod_builder_push_choice(builder, &choice, SPA_CHOICE_Range, 0);
    // A range choice is read as default, minimum, maximum; the order of these three calls carries
    // the meaning.
    spa_pod_builder_rectangle(builder, 1920, 1080);
    spa_pod_builder_rectangle(builder, 1, 1);
    spa_pod_builder_rectangle(builder, 16384, 16384);
    spa_pod_builder_pop(builder, &choice);

    spa_pod_builder_prop(builder, SPA_FORMAT_VIDEO_framerate, 0);
    spa_pod_builder_push_choice(builder, &choice, SPA_CHOICE_Range, 0);
    spa_pod_builder_fraction(builder, 30, 1);
    // A minimum of 0/1 also admits streams of variable rate, which send pictures only when
    // something changes.
    spa_pod_builder_fraction(builder, 0, 1);
    spa_pod_builder_fraction(builder, 240, 1);
    spa_pod_builder_pop(builder, &choice);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(builder, &object));
}

// Buffers we can read without a GPU: plain or shared memory, mapped by the stream. No DMA-BUF is offered, so a
// compositor that prefers one falls back to memory.
const spa_pod* bufferParams(spa_pod_builder* builder, int stride, int height)
{
    spa_pod_frame object;
    spa_pod_builder_push_object(builder, &object, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers);
    spa_pod_frame choice;
    spa_pod_builder_prop(builder, SPA_PARAM_BUFFERS_buffers, 0);
    spa_pod_builder_push_choice(builder, &choice, SPA_CHOICE_Range, 0);
    spa_pod_builder_int(builder, 8);
    spa_pod_builder_int(builder, 2);
    spa_pod_builder_int(builder, 16);
    spa_pod_builder_pop(builder, &choice);
    spa_pod_builder_prop(builder, SPA_PARAM_BUFFERS_blocks, 0);
    spa_pod_builder_int(builder, 1);
    spa_pod_builder_prop(builder, SPA_PARAM_BUFFERS_size, 0);
    // One block holds the whole picture: 1920 by 1080 at four bytes a pixel gives a stride of 7680
    // and a size of 8294400 bytes.
    spa_pod_builder_int(builder, stride * height);
    spa_pod_builder_prop(builder, SPA_PARAM_BUFFERS_stride, 0);
    spa_pod_builder_int(builder, stride);
    spa_pod_builder_prop(builder, SPA_PARAM_BUFFERS_dataType, 0);
    spa_pod_builder_push_choice(builder, &choice, SPA_CHOICE_Flags, 0);
    // A flags choice holds a mask with one bit for each data type number, hence the shifts.
    spa_pod_builder_int(builder, (1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd));
    spa_pod_builder_pop(builder, &choice);
    return static_cast<const spa_pod*>(spa_pod_builder_pop(builder, &object));
}

// Locks the PipeWire thread for the scope.
class LoopLock {
public:
    explicit LoopLock(pw_thread_loop* loop)
        : m_loop(loop)
    {
        pw_thread_loop_lock(m_loop);
    }
    ~LoopLock() { pw_thread_loop_unlock(m_loop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pw_thread_loop* m_loop;
};

} // namespace

// PipeWire keeps pointers to the hook and the event table, so both live in one heap object that
// must stay in place until the hook is removed.
struct PipeWireScreenSource::Listener {
    spa_hook hook{};
    pw_stream_events events{};
};

void PipeWireScreenSource::LoopFreer::operator()(pw_thread_loop* loop) const { pw_thread_loop_destroy(loop); }
void PipeWireScreenSource::ContextFreer::operator()(pw_context* context) const { pw_context_destroy(context); }
void PipeWireScreenSource::CoreFreer::operator()(pw_core* core) const { pw_core_disconnect(core); }
void PipeWireScreenSource::StreamFreer::operator()(pw_stream* stream) const { pw_stream_destroy(stream); }

// The first reason wins: a disconnect that follows a stream error does not replace the error's
// text. Waiters in open() and next() are woken after the mutex is released, so they can take it at
// once.
void PipeWireScreenSource::Shared::end(const QString& reason)
{
    {
        std::lock_guard guard(lock);
        if (ended)
            return;
        ended = true;
        error = reason;
    }
    changed.notify_all();
}

PipeWireScreenSource::PipeWireScreenSource(int fd, uint32_t nodeId, double frameRate,
                                           std::function<void()> released)
    : m_fd(fd)
    , m_nodeId(nodeId)
    , m_frameRate(frameRate)
    , m_released(std::move(released))
{
    // The library is initialised once for the process, however many sources are created.
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
}

PipeWireScreenSource::~PipeWireScreenSource()
{
    // Null when open() was never called or could not create the loop; there is then no thread to
    // stop.
    if (m_loop) {
        {
            // The stream goes while the PipeWire thread runs and waits for the lock, so no callback runs beside its
            // teardown: with that thread stopped, the stream's data thread would call process itself, on a stream
            // halfway destroyed.
            LoopLock lock(m_loop.get());
            // With the hook gone first, destroying the stream cannot call back into this
            // half-destroyed object.
            if (m_listener)
                spa_hook_remove(&m_listener->hook);
            m_stream.reset();
            m_core.reset();
        }
        // Stopping joins the PipeWire thread, which may itself be waiting for the loop's lock, so
        // the lock has to be released before this.
        pw_thread_loop_stop(m_loop.get());
    }
    // The context was created on the loop and has to go before it.
    m_context.reset();
    m_loop.reset();
    // Still a valid descriptor only when connectStream() never ran. It sets m_fd to -1 as it hands
    // the descriptor over, which prevents a second close here.
    if (m_fd >= 0)
        ::close(m_fd);
    // Called last, when the stream and its connection are already gone, and also after an open()
    // that failed.
    if (m_released)
        m_released();
}

// The returned function may outlive the source: it holds only a weak pointer and does nothing once
// Shared is gone. Otherwise it ends the stream like a PipeWire failure would, and a blocked next()
// returns null.
PipeWireScreenSource::Ender PipeWireScreenSource::ender() const
{
    std::weak_ptr<Shared> shared = m_shared;
    return [shared](const QString& reason) {
        if (const auto alive = shared.lock())
            alive->end(reason);
    };
}

// Returns only after a first picture has arrived, the stream has ended or timeoutMs has passed.
// After a failure the handles made so far stay until the destructor releases them. error must
// point to a string.
bool PipeWireScreenSource::open(QString* error, int timeoutMs)
{
    auto fail = [&](const QString& reason) {
        *error = QStringLiteral("PipeWire screen stream: ") + reason;
        return false;
    };
    m_loop.reset(pw_thread_loop_new("PipeWireScreen", nullptr));
    if (!m_loop)
        return fail(QStringLiteral("no thread loop"));
    m_context.reset(pw_context_new(pw_thread_loop_get_loop(m_loop.get()), nullptr, 0));
    if (!m_context)
        return fail(QStringLiteral("no context"));
    if (pw_thread_loop_start(m_loop.get()) < 0)
        return fail(QStringLiteral("the thread loop does not start"));

    {
        // The loop's thread is already running, so the stream is set up under its lock. The scope
        // ends before the wait below, because the callbacks that deliver the first picture need
        // that thread to run.
        LoopLock lock(m_loop.get());
        if (const QString refused = connectStream(); !refused.isEmpty())
            return fail(refused);
    }

    // The size is known once the first picture is in.
    std::unique_lock guard(m_shared->lock);
    const bool answered = m_shared->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] {
        return m_shared->fresh || m_shared->ended;
    });
    if (!answered)
        return fail(QStringLiteral("no picture arrived"));
    // A picture that came in before the stream ended still counts as success; next() then reports
    // the end. m_shared->error is read directly because the mutex is held here, and error() would
    // lock it again.
    if (!m_shared->fresh)
        return fail(m_shared->error);
    // fresh stays set, so the first next() returns this same picture.
    m_size = QSize(m_shared->latest->width, m_shared->latest->height);
    return true;
}

QString PipeWireScreenSource::connectStream()
{
    // The core owns the descriptor from here on, and closes it on disconnect or error.
    m_core.reset(pw_context_connect_fd(m_context.get(), std::exchange(m_fd, -1), nullptr, 0));
    if (!m_core)
        return QStringLiteral("cannot connect to the screen cast's PipeWire: ") +
               QString::fromLocal8Bit(strerror(errno));
    m_stream.reset(pw_stream_new(m_core.get(), "velmo-screen-recorder",
                                 pw_properties_new(PW_KEY_NODE_NAME, "velmo-screen-recorder", PW_KEY_MEDIA_TYPE,
                                                   "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
                                                   "Screen", nullptr)));
    if (!m_stream)
        return QStringLiteral("no stream");
    m_listener = std::make_unique<Listener>();
    m_listener->events.version = PW_VERSION_STREAM_EVENTS;
    // onStateChanged() takes the states as plain ints, so this lambda converts them from
    // PipeWire's enum.
    m_listener->events.state_changed = [](void* data, pw_stream_state old, pw_stream_state state, const char* why) {
        onStateChanged(data, old, state, why);
    };
    m_listener->events.param_changed = &PipeWireScreenSource::onParamChanged;
    m_listener->events.process = &PipeWireScreenSource::onProcess;
    pw_stream_add_listener(m_stream.get(), &m_listener->hook, &m_listener->events, this);

    // The format pod lies in this array, which has to last until pw_stream_connect() returns.
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod* params[] = {enumFormat(&builder)};
    // MAP_BUFFERS makes PipeWire map shared memory into this process; onProcess() depends on it to
    // find plane.data set.
    const int connected = pw_stream_connect(
        m_stream.get(), PW_DIRECTION_INPUT, m_nodeId,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, std::size(params));
    if (connected < 0)
        return QStringLiteral("cannot connect the stream: ") + QString::fromLocal8Bit(strerror(-connected));

    return QString();
}

// Only the two final states matter here. Without the disconnected case, next() would go on
// repeating the last picture after the share was over.
void PipeWireScreenSource::onStateChanged(void* data, int, int state, const char* why)
{
    auto* self = static_cast<PipeWireScreenSource*>(data);
    if (state == PW_STREAM_STATE_ERROR)
        self->m_shared->end(QStringLiteral("the stream failed: ") + QString::fromUtf8(why ? why : ""));
    else if (state == PW_STREAM_STATE_UNCONNECTED)
        self->m_shared->end(QStringLiteral("the stream was disconnected"));
}

void PipeWireScreenSource::onParamChanged(void* data, uint32_t id, const spa_pod* param)
{
    auto* self = static_cast<PipeWireScreenSource*>(data);
    // A null param means the format was cleared; the previous values are kept until another format
    // arrives.
    if (id != SPA_PARAM_Format || !param)
        return;
    uint32_t mediaType = 0, mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
        mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return;
    const AVPixelFormat format = avFormat(info.format);
    if (format == AV_PIX_FMT_NONE || info.size.width == 0 || info.size.height == 0) {
        self->m_shared->end(QStringLiteral("the compositor offers no picture format we read"));
        return;
    }
    // The stream is connected without the real-time process flag, so onProcess() runs on the same
    // thread as this callback and can read these fields without a lock.
    self->m_pixelFormat = format;
    self->m_width = int(info.size.width);
    self->m_height = int(info.size.height);
    // The row length without padding: 1366 pixels take 5464 bytes at four bytes each and 4098 at
    // three.
    const int stride = av_image_get_linesize(format, self->m_width, 0);
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod* params[] = {bufferParams(&builder, stride, self->m_height)};
    // Answers the format with the buffers wanted for it, so this runs again whenever the format
    // changes.
    pw_stream_update_params(self->m_stream.get(), params, std::size(params));
}

void PipeWireScreenSource::onProcess(void* data)
{
    auto* self = static_cast<PipeWireScreenSource*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(self->m_stream.get());
    // Only the newest picture matters; older ones go straight back.
    while (buffer) {
        pw_buffer* newer = pw_stream_dequeue_buffer(self->m_stream.get());
        if (!newer)
            break;
        pw_stream_queue_buffer(self->m_stream.get(), buffer);
        buffer = newer;
    }
    if (!buffer)
        return;
    const spa_data& plane = buffer->buffer->datas[0];
    const auto format = AVPixelFormat(self->m_pixelFormat);
    // Zero until a format is settled, which makes the picture unusable below.
    const int rowBytes = format == AV_PIX_FMT_NONE ? 0 : av_image_get_linesize(format, self->m_width, 0);
    // A stride the chunk leaves at zero is taken to mean rows without padding.
    const int stride = plane.chunk->stride > 0 ? plane.chunk->stride : rowBytes;
    // Some compositors leave the chunk's size unset and fill the whole buffer.
    const uint64_t offset = plane.chunk->offset;
    // The min() keeps the unsigned subtraction from wrapping when the offset lies beyond the
    // buffer; the result is then 0.
    const uint64_t available = plane.chunk->size > 0 ? plane.chunk->size : plane.maxsize - std::min<uint64_t>(offset, plane.maxsize);
    // The last row needs no padding after it. With rows of 5464 bytes, a stride of 5504 and 768
    // rows, that is 5504 * 767 + 5464 = 4227032 bytes.
    const uint64_t needed = uint64_t(stride) * uint64_t(std::max(0, self->m_height - 1)) + uint64_t(rowBytes);
    const bool usable = plane.data && rowBytes > 0 && stride >= rowBytes &&
        !(plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) && offset + available <= plane.maxsize && available >= needed;
    if (usable) {
        const auto* source = static_cast<const uint8_t*>(plane.data) + plane.chunk->offset;
        Shared& shared = *self->m_shared;
        {
            // The copy is made under the mutex, so next() cannot take a reference to a
            // half-written picture.
            std::lock_guard guard(shared.lock);
            AVFrame* latest = shared.latest.get();
            // The reader may still hold the previous picture: a new buffer then, never a write into its pixels.
            if (latest->format != format || latest->width != self->m_width || latest->height != self->m_height ||
                !av_frame_is_writable(latest)) {
                // Unreferencing also resets the frame's fields, so format and size have to be set
                // again before av_frame_get_buffer() can work out the planes. A reader's own
                // reference keeps the old pixels alive.
                av_frame_unref(latest);
                latest->format = format;
                latest->width = self->m_width;
                latest->height = self->m_height;
                av_frame_get_buffer(latest, 0);
            }
            // If the allocation failed there are no pixels to write to, and this picture is
            // skipped.
            if (latest->data[0]) {
                av_image_copy_plane(latest->data[0], latest->linesize[0], source, stride, rowBytes, self->m_height);
                // Stamped with the wall clock at the time of the copy, the clock the microphone's
                // chunks are stamped on too.
                shared.latestUs = av_gettime();
                shared.fresh = true;
            }
        }
        shared.changed.notify_all();
    }
    // The buffer goes back whether or not it was usable; kept buffers would leave the compositor
    // with none to fill.
    pw_stream_queue_buffer(self->m_stream.get(), buffer);
}

// Blocks until there is a new picture, the last one is due again or the stream ends. The end is
// checked first, so a picture still waiting at that moment is not delivered. The frame belongs to
// this object and is overwritten by a later call.
AVFrame* PipeWireScreenSource::next(int64_t* timestampUs)
{
    // At 30 frames a second this is 33333 microseconds; a rate of zero or below is treated as 30.
    const auto interval = int64_t(1e6 / (m_frameRate > 0 ? m_frameRate : 30.0));
    std::unique_lock guard(m_shared->lock);
    for (;;) {
        if (m_shared->ended)
            return nullptr;
        if (m_shared->fresh) {
            m_shared->fresh = false;
            // The new reference shares its pixels with latest, which is why onProcess() finds that
            // frame not writable and allocates another.
            av_frame_unref(m_out.get());
            av_frame_ref(m_out.get(), m_shared->latest.get());
            *timestampUs = m_shared->latestUs;
            // Counted from the picture's own stamp: one stamped 1000000 is due again at 1033333 if
            // nothing newer comes.
            m_nextDueUs = m_shared->latestUs + interval;
            return m_out.get();
        }
        const int64_t now = av_gettime();
        // m_out has no data until a first picture was handed out, so there is nothing to repeat
        // before that.
        if (m_out->data[0] && now >= m_nextDueUs) {
            // The screen stands still: the same picture again, so the movie keeps its rate.
            *timestampUs = now;
            m_nextDueUs = now + interval;
            return m_out.get();
        }
        // Before the first picture the due time may already have passed; waiting at least a
        // millisecond keeps the loop from spinning. A new picture or the end wakes it early.
        m_shared->changed.wait_for(guard, std::chrono::microseconds(std::max<int64_t>(1000, m_nextDueUs - now)));
    }
}

QSize PipeWireScreenSource::size() const { return m_size; }

// Takes the mutex because end() may be writing the text on another thread.
QString PipeWireScreenSource::error() const
{
    std::lock_guard guard(m_shared->lock);
    return m_shared->error;
}
