#pragma once

#include <QObject>

#include <functional>

class HandOffPoint;

// Runs the work handed to it on the thread it lives on, as that thread's event loop comes to it, in the order handed.
// What the caller did before handing work over is seen by the work; ThreadSanitizer is told so, since the hand-off
// passes through Qt's event queue out of its sight.
class HandOffReceiver final : public QObject {
public:
    explicit HandOffReceiver(QObject* parent = nullptr);

    // From any thread.
    void post(std::function<void()> work);
    // Drops the work still waiting, unrun; on the receiver's thread.
    void dropPending();

    // The main thread's receiver, made with the application object and ended with it; empty before and after.
    static HandOffPoint& mainThread();

protected:
    bool event(QEvent* event) override;
};
