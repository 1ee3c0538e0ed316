#include "MicrophoneFeed.h"

#include "CaptureInputReader.h"

#include "core/Singleton.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/time.h>
}

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// A recording that stops taking sound (its own thread held up) loses the oldest beyond this.
constexpr int64_t kMostQueuedUs = 10 * 1000000;
// The sound's clock follows its sample count; stamps that put it this much earlier, or (a stall, lost sound) this
// much later, move it.
constexpr int64_t kEarlierUs = 2000;
constexpr int64_t kLaterUs = 60000;

// The wall-clock moments of a stream of sound, by its sample count: steady against the jitter of its arrival, moved
// when the device's stamps say it is off.
class SoundClock {
public:
    explicit SoundClock(int rate) : m_rate(rate) {}

    // The moment of the first of count samples that the device stamps at stampUs.
    int64_t place(int64_t stampUs, int count)
    {
        const int64_t predicted = m_originUs + m_samples * 1000000 / m_rate;
        if (m_samples == 0 || stampUs < predicted - kEarlierUs || stampUs > predicted + kLaterUs)
            m_originUs = stampUs - m_samples * 1000000 / m_rate;
        const int64_t at = m_originUs + m_samples * 1000000 / m_rate;
        m_samples += count;
        return at;
    }

private:
    int m_rate;
    int64_t m_originUs = 0;
    int64_t m_samples = 0;
};
}

struct MicrophoneFeed::Shared {
    int rate = 0;
    AVChannelLayout layout{};
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    State state = State::opening;
    bool closed = false;
    std::deque<Chunk> chunks;
    int64_t queuedSamples = 0;

    ~Shared() { av_channel_layout_uninit(&layout); }
};

MicrophoneFeed::MicrophoneFeed(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

MicrophoneFeed::~MicrophoneFeed() { close(); }

std::shared_ptr<MicrophoneFeed> MicrophoneFeed::start(const CaptureInput& input, int rate,
                                                      const AVChannelLayout& layout, AVSampleFormat format)
{
    auto shared = std::make_shared<Shared>();
    shared->rate = rate;
    av_channel_layout_copy(&shared->layout, &layout);
    shared->format = format;
    std::thread([shared, input] {
        pthread_setname_np(pthread_self(), "RecorderSound");
        read(shared, input);
    }).detach();
    return std::shared_ptr<MicrophoneFeed>(new MicrophoneFeed(std::move(shared)));
}

MicrophoneFeed::State MicrophoneFeed::waitUntilOpened(int timeoutMs) const
{
    std::unique_lock guard(m_shared->lock);
    m_shared->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_shared->state != State::opening; });
    return m_shared->state;
}

std::vector<MicrophoneFeed::Chunk> MicrophoneFeed::take()
{
    std::lock_guard guard(m_shared->lock);
    std::vector<Chunk> taken(std::make_move_iterator(m_shared->chunks.begin()),
                             std::make_move_iterator(m_shared->chunks.end()));
    m_shared->chunks.clear();
    m_shared->queuedSamples = 0;
    return taken;
}

bool MicrophoneFeed::waitForSound(int timeoutMs) const
{
    std::unique_lock guard(m_shared->lock);
    return m_shared->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] {
        return !m_shared->chunks.empty() || m_shared->closed || m_shared->state == State::failed;
    }) && !m_shared->chunks.empty();
}

void MicrophoneFeed::close()
{
    std::lock_guard guard(m_shared->lock);
    m_shared->closed = true;
    m_shared->chunks.clear();
    m_shared->changed.notify_all();
}

void MicrophoneFeed::read(const std::shared_ptr<Shared>& shared, const CaptureInput& input)
{
    auto isClosed = [&shared] {
        std::lock_guard guard(shared->lock);
        return shared->closed;
    };
    CaptureInputReader reader;
    QString reason;
    const bool opened = reader.open(input, CaptureInputReader::Media::audio, &reason);
    {
        std::lock_guard guard(shared->lock);
        shared->state = opened ? State::open : State::failed;
        shared->changed.notify_all();
        if (shared->closed)
            return;
    }
    if (!opened) {
        VLOG_WARNING(QStringLiteral("Recording without microphone: ") + reason);
        return;
    }

    FFmpegPtr<SwrContext> converter;
    SoundClock clock(shared->rate);
    for (;;) {
        int64_t wallUs = 0;
        AVFrame* frame = reader.next(&wallUs);
        const int64_t arrivalUs = av_gettime();
        if (isClosed())
            return;
        if (!frame) {
            VLOG_WARNING(QStringLiteral("The microphone stopped: ") + reader.error());
            return;
        }
        if (!converter) {
            SwrContext* made = nullptr;
            if (swr_alloc_set_opts2(&made, &shared->layout, shared->format, shared->rate, &frame->ch_layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0
                || swr_init(made) < 0) {
                swr_free(&made);
                VLOG_WARNING(QStringLiteral("Recording without microphone: its sound cannot be converted"));
                return;
            }
            converter.reset(made);
        }
        // A live device's sound is placed by its arrival, less its length: the device's own stamps (PulseAudio's
        // latency reckoning) stray by tens of milliseconds from one recording to the next, and may even lie ahead
        // of the arrival. Arrivals only come late, so the sound's clock keeps to the earliest of them.
        const int64_t lengthUs = int64_t(frame->nb_samples) * 1000000 / std::max(1, frame->sample_rate);
        int64_t stampUs = input.live ? arrivalUs - lengthUs : wallUs;
        // What the converter still holds from earlier frames comes out first.
        stampUs -= swr_get_delay(converter.get(), 1000000);
        Chunk chunk{0, FFmpegPtr<AVFrame>(av_frame_alloc())};
        AVFrame* out = chunk.sound.get();
        out->format = shared->format;
        out->sample_rate = shared->rate;
        av_channel_layout_copy(&out->ch_layout, &shared->layout);
        out->nb_samples = swr_get_out_samples(converter.get(), frame->nb_samples);
        if (out->nb_samples <= 0 || av_frame_get_buffer(out, 0) < 0)
            continue;
        const int converted = swr_convert(converter.get(), out->data, out->nb_samples,
                                          const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (converted <= 0)
            continue;
        out->nb_samples = converted;
        chunk.wallUs = clock.place(stampUs, converted);

        std::lock_guard guard(shared->lock);
        if (shared->closed)
            return;
        shared->queuedSamples += converted;
        shared->chunks.push_back(std::move(chunk));
        while (shared->queuedSamples * 1000000 / shared->rate > kMostQueuedUs && shared->chunks.size() > 1) {
            shared->queuedSamples -= shared->chunks.front().sound->nb_samples;
            shared->chunks.pop_front();
        }
        shared->changed.notify_all();
    }
}
