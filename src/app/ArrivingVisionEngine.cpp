/*
 * Forwards vision calls to an engine that may arrive later from another thread. The init calls
 * block until arrive() has delivered an engine or a failure, while the others look once and never
 * wait. One mutex guards the arrival state and the call count, and one condition variable
 * announces changes to both.
 */
#include "ArrivingVisionEngine.h"

#include <QCoreApplication>

// A count is used instead of holding the lock, so a long engine call does not block arrive() or
// other callers.
ArrivingVisionEngine::Call::Call(ArrivingVisionEngine& engine)
    : m_engine(engine)
{
    std::lock_guard lock(m_engine.m_lock);
    ++m_engine.m_calls;
}

ArrivingVisionEngine::Call::~Call()
{
    // Told under the lock: once it is released the engine may be gone.
    std::lock_guard lock(m_engine.m_lock);
    --m_engine.m_calls;
    m_engine.m_arrived.notify_all();
}

ArrivingVisionEngine::~ArrivingVisionEngine()
{
    // Wakes any waiting start with a failure; if something has already arrived this changes
    // nothing. Then the count must fall to zero before the members go.
    arrive(nullptr, QStringLiteral("the application is closing"));
    std::unique_lock lock(m_lock);
    m_arrived.wait(lock, [this] { return m_calls == 0; });
}

void ArrivingVisionEngine::arrive(VisionEngine* engine, const QString& failure)
{
    {
        std::lock_guard lock(m_lock);
        // The first arrival wins, so waiting threads cannot see the engine change afterwards.
        if (m_hasArrived)
            return;
        m_hasArrived = true;
        m_engine = engine;
        m_failure = failure;
    }
    m_arrived.notify_all();
}

VisionEngine* ArrivingVisionEngine::engine() const
{
    std::lock_guard lock(m_lock);
    return m_engine;
}

VisionEngine* ArrivingVisionEngine::awaitEngine(QString& failure)
{
    std::unique_lock lock(m_lock);
    m_arrived.wait(lock, [this] { return m_hasArrived; });
    failure = m_failure;
    return m_engine;
}

QString ArrivingVisionEngine::initIncreasesResolution()
{
    const Call call(*this);
    QString failure;
    VisionEngine* loaded = awaitEngine(failure);
    if (!loaded)
        return QCoreApplication::translate("OpenCV", "Super resolution is unavailable: %1").arg(failure);
    return loaded->initIncreasesResolution();
}

void ArrivingVisionEngine::freeIncreasesResolution()
{
    const Call call(*this);
    // Does not wait: if no engine has arrived there is nothing to free.
    if (VisionEngine* loaded = engine())
        loaded->freeIncreasesResolution();
}

QString ArrivingVisionEngine::initAutomaticCorrection()
{
    const Call call(*this);
    QString failure;
    VisionEngine* loaded = awaitEngine(failure);
    if (!loaded)
        return QCoreApplication::translate("OpenCV", "Curve-flatten correction is unavailable: %1").arg(failure);
    return loaded->initAutomaticCorrection();
}

void ArrivingVisionEngine::freeAutomaticCorrection()
{
    const Call call(*this);
    if (VisionEngine* loaded = engine())
        loaded->freeAutomaticCorrection();
}

void ArrivingVisionEngine::makeIncreasesResolution(const QImage& image)
{
    const Call call(*this);
    // Before arrival, or after a failed load, the base class handles the frame.
    if (VisionEngine* loaded = engine())
        loaded->makeIncreasesResolution(image);
    else
        VisionEngine::makeIncreasesResolution(image);
}

void ArrivingVisionEngine::makeAutomaticCorrection(const QImage& image, bool unlock)
{
    const Call call(*this);
    if (VisionEngine* loaded = engine())
        loaded->makeAutomaticCorrection(image, unlock);
    else
        VisionEngine::makeAutomaticCorrection(image, unlock);
}
