#include "VisionEngine.h"

#include "core/Singleton.h"

#include <atomic>

namespace {
// Atomic because engine starts and stops run off the main thread and look the engine up there.
std::atomic<VisionEngine*> installed{nullptr};
}

QString VisionEngine::initIncreasesResolution()
{
    VLOG_WARNING(QStringLiteral("No super-resolution engine is installed"));
    return {};
}

QString VisionEngine::increasesResolutionUnavailable()
{
    return {};
}

void VisionEngine::freeIncreasesResolution()
{
}

QString VisionEngine::initAutomaticCorrection()
{
    VLOG_WARNING(QStringLiteral("No automatic-correction engine is installed"));
    return {};
}

void VisionEngine::freeAutomaticCorrection()
{
}

void VisionEngine::makeIncreasesResolution(const QImage& image)
{
    Q_UNUSED(image);
    VLOG_WARNING(QStringLiteral("No super-resolution engine is installed"));
}

void VisionEngine::makeAutomaticCorrection(const QImage& image, bool unlock)
{
    Q_UNUSED(image);
    Q_UNUSED(unlock);
    VLOG_WARNING(QStringLiteral("No automatic-correction engine is installed"));
}

VisionEngine& VisionEngine::shared()
{
    static VisionEngine standIn;
    // Loaded once, so the null test and the dereference see the same pointer even if setShared()
    // runs in between.
    VisionEngine* engine = installed.load();
    return engine ? *engine : standIn;
}

void VisionEngine::setShared(VisionEngine* engine)
{
    // References handed out earlier stay in use, so the replaced engine must outlive them.
    installed.store(engine);
}
