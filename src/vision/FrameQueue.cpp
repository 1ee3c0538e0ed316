/*
 * Passes frames between threads under one mutex, with one condition for free space and one for
 * waiting frames. push and pop each signal the other side, and close wakes both so that their
 * loops see m_closed.
 */
#include "FrameQueue.h"

#include "VisionLog.h"

FrameQueue::FrameQueue(int capacity)
    : m_capacity(capacity)
{
}

bool FrameQueue::push(EngineFrame frame)
{
    std::unique_lock lock(m_mutex);
    while (!m_closed && m_frames.size() >= std::size_t(m_capacity)) {
        visionTrace("");
        visionTrace("Queue is full now, wait a minute!");
        m_notFull.wait(lock);
    }
    if (m_closed)
        return false;
    m_frames.push_back(std::move(frame));
    m_notEmpty.notify_one();
    return true;
}

EngineFrame FrameQueue::pop()
{
    std::unique_lock lock(m_mutex);
    while (!m_closed && m_frames.empty()) {
        visionTrace("");
        visionTrace("Queue is empty now, wait a minute!");
        m_notEmpty.wait(lock);
    }
    // Tested on emptiness, not on m_closed: frames queued before close still come out first, and
    // only then the stop frame.
    if (m_frames.empty())
        return EngineFrame::stop(false);
    visionTrace("Queue size == ", m_frames.size());
    EngineFrame frame = std::move(m_frames.front());
    m_frames.pop_front();
    m_notFull.notify_one();
    return frame;
}

std::size_t FrameQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

void FrameQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_notFull.notify_all();
    m_notEmpty.notify_all();
}

bool FrameQueue::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}
