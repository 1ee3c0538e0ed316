#pragma once

#include <functional>
#include <memory>
#include <mutex>

class HandOffReceiver;
class QThread;

// A receiver that any thread may hand work to while its owner may end it: handing over and ending exclude each other,
// so work reaches a receiver that is alive or is not posted at all.
class HandOffPoint final {
public:
    HandOffPoint();
    ~HandOffPoint();
    HandOffPoint(const HandOffPoint&) = delete;
    HandOffPoint& operator=(const HandOffPoint&) = delete;

    // Takes the receiver in, ending the one held before; on the receivers' thread.
    void install(std::unique_ptr<HandOffReceiver> receiver);
    // Ends the receiver, its waiting work freed unrun; on its thread. Later work is refused.
    void end();

    // From any thread; false when no receiver is installed.
    bool post(std::function<void()> work);
    // Drops the work still waiting, unrun; on the receiver's thread.
    void dropPending();
    // The thread the receiver lives on; null when none is installed.
    QThread* thread() const;

private:
    // Recursive: freeing refused work may run a destructor that hands work over again.
    mutable std::recursive_mutex m_lock;
    HandOffReceiver* m_receiver = nullptr;
};
