#pragma once

#include "EngineFrame.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

// Bounded first-in-first-out hand-over between the threads that submit frames and an engine's worker. It never
// drops a frame: a producer waits while it is full, the worker while it is empty. Once closed (its worker has
// ended) a push is refused at once and a pop on the empty queue returns the stop frame, so nobody waits forever.
class FrameQueue {
public:
    explicit FrameQueue(int capacity);

    // False when the queue is closed; the frame is then dropped.
    bool push(EngineFrame frame);
    EngineFrame pop();
    std::size_t size() const;
    int capacity() const { return m_capacity; }

    void close();
    bool isClosed() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::condition_variable m_notEmpty;
    std::deque<EngineFrame> m_frames;
    const int m_capacity;
    bool m_closed = false;
};
