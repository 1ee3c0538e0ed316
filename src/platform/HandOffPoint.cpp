#include "HandOffPoint.h"

#include "HandOffReceiver.h"

HandOffPoint::HandOffPoint() = default;

HandOffPoint::~HandOffPoint()
{
    end();
}

void HandOffPoint::install(std::unique_ptr<HandOffReceiver> receiver)
{
    std::unique_ptr<HandOffReceiver> previous;
    {
        std::lock_guard guard(m_lock);
        previous.reset(m_receiver);
        m_receiver = receiver.release();
    }
}

void HandOffPoint::end()
{
    install(nullptr);
}

bool HandOffPoint::post(std::function<void()> work)
{
    std::lock_guard guard(m_lock);
    if (!m_receiver)
        return false;
    m_receiver->post(std::move(work));
    return true;
}

void HandOffPoint::dropPending()
{
    // Only the receiver's own thread ends it, so it stays alive here without the lock; dropping frees work, which may
    // hand work over again.
    HandOffReceiver* receiver = nullptr;
    {
        std::lock_guard guard(m_lock);
        receiver = m_receiver;
    }
    if (receiver)
        receiver->dropPending();
}

QThread* HandOffPoint::thread() const
{
    std::lock_guard guard(m_lock);
    return m_receiver ? m_receiver->thread() : nullptr;
}
