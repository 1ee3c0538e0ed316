/*
 * Forwards each call of the VisionEngine interface unchanged to the static functions of OpenCV,
 * and exports one C-named function through which the engine is obtained.
 */
#include "OpenCVVisionEngine.h"

#include "OpenCV.h"

QString OpenCVVisionEngine::initIncreasesResolution()
{
    return OpenCV::initIncreasesResolution();
}

QString OpenCVVisionEngine::increasesResolutionUnavailable()
{
    return OpenCV::increasesResolutionUnavailable();
}

void OpenCVVisionEngine::freeIncreasesResolution()
{
    OpenCV::freeIncreasesResolution();
}

QString OpenCVVisionEngine::initAutomaticCorrection()
{
    return OpenCV::initAutomaticCorrection();
}

void OpenCVVisionEngine::freeAutomaticCorrection()
{
    OpenCV::freeAutomaticCorrection();
}

void OpenCVVisionEngine::makeIncreasesResolution(const QImage& image)
{
    OpenCV::makeIncreasesResolution(image);
}

void OpenCVVisionEngine::makeAutomaticCorrection(const QImage& image, bool unlock)
{
    OpenCV::makeAutomaticCorrection(image, unlock);
}

extern "C" Q_DECL_EXPORT VisionEngine* velmoVisionEngine()
{
    // Built on the first call and shared by all later ones. The caller gets a pointer to a static
    // object and must not delete it.
    static OpenCVVisionEngine engine;
    return &engine;
}
