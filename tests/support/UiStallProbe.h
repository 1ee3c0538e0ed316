#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

// A heartbeat on the main event loop: a precise timer ticks every few milliseconds and the probe keeps, for each
// stage of a run, the longest time between two ticks. Anything that holds the main thread shows up as a gap.
// With sampling on, a watchdog thread interrupts the main thread while a gap lasts past a threshold and records
// its stack, so the report can tell what held it.
class UiStallProbe : public QObject {
public:
    struct Stage {
        QString name;
        double longestGapMs = 0;
        // How much of the longest gap the main thread spent running (the rest it waited for a processor, a lock
        // or a system call that sleeps).
        double longestGapCpuMs = 0;
        int beats = 0;
        // The stack seen most often while the stage's longest gap lasted, innermost frame first (empty when the
        // gap was never sampled), and how many of that gap's samples showed it.
        QStringList stack;
        int stackSamples = 0;
        int gapSamples = 0;
    };

    explicit UiStallProbe(int intervalMs = 5, QObject* parent = nullptr);
    ~UiStallProbe() override;

    // Samples the main thread's stack every everyMs while a gap lasts past afterMs. Call before start().
    void sampleStacks(int afterMs, int everyMs = 10);

    void start();
    void stop();
    // Names the part of the run that follows; each stage keeps its own longest gap.
    void setStage(const QString& stage);

    double longestGapMs() const;
    QString longestGapStage() const;
    int beats() const { return m_beats; }
    int intervalMs() const { return m_intervalMs; }
    // Every stage in the order they began, stacks resolved to function names and source lines.
    QList<Stage> stages() const;
    // A line per stage with its longest gap, and under each stage whose gap passed goalMs the stack that held it.
    QString report(double goalMs) const;

private:
    struct StageRecord;
    class Sampler;

    void beat();
    StageRecord& current();

    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_lastCpuNs = 0;
    int m_beats = 0;
    QList<std::shared_ptr<StageRecord>> m_stages;
    std::unique_ptr<Sampler> m_sampler;
};
