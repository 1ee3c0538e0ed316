#pragma once

#include <QImage>
#include <QString>

// The document-vision engines as a tile hands them frames. Each call returns at once; a result comes back as the
// notification "RefreshFetchDidDetectNotification" with the result image (QImage) as its object, from any thread.
// The vision subsystem installs its engines; until then a request is logged and never answered.
class VisionEngine {
public:
    virtual ~VisionEngine() = default;
    // Start and stop an engine. Start answers an empty text when the engine runs, else why it cannot run, in words
    // for the user. Both may take long (loading networks, joining a worker): callers run them off the main thread,
    // one at a time.
    virtual QString initIncreasesResolution();
    // Why super resolution could not start (its files are missing), asked before the teacher marks an area; a
    // quick look at the files only. Empty when it can.
    virtual QString increasesResolutionUnavailable();
    virtual void freeIncreasesResolution();
    virtual QString initAutomaticCorrection();
    virtual void freeAutomaticCorrection();
    virtual void makeIncreasesResolution(const QImage& image);
    virtual void makeAutomaticCorrection(const QImage& image, bool unlock);

    static VisionEngine& shared();
    // Not owned; nullptr returns to the logging stand-in.
    static void setShared(VisionEngine* engine);
};

// The entry of the module that brings the engines, exported as kVisionEngineEntry: the engine, which lives for the
// process.
using VisionEngineEntry = VisionEngine* (*)();
inline constexpr char kVisionEngineEntry[] = "velmoVisionEngine";
