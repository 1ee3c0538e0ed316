#pragma once

#include "display/VisionEngine.h"

// The tile's frames go to the document-vision engines of this subsystem.
class OpenCVVisionEngine : public VisionEngine {
public:
    QString initIncreasesResolution() override;
    QString increasesResolutionUnavailable() override;
    void freeIncreasesResolution() override;
    QString initAutomaticCorrection() override;
    void freeAutomaticCorrection() override;
    void makeIncreasesResolution(const QImage& image) override;
    void makeAutomaticCorrection(const QImage& image, bool unlock) override;
};
