#pragma once

#include <QFile>
#include <QString>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// Feeds an OwnSoundServer's pipe microphone from a thread of its own, in 5 ms blocks (48 kHz stereo 16-bit) at the
// wall clock's pace, as a sound card delivers its periods: silence, or a 1 kHz beep of 100 ms wherever the beep
// trigger asks for one. Stalled, it writes nothing, as a microphone that stops delivering; the source then gives
// the recording nothing until the feed resumes.
class PipeMicrophone {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBlockSamples = 240;
    static constexpr int kBeepSamples = kRate / 10;

    // Runs on the feed's thread at each block boundary, with that boundary's wall-clock time (microseconds since
    // the epoch, the clock recordings are stamped on); true starts a beep at that boundary.
    using BeepTrigger = std::function<bool(int64_t wallUs)>;

    ~PipeMicrophone() { stop(); }

    bool start(const QString& fifo, BeepTrigger trigger = {})
    {
        m_trigger = std::move(trigger);
        // The server holds the pipe open; one that stops reading it (nothing records) makes the feed lose blocks,
        // as a sound card's unread periods are lost, rather than block.
        m_fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_running = true;
        m_thread = std::thread([this] { feed(); });
        return true;
    }

    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void setStalled(bool stalled) { m_stalled = stalled; }

    static int64_t wallUs()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

private:
    void feed()
    {
        // A server that goes away ends the feed, not the test process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        constexpr int64_t blockUs = int64_t(kBlockSamples) * 1000000 / kRate;
        std::vector<int16_t> block(size_t(kBlockSamples) * 2);
        int64_t boundary = wallUs();
        int beepLeft = 0;
        int64_t beepSample = 0;
        while (m_running) {
            // The block that starts at this boundary is delivered once it is over.
            if (m_trigger && m_trigger(boundary)) {
                beepLeft = kBeepSamples;
                beepSample = 0;
            }
            for (int i = 0; i < kBlockSamples; ++i) {
                int16_t value = 0;
                if (beepLeft > 0) {
                    value = int16_t(16000 * std::sin(2 * M_PI * 1000.0 * double(beepSample++) / kRate));
                    --beepLeft;
                }
                block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = value;
            }
            boundary += blockUs;
            const int64_t wait = boundary - wallUs();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(wait));
            if (!m_stalled && ::write(m_fd, block.data(), block.size() * sizeof(int16_t)) < 0 && errno != EAGAIN)
                return;
        }
    }

    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stalled{false};
    BeepTrigger m_trigger;
};
