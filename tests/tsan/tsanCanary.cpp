// Deliberate data races for the ThreadSanitizer job. Its ctest entry passes only when the sanitizer's exit code says
// it found a race, and scripts/tsan.sh fails unless the reports it expects (tests/tsan/expected-reports.txt) name
// the writers below, and fails on any other report.
// - A worker object on a QThread and a slot on the main thread, each run by a timer, write one field without a lock.
//   Both sides reach the field through Qt's event dispatch, so a suppression that hides races whose stacks pass
//   through Qt hides this one too.
// - Work handed over through the project's helpers (the main-thread hand-off, a worker queue) sees what the sender
//   wrote before handing it over, and the sanitizer is told so: a report of tsanCanaryEarlyWrite fails the job. What
//   the sender writes after handing the work over is a race the sanitizer must still report (tsanCanaryLateWrite):
//   the hand-off orders nothing more than it should.
#include "core/MainThread.h"
#include "core/WorkerQueue.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct TsanCanary {
    long field = 0;
    // Counted without ordering, so the counts add no synchronisation between the two writers.
    std::atomic<int> workerWrites{0};
    std::atomic<int> mainWrites{0};
    std::atomic<int> handOffsRun{0};
    // What the hand-offs read, kept so the reads are not optimised away.
    std::atomic<long> handedSum{0};
};

// Out of line and kept whole, so each report names them.
[[gnu::noipa]] void tsanCanaryWrite(TsanCanary& canary, long value)
{
    canary.field = canary.field + value;
}

// One hand-off's fields, fresh each time, so only the hand-off can order the two threads' accesses to them.
struct HandedOver {
    long before = 0;
    long after = 0;
};

[[gnu::noipa]] void tsanCanaryEarlyWrite(HandedOver& handed)
{
    handed.before = 1;
}

[[gnu::noipa]] void tsanCanaryLateWrite(HandedOver& handed)
{
    handed.after = 1;
}

[[gnu::noipa]] long tsanCanaryRead(const HandedOver& handed)
{
    return handed.before + handed.after;
}

constexpr int kHandOffs = 50;

// Hands one fresh pair of fields over with handOff, writing one field before and one after.
template <typename HandOff>
void handOver(TsanCanary& canary, HandOff handOff)
{
    auto handed = std::make_shared<HandedOver>();
    tsanCanaryEarlyWrite(*handed);
    handOff([handed, &canary] {
        canary.handedSum.fetch_add(tsanCanaryRead(*handed), std::memory_order_relaxed);
        canary.handOffsRun.fetch_add(1, std::memory_order_relaxed);
    });
    tsanCanaryLateWrite(*handed);
}

class CanaryWorker : public QObject {
public:
    explicit CanaryWorker(TsanCanary& canary) : m_canary(canary) {}

    // Runs on the worker thread, as it starts.
    void begin()
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            tsanCanaryWrite(m_canary, 1);
            m_canary.workerWrites.fetch_add(1, std::memory_order_relaxed);
        });
        timer->start(1);
    }

private:
    TsanCanary& m_canary;
};

}

extern "C" const char* __tsan_default_options()
{
    return "suppressions=" VELMO_TSAN_SUPPRESSIONS " ignore_noninstrumented_modules=1 exitcode=66";
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TsanCanary canary;
    QThread thread;
    thread.setObjectName(QStringLiteral("CanaryWorker"));
    // The worker lives and ends on its thread: what the main thread did before starting the thread is ordered
    // before it, and nothing of the worker is touched by the main thread afterwards.
    auto* worker = new CanaryWorker(canary);
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, worker, &CanaryWorker::begin, Qt::DirectConnection);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater, Qt::DirectConnection);
    thread.start();

    // From a thread to the main thread, and from the main thread to a worker queue.
    std::thread sender([&canary] {
        for (int i = 0; i < kHandOffs; ++i)
            handOver(canary, [](std::function<void()> work) { onMain(std::move(work)); });
    });
    QThreadPool* queue = newWorkerQueue(QStringLiteral("CanaryQueue"), 1);
    for (int i = 0; i < kHandOffs; ++i)
        handOver(canary, [queue](std::function<void()> work) { runOn(*queue, std::move(work)); });

    // Every side writes many times, however slowly a busy machine runs them; the run ends then, or after 30 s.
    QTimer mainTimer;
    QObject::connect(&mainTimer, &QTimer::timeout, &app, [&canary] {
        tsanCanaryWrite(canary, -1);
        const int mainWrites = canary.mainWrites.fetch_add(1, std::memory_order_relaxed) + 1;
        if (mainWrites >= 100 && canary.workerWrites.load(std::memory_order_relaxed) >= 100
            && canary.handOffsRun.load(std::memory_order_relaxed) >= 2 * kHandOffs)
            QCoreApplication::quit();
    });
    mainTimer.start(1);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    sender.join();
    queue->waitForDone();
    thread.quit();
    thread.wait();
    return code;
}
