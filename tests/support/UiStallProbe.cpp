#include "UiStallProbe.h"

UiStallProbe::UiStallProbe(int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intervalMs(intervalMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &UiStallProbe::beat);
}

void UiStallProbe::start()
{
    m_longestMs = 0;
    m_longestStage.clear();
    m_beats = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void UiStallProbe::stop()
{
    beat();
    m_timer.stop();
}

void UiStallProbe::setStage(const QString& stage)
{
    m_stage = stage;
}

void UiStallProbe::beat()
{
    if (!m_clock.isValid())
        return;
    const qint64 now = m_clock.nsecsElapsed();
    const double gapMs = double(now - m_lastNs) / 1e6;
    m_lastNs = now;
    ++m_beats;
    if (gapMs > m_longestMs) {
        m_longestMs = gapMs;
        m_longestStage = m_stage;
    }
}
