/*
 * Measures how long the main event loop goes without ticking, and collects stacks that show what
 * held it. Each timer tick runs beat(), which charges the time since the previous beat to the last
 * stage in the list and passes the new beat time to the sampler. The sampler's thread compares
 * that time with the clock, signals the main thread once the gap is long enough, and files the
 * stacks under the gap's start time, which beat() later uses to claim them. stages() and report()
 * group the raw addresses and turn them into names. sampleStacks() has to come before start(),
 * which runs on the thread to be watched.
 */
#include "UiStallProbe.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>
#include <vector>

namespace {

// Stacks are stored innermost frame first, so a deeper one loses its outermost frames.
constexpr int kMaxFrames = 64;
// The frames of the signal handler and the kernel's return trampoline above the interrupted code.
constexpr int kHandlerFrames = 2;
// Frames compared when samples are grouped: the same place, whatever the harness below it.
constexpr int kGroupedFrames = 12;
// Bounds memory in a long hang: at one sample every 10 ms, 400 samples cover at least 4 s, and
// later ones are dropped.
constexpr int kMaxSamplesPerGap = 400;

using Frames = std::vector<void*>;

// Seconds and nanoseconds joined in one number: 2 s and 5 ns give 2000000005. With
// CLOCK_THREAD_CPUTIME_ID the result is the calling thread's own processor time.
qint64 clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

qint64 monotonicNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

// A function because SIGRTMIN is a run-time value in glibc, not a compile-time constant.
int sampleSignal()
{
    return SIGRTMIN + 5;
}

// Written by the signal handler on the main thread, read by the watchdog once done is set.
struct SampleSlot {
    void* frames[kMaxFrames];
    int count = 0;
    std::atomic<bool> done{false};
};

// A signal handler gets no user pointer, so the slot is reached through this global. It holds one
// slot, which allows one running sampler at a time; null means none is running.
std::atomic<SampleSlot*> g_slot{nullptr};

void takeSample(int)
{
    SampleSlot* slot = g_slot.load(std::memory_order_acquire);
    if (!slot)
        return;
    // The signal may land between a failed call and the interrupted code's look at errno, so the
    // value is put back before returning.
    const int savedErrno = errno;
    slot->count = backtrace(slot->frames, kMaxFrames);
    // The release store pairs with the acquire load in sample(): once the watchdog sees done, it
    // also sees count and the frames.
    slot->done.store(true, std::memory_order_release);
    errno = savedErrno;
}

// Names that are not mangled C++ names, such as main, make the demangler fail and are returned as
// they are. The demangler allocates its text with malloc, hence the free.
QString demangled(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = status == 0 && text ? QString::fromUtf8(text) : QString::fromUtf8(name);
    std::free(text);
    return result;
}

// Function and source line of each address, from the object's symbols and debug information: addr2line for the
// objects that have it, the dynamic symbol table otherwise.
QHash<void*, QString> resolve(const QList<void*>& addresses)
{
    QHash<void*, QString> names;
    // Grouped by object so that addr2line runs once per object, not once per address.
    QMap<QString, QList<QPair<void*, quintptr>>> byObject;
    for (void* address : addresses) {
        // A return address points past its call: look up the call itself.
        void* call = static_cast<char*>(address) - 1;
        Dl_info info{};
        if (!dladdr(call, &info) || !info.dli_fname) {
            names.insert(address, QStringLiteral("?? %1").arg(quintptr(address), 0, 16));
            continue;
        }
        const QString object = QString::fromLocal8Bit(info.dli_fname);
        // A first answer from the dynamic symbols, which stays in place if addr2line fails or does
        // not know the address.
        names.insert(address, (info.dli_sname ? demangled(info.dli_sname) : QStringLiteral("??")) + QStringLiteral(" in ")
                                  + QFileInfo(object).fileName());
        const auto* header = static_cast<const Elf64_Ehdr*>(info.dli_fbase);
        // A fixed-position executable is looked up by its absolute address, anything else by the
        // distance from its load base: a call at 0x7f0000001233 in an object loaded at
        // 0x7f0000000000 gives 0x1233.
        const quintptr offset = header->e_type == ET_EXEC ? quintptr(call)
                                                          : quintptr(call) - quintptr(info.dli_fbase);
        byObject[object].append({address, offset});
    }
    for (auto it = byObject.cbegin(); it != byObject.cend(); ++it) {
        // With -p the function and its source position share one line, so output line i belongs to
        // address i of this object.
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-p"), QStringLiteral("-e"),
                              it.key()};
        for (const auto& entry : it.value())
            arguments << QStringLiteral("0x%1").arg(entry.second, 0, 16);
        QProcess addr2line;
        addr2line.start(QStringLiteral("addr2line"), arguments);
        // Also false when addr2line cannot be started; the names found above then stand.
        if (!addr2line.waitForFinished(60000))
            continue;
        const QStringList lines = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (int i = 0; i < it.value().size() && i < lines.size(); ++i) {
            const QString& line = lines[i];
            if (line.startsWith(QLatin1String("??")))
                continue;
            QString text = line;
            // The object's name where the source line is unknown, the file's name otherwise.
            if (text.endsWith(QLatin1String(" at ??:0")) || text.endsWith(QLatin1String(" at ??:?")))
                text = text.section(QLatin1String(" at "), 0, 0) + QStringLiteral(" in ") + QFileInfo(it.key()).fileName();
            else
                text = text.section(QLatin1String(" at "), 0, 0) + QStringLiteral(" at ")
                    + QFileInfo(text.section(QLatin1String(" at "), -1)).fileName();
            names.insert(it.value()[i].first, text);
        }
    }
    return names;
}

// The event loop frames and everything below them belong to whoever runs the loop, not to what held it.
bool isLoopFrame(const QString& name)
{
    // Compared by prefix because a resolved name goes on with its argument list and source
    // position.
    return name.startsWith(QLatin1String("QEventLoop::exec")) || name.startsWith(QLatin1String("QEventLoop::processEvents"))
        || name.startsWith(QLatin1String("QCoreApplication::exec")) || name.startsWith(QLatin1String("QCoreApplication::processEvents"));
}

}

// The watchdog: reads the main thread's last heartbeat and, while a gap lasts past the threshold, interrupts the
// main thread with a signal whose handler records its stack.
class UiStallProbe::Sampler {
public:
    Sampler(int afterMs, int everyMs)
        : m_afterNs(qint64(afterMs) * 1000000)
        , m_every(everyMs)
    {
    }
    ~Sampler() { stop(); }

    // Must run on the thread to be watched, since pthread_self() picks the signal's target. A
    // running sampler has to be stopped first: assigning over a joinable std::thread ends the
    // process.
    void start(qint64 beatNs)
    {
        m_lastBeat.store(beatNs);
        m_main = pthread_self();
        // The first backtrace loads the unwinder, which allocates: never in the handler.
        void* warm[4];
        backtrace(warm, 4);
        struct sigaction action {};
        action.sa_handler = &takeSample;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(sampleSignal(), &action, &m_previous);
        // The handler and the slot are in place before the thread exists, so its first signal
        // finds both.
        g_slot.store(&m_slot, std::memory_order_release);
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }

    void stop()
    {
        // Covers a sampler that was never started or is already stopped, so the destructor can
        // call this in either case.
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // Joined before the slot is withdrawn: without a slot the handler returns without setting
        // done, and a sample() still waiting would loop forever. The old signal action comes back
        // last, when no more signals are sent.
        m_thread.join();
        g_slot.store(nullptr, std::memory_order_release);
        sigaction(sampleSignal(), &m_previous, nullptr);
    }

    void beatAt(qint64 ns) { m_lastBeat.store(ns, std::memory_order_release); }

    // The samples taken during the gap that began with the beat at gapStartNs.
    std::vector<Frames> takeGap(qint64 gapStartNs)
    {
        std::lock_guard lock(m_mutex);
        if (m_samplesGap != gapStartNs)
            return {};
        // Marks the batch as taken. The next sample then finds a different gap start and clears
        // the moved-from vector before using it.
        m_samplesGap = -1;
        return std::move(m_samples);
    }

private:
    void run()
    {
        // The lock is held except while waiting on m_wake and while sampling.
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(m_every));
            if (m_stop)
                break;
            // Read once, before sampling: if the main thread beats meanwhile, the late sample is
            // still filed under the old gap and cannot mix with the next one's.
            const qint64 gapStart = m_lastBeat.load(std::memory_order_acquire);
            if (monotonicNs() - gapStart < m_afterNs)
                continue;
            // sample() may wait long for the main thread, which itself needs this mutex in
            // takeGap() and stop().
            lock.unlock();
            const std::optional<Frames> frames = sample();
            lock.lock();
            if (!frames)
                continue;
            if (m_samplesGap != gapStart) {
                m_samples.clear();
                m_samplesGap = gapStart;
            }
            if (m_samples.size() < kMaxSamplesPerGap)
                m_samples.push_back(*frames);
        }
    }

    std::optional<Frames> sample()
    {
        // Cleared before the signal goes out, or the wait below could end on the previous sample's
        // flag.
        m_slot.done.store(false, std::memory_order_release);
        if (pthread_kill(m_main, sampleSignal()) != 0)
            return std::nullopt;
        // A loaded machine may take a while to run the main thread at all; the slot stays ours until it has.
        while (!m_slot.done.load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (m_slot.count <= kHandlerFrames)
            return std::nullopt;
        // Copied out so the slot can be reused; a count of 20 leaves 18 frames of the interrupted
        // code.
        return Frames(m_slot.frames + kHandlerFrames, m_slot.frames + m_slot.count);
    }

    const qint64 m_afterNs;
    const int m_every;
    // Start of the current gap, written by the main thread without the mutex so that a heartbeat
    // does not wait for the watchdog here.
    std::atomic<qint64> m_lastBeat{0};
    pthread_t m_main{};
    SampleSlot m_slot;
    struct sigaction m_previous {};
    // Guards m_stop, m_samplesGap and m_samples while the thread runs.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Start time of the gap that m_samples belongs to, or -1 when there is nothing to take.
    qint64 m_samplesGap = -1;
    std::vector<Frames> m_samples;
    std::thread m_thread;
};

struct UiStallProbe::StageRecord {
    QString name;
    double longestGapMs = 0;
    double longestGapCpuMs = 0;
    int beats = 0;
    std::vector<Frames> samples; // taken during the longest gap
};

UiStallProbe::UiStallProbe(int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &UiStallProbe::beat);
}

// Defined here because the header only declares Sampler, and unique_ptr needs the whole type to
// delete it. Deleting it stops and joins the watchdog.
UiStallProbe::~UiStallProbe() = default;

void UiStallProbe::sampleStacks(int afterMs, int everyMs)
{
    m_sampler = std::make_unique<Sampler>(afterMs, everyMs);
}

void UiStallProbe::start()
{
    m_stages.clear();
    m_beats = 0;
    m_clock.start();
    // The sampler is given this same value below; takeGap() matches gaps by exact start time, so
    // the two must not be read from the clock separately.
    m_lastNs = monotonicNs();
    m_lastCpuNs = clockNs(CLOCK_THREAD_CPUTIME_ID);
    setStage(QStringLiteral("start"));
    if (m_sampler)
        m_sampler->start(m_lastNs);
    m_timer.start();
}

void UiStallProbe::stop()
{
    // Closes the last gap while the sampler still runs, so a stall right before stop() is counted
    // with its stacks.
    beat();
    m_timer.stop();
    if (m_sampler)
        m_sampler->stop();
}

void UiStallProbe::setStage(const QString& stage)
{
    // The time since the last beat belongs to the stage that is ending.
    if (m_timer.isActive())
        beat();
    for (int i = 0; i < m_stages.size(); ++i) {
        if (m_stages[i]->name == stage) {
            // A stage entered again keeps its record and moves to the end, because current() is
            // whatever stands last.
            m_stages.move(i, m_stages.size() - 1);
            return;
        }
    }
    auto record = std::make_shared<StageRecord>();
    record->name = stage;
    m_stages.append(record);
}

UiStallProbe::StageRecord& UiStallProbe::current()
{
    return *m_stages.last();
}

// Also called directly by setStage() and stop(), so gaps end at stage changes too. Before start()
// it does nothing. Beats at 1000000 ns and 31000000 ns make a gap of 30 ms.
void UiStallProbe::beat()
{
    if (!m_clock.isValid() || m_stages.isEmpty())
        return;
    const qint64 now = monotonicNs();
    const qint64 gapStart = m_lastNs;
    const double gapMs = double(now - gapStart) / 1e6;
    const qint64 cpuNow = clockNs(CLOCK_THREAD_CPUTIME_ID);
    const double gapCpuMs = double(cpuNow - m_lastCpuNs) / 1e6;
    m_lastNs = now;
    m_lastCpuNs = cpuNow;
    if (m_sampler)
        m_sampler->beatAt(now);
    ++m_beats;
    StageRecord& stage = current();
    ++stage.beats;
    // A gap equal to the longest keeps the earlier record. Samples are replaced along with the
    // times, even by an empty list, so they do not outlive the gap they came from.
    if (gapMs > stage.longestGapMs) {
        stage.longestGapMs = gapMs;
        stage.longestGapCpuMs = gapCpuMs;
        stage.samples = m_sampler ? m_sampler->takeGap(gapStart) : std::vector<Frames>{};
    }
}

double UiStallProbe::longestGapMs() const
{
    double longest = 0;
    for (const auto& stage : m_stages)
        longest = std::max(longest, stage->longestGapMs);
    return longest;
}

QString UiStallProbe::longestGapStage() const
{
    QString name;
    // Below zero so that a stage with no gap yet can still be named. On a tie the stage earlier in
    // the list wins.
    double longest = -1;
    for (const auto& stage : m_stages) {
        if (stage->longestGapMs > longest) {
            longest = stage->longestGapMs;
            name = stage->name;
        }
    }
    return name;
}

QList<UiStallProbe::Stage> UiStallProbe::stages() const
{
    // The stack seen most often in each stage's longest gap, by its innermost frames.
    QList<Stage> result;
    // Parallel to result: the sample picked for each stage, or null without samples. The pointers
    // lead into the stage records.
    QList<const Frames*> chosen;
    QList<void*> addresses;
    for (const auto& record : m_stages) {
        Stage stage;
        stage.name = record->name;
        stage.longestGapMs = record->longestGapMs;
        stage.longestGapCpuMs = record->longestGapCpuMs;
        stage.beats = record->beats;
        stage.gapSamples = int(record->samples.size());
        std::map<Frames, int> counts;
        const Frames* best = nullptr;
        for (const Frames& frames : record->samples) {
            const Frames key(frames.begin(), frames.begin() + std::min<size_t>(frames.size(), kGroupedFrames));
            const int count = ++counts[key];
            // Strictly greater, so on a tie the group that reached the count first stays. For
            // samples A, B, B the choice moves to B when its count reaches 2.
            if (count > stage.stackSamples) {
                stage.stackSamples = count;
                best = &frames;
            }
        }
        chosen.append(best);
        if (best)
            for (void* address : *best)
                if (!addresses.contains(address))
                    addresses.append(address);
        result.append(stage);
    }
    // One call for the addresses of all stages, so addr2line does not run again for each stage.
    const QHash<void*, QString> names = resolve(addresses);
    for (int i = 0; i < result.size(); ++i) {
        if (!chosen[i])
            continue;
        for (void* address : *chosen[i]) {
            const QString name = names.value(address);
            if (isLoopFrame(name))
                break;
            result[i].stack.append(name);
        }
    }
    return result;
}

QString UiStallProbe::report(double goalMs) const
{
    constexpr int kFramesShown = 24;
    QString text;
    for (const Stage& stage : stages()) {
        text += QStringLiteral("%1 longest UI-thread gap %2 ms (ran %3 ms of it)%4\n")
                    .arg(stage.name, -48)
                    .arg(stage.longestGapMs, 7, 'f', 1)
                    .arg(stage.longestGapCpuMs, 5, 'f', 1)
                    .arg(stage.longestGapMs <= goalMs ? QString() : QStringLiteral("  over the goal"));
        // A gap of exactly goalMs is within the goal and gets no stack.
        if (stage.longestGapMs <= goalMs)
            continue;
        if (stage.stack.isEmpty()) {
            text += QStringLiteral("    no sample: the watchdog did not run during the gap either\n");
            continue;
        }
        text += QStringLiteral("    held by (%1 of %2 samples):\n").arg(stage.stackSamples).arg(stage.gapSamples);
        // Recursion (painting, layouts) repeats a few frames many times over: each is shown once.
        QStringList shown;
        for (const QString& frame : stage.stack) {
            if (shown.size() == kFramesShown)
                break;
            // Compared with the last three lines shown: in A B C A the second A is dropped, in A B
            // C D A it is printed again.
            if (shown.mid(std::max<qsizetype>(0, shown.size() - 3)).contains(frame))
                continue;
            shown.append(frame);
            text += QStringLiteral("      ") + frame.left(160) + QLatin1Char('\n');
        }
    }
    return text;
}
