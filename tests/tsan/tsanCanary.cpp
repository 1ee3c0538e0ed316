// A deliberate data race for the ThreadSanitizer job: a worker object on a QThread and a slot on the main thread,
// each run by a timer, write one field without a lock. Both sides reach the field through Qt's event dispatch,
// so a suppression that hides races whose stacks pass through Qt hides this one too. The job requires it to be
// reported: its ctest entry passes only when the sanitizer's exit code says it found a race, and scripts/tsan.sh
// fails unless the reports it expects (tests/tsan/expected-reports.txt) name this field's writer.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

struct TsanCanary {
    long field = 0;
    // Counted without ordering, so the counts add no synchronisation between the two writers.
    std::atomic<int> workerWrites{0};
    std::atomic<int> mainWrites{0};
};

// Out of line, so each report names it.
[[gnu::noinline]] void tsanCanaryWrite(TsanCanary& canary, long value)
{
    canary.field = canary.field + value;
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
    return "suppressions=" VELMO_TSAN_SUPPRESSIONS " exitcode=66";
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

    // Both sides write many times, however slowly a busy machine runs them; the run ends then, or after 30 s.
    QTimer mainTimer;
    QObject::connect(&mainTimer, &QTimer::timeout, &app, [&canary] {
        tsanCanaryWrite(canary, -1);
        const int mainWrites = canary.mainWrites.fetch_add(1, std::memory_order_relaxed) + 1;
        if (mainWrites >= 100 && canary.workerWrites.load(std::memory_order_relaxed) >= 100)
            QCoreApplication::quit();
    });
    mainTimer.start(1);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    thread.quit();
    thread.wait();
    return code;
}
