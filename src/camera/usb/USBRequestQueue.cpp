#include "USBRequestQueue.h"

#include "DeviceError.h"
#include "USBLog.h"

#include "core/MainThread.h"
#include "core/Timing.h"

#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

// What the worker shares with the queue; the worker holds it too, so a worker left behind by a request that does
// not return never reaches into a queue that has gone.
struct USBRequestQueue::Shared {
    struct Job {
        quint64 id = 0;
        Request request;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool closing = false;
    bool busy = false;
};

USBRequestQueue::USBRequestQueue(const QString& cameraName, QObject* parent)
    : QObject(parent), m_cameraName(cameraName), m_shared(std::make_shared<Shared>())
{
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, &USBRequestQueue::timedOut);
}

USBRequestQueue::~USBRequestQueue()
{
    std::deque<Shared::Job> dropped;
    bool busy = false;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
        dropped.swap(m_shared->jobs);
        busy = m_shared->busy;
    }
    m_shared->wake.notify_all();
    if (!m_worker)
        return;
    if (!busy) {
        m_worker->wait();
        delete m_worker;
        return;
    }
    // A request that does not return keeps its worker; the worker ends by itself once the request comes back.
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    if (m_worker->isFinished())
        m_worker->deleteLater();
}

QString USBRequestQueue::noAnswerMessage(const QString& cameraName)
{
    return tr("The camera \"%1\" does not answer. Unplug it and plug it in again.").arg(cameraName);
}

void USBRequestQueue::submit(const QObject* context, Request request, Done done)
{
    const quint64 id = m_nextId++;
    m_waiting.insert(id, Waiting{QPointer<const QObject>(context), context != nullptr, std::move(done)});
    if (isSilent()) {
        // Nothing runs behind a request that has not come back; the caller hears so on the next turn of the loop.
        QMetaObject::invokeMethod(
            this, [this, id] { deliver(id, Reply{{}, noAnswerMessage(m_cameraName), true}); }, Qt::QueuedConnection);
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->jobs.push_back(Shared::Job{id, std::move(request)});
    }
    m_shared->wake.notify_one();
    startWorker();
}

void USBRequestQueue::startWorker()
{
    if (m_worker)
        return;
    m_worker = QThread::create([shared = m_shared, alive = std::weak_ptr<int>(m_alive), self = this] {
        for (;;) {
            Shared::Job job;
            {
                std::unique_lock lock(shared->mutex);
                shared->busy = false;
                shared->wake.wait(lock, [&] { return shared->closing || !shared->jobs.empty(); });
                if (shared->closing)
                    return;
                job = std::move(shared->jobs.front());
                shared->jobs.pop_front();
                shared->busy = true;
            }
            const quint64 id = job.id;
            onMain([alive, self, id] {
                if (alive.lock())
                    self->started(id);
            });
            Reply reply;
            try {
                reply.value = job.request();
            } catch (const DeviceError& error) {
                reply.error = QString::fromUtf8(error.what());
            } catch (const std::exception& error) {
                reply.error = QString::fromUtf8(error.what());
            }
            // The request goes back with its reply so that whatever it holds is released on the main thread.
            onMain([alive, self, id, reply, request = std::move(job.request)] {
                if (alive.lock())
                    self->finished(id, reply);
            });
        }
    });
    m_worker->setObjectName(QStringLiteral("USBControlQueue"));
    m_worker->start();
}

void USBRequestQueue::started(quint64 id)
{
    if (!m_waiting.contains(id))
        return;
    m_runningId = id;
    m_answerTimer.start(Timing::ms(kAnswerSeconds));
}

void USBRequestQueue::finished(quint64 id, const Reply& reply)
{
    if (id == m_silentId) {
        // Late: the caller has already heard of the time-out. The camera answers again.
        m_silentId = 0;
        USBLOG_INFO(QStringLiteral("USB request answered after its time-out: ") + m_cameraName);
        return;
    }
    if (id == m_runningId) {
        m_answerTimer.stop();
        m_runningId = 0;
    }
    deliver(id, reply);
}

void USBRequestQueue::timedOut()
{
    if (!m_runningId)
        return;
    m_silentId = m_runningId;
    m_runningId = 0;
    USBLOG_ERROR(QStringLiteral("USB request timed out: ") + m_cameraName);
    deliver(m_silentId, Reply{{}, noAnswerMessage(m_cameraName), true});
    failQueued();
}

void USBRequestQueue::failQueued()
{
    std::deque<Shared::Job> queued;
    {
        std::lock_guard lock(m_shared->mutex);
        queued.swap(m_shared->jobs);
    }
    for (const Shared::Job& job : queued)
        deliver(job.id, Reply{{}, noAnswerMessage(m_cameraName), true});
}

void USBRequestQueue::deliver(quint64 id, const Reply& reply)
{
    const auto it = m_waiting.find(id);
    if (it == m_waiting.end())
        return;
    const Waiting waiting = it.value();
    m_waiting.erase(it);
    if (waiting.done && (!waiting.guarded || waiting.context))
        waiting.done(reply);
}
