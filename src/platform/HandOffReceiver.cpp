#include "HandOffReceiver.h"

#include "HandOffPoint.h"
#include "ThreadHandOff.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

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

void endMainThreadReceiver()
{
    HandOffReceiver::mainThread().end();
}

// Runs as the application object is made, on its thread.
void startMainThreadReceiver()
{
    HandOffReceiver::mainThread().install(std::make_unique<HandOffReceiver>());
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

HandOffPoint& HandOffReceiver::mainThread()
{
    // Never freed: threads still running as the process exits may hand work over; once ended it refuses it.
    static auto* point = new HandOffPoint;
    return *point;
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
