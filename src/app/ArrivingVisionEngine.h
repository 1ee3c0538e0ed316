#pragma once

#include "display/VisionEngine.h"

#include <condition_variable>
#include <mutex>

// Stands for the document-vision engine until its module has been loaded. Starting an engine (always off the main
// thread) waits for the module; a frame handed on before it arrives is dropped, as the stand-in engine does.
class ArrivingVisionEngine : public VisionEngine {
public:
    ArrivingVisionEngine() = default;
    // A start still waiting is answered that the application is closing; every call under way leaves first.
    ~ArrivingVisionEngine() override;
    ArrivingVisionEngine(const ArrivingVisionEngine&) = delete;
    ArrivingVisionEngine& operator=(const ArrivingVisionEngine&) = delete;

    // Once, from any thread: the loaded engine, or nullptr with the reason it could not be loaded.
    void arrive(VisionEngine* engine, const QString& failure);
    // The loaded engine, or nullptr while none has arrived or when it could not be loaded.
    VisionEngine* engine() const;

    QString initIncreasesResolution() override;
    void freeIncreasesResolution() override;
    QString initAutomaticCorrection() override;
    void freeAutomaticCorrection() override;
    void makeIncreasesResolution(const QImage& image) override;
    void makeAutomaticCorrection(const QImage& image, bool unlock) override;

private:
    // Counts a call for the length of its scope, so the destructor can wait for it to leave.
    class Call {
    public:
        explicit Call(ArrivingVisionEngine& engine);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        ArrivingVisionEngine& m_engine;
    };

    // Waits for the module; the engine, or nullptr with why in failure.
    VisionEngine* awaitEngine(QString& failure);

    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    bool m_hasArrived = false;
    VisionEngine* m_engine = nullptr;
    QString m_failure;
    int m_calls = 0;
};
