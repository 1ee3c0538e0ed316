#include "HandOffReceiver.h"

#include "ThreadHandOff.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>

namespace {

// One piece of work. Released to ThreadSanitizer once made; acquired before the receiving thread reads any of it,
// whether it runs or is freed unrun.
class HandOffEvent final : public QEvent {
public:
    explicit HandOffEvent(std::function<void()> work) : QEvent(type()), m_work(std::move(work))
    {
        ThreadHandOff::release(this);
    }
    ~HandOffEvent() override { ThreadHandOff::acquire(this); }

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    void run() const { m_work(); }

private:
    std::function<void()> m_work;
};

std::atomic<HandOffReceiver*> g_mainThread{nullptr};

void endMainThreadReceiver()
{
    delete g_mainThread.exchange(nullptr);
}

// Runs as the application object is made, on its thread.
void startMainThreadReceiver()
{
    delete g_mainThread.exchange(new HandOffReceiver);
    qAddPostRoutine(endMainThreadReceiver);
}

}

Q_COREAPP_STARTUP_FUNCTION(startMainThreadReceiver)

HandOffReceiver::HandOffReceiver(QObject* parent) : QObject(parent) {}

void HandOffReceiver::post(std::function<void()> work)
{
    QCoreApplication::postEvent(this, new HandOffEvent(std::move(work)));
}

void HandOffReceiver::dropPending()
{
    QCoreApplication::removePostedEvents(this, HandOffEvent::type());
}

HandOffReceiver* HandOffReceiver::mainThread()
{
    return g_mainThread.load();
}

bool HandOffReceiver::event(QEvent* event)
{
    // Before the event's type is read: the event was made on the thread that posted it.
    ThreadHandOff::acquire(event);
    if (event->type() != HandOffEvent::type())
        return QObject::event(event);
    static_cast<HandOffEvent*>(event)->run();
    return true;
}
