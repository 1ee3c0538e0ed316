#pragma once

#include <QImage>

// The document-vision engines as a tile hands them frames. Each call returns at once; a result comes back as the
// notification "RefreshFetchDidDetectNotification" with the result image (QImage) as its object, from any thread.
// The vision subsystem installs its engines; until then a request is logged and never answered.
class VisionEngine {
public:
    virtual ~VisionEngine() = default;
    virtual void makeIncreasesResolution(const QImage& image);
    virtual void makeAutomaticCorrection(const QImage& image, bool unlock);

    static VisionEngine& shared();
    // Not owned; nullptr returns to the logging stand-in.
    static void setShared(VisionEngine* engine);
};
