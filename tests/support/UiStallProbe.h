#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

// A heartbeat on the main event loop: a precise timer ticks every few milliseconds and the probe keeps the longest
// time between two ticks, with the stage it happened in. Anything that holds the main thread shows up as a gap.
class UiStallProbe : public QObject {
public:
    explicit UiStallProbe(int intervalMs = 5, QObject* parent = nullptr);

    void start();
    void stop();
    // Names the part of the run that follows, for the report of the longest gap.
    void setStage(const QString& stage);

    double longestGapMs() const { return m_longestMs; }
    QString longestGapStage() const { return m_longestStage; }
    int beats() const { return m_beats; }
    int intervalMs() const { return m_intervalMs; }

private:
    void beat();

    int m_intervalMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    double m_longestMs = 0;
    QString m_stage;
    QString m_longestStage;
    int m_beats = 0;
};
