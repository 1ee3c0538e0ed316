#include "VisionEntryPoints.h"

#include "AutomaticCorrection.h"
#include "SuperResolution.h"
#include "VisionLog.h"

#include <memory>
#include <mutex>

namespace {

constexpr std::int32_t kRefused = -1;

// One process-wide engine of a kind. Its lock is held through init, release and submit, so a release waits for a
// submit under way and a submit never reaches an engine being destroyed.
template <typename Engine>
struct EngineSlot {
    std::mutex mutex;
    std::unique_ptr<Engine> engine;
};

EngineSlot<AutomaticCorrection>& correctionSlot()
{
    static EngineSlot<AutomaticCorrection> slot;
    return slot;
}

EngineSlot<SuperResolution>& resolutionSlot()
{
    static EngineSlot<SuperResolution> slot;
    return slot;
}

std::int32_t statusOf(const void* instance)
{
    const auto status = std::int32_t(reinterpret_cast<std::uintptr_t>(instance) & 0x7fffffff);
    return status == kRefused ? 0 : status;
}

std::int32_t logged(const char* text, std::int32_t status)
{
    visionLog(text, status);
    return status;
}

// The largest side a frame or its enlargement may have (a 4096 × 2304 frame at ×4): beyond it the result could not
// be held, and the worker would end on the frame instead of answering it.
constexpr std::int64_t kMaxSide = 16384;

// Why a frame cannot be submitted, or nullptr when it can. Checked before the pixels are read.
const char* badFrame(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols, std::int32_t scale)
{
    if (rows <= 0 || cols <= 0)
        return "a frame without pixels";
    if (!pixels)
        return "no pixels for the frame's size";
    if (scale < 1 || scale > 4)
        return "a scale other than 1 to 4";
    if (std::int64_t(rows) * scale > kMaxSide || std::int64_t(cols) * scale > kMaxSide)
        return "a frame too large to enlarge";
    return nullptr;
}

template <typename Engine, typename Make>
std::int32_t initEngine(EngineSlot<Engine>& slot, const char* text, Make make)
{
    std::lock_guard lock(slot.mutex);
    if (slot.engine)
        return logged(text, kRefused);
    try {
        slot.engine = make();
    } catch (const cv::Exception& e) {
        // A missing or unreadable model file: no engine, and the caller hears of it.
        visionLog(e.what());
        return logged(text, kRefused);
    }
    return logged(text, statusOf(slot.engine.get()));
}

template <typename Engine>
std::int32_t releaseEngine(EngineSlot<Engine>& slot, const char* text)
{
    std::lock_guard lock(slot.mutex);
    if (!slot.engine)
        return logged(text, kRefused);
    const std::int32_t status = statusOf(slot.engine.get());
    slot.engine.reset();
    return logged(text, status);
}

template <typename Engine, typename Submit>
std::int32_t submitFrame(EngineSlot<Engine>& slot, const char* text, const std::uint8_t* pixels, std::int32_t rows,
                         std::int32_t cols, std::int32_t scale, Submit submit)
{
    // A bad request is refused here, where the caller hears of it, rather than ending the engine's worker.
    if (const char* why = badFrame(pixels, rows, cols, scale)) {
        visionLog("Refused ", rows, " x ", cols, " at scale ", scale, ": ", why);
        return logged(text, kRefused);
    }
    std::lock_guard lock(slot.mutex);
    if (!slot.engine || !submit(*slot.engine))
        return logged(text, kRefused);
    // One line for every frame: at the level the log leaves out unless asked.
    const std::int32_t status = statusOf(slot.engine.get());
    visionTrace(text, status);
    return status;
}

const char* const kInitCorrection = "Exp Init AutomaticCorrection s32ret = ";
const char* const kReleaseCorrection = "Exp Release AutomaticCorrection s32ret = ";
const char* const kCorrection = "Exp AutomaticCorrection s32ret = ";
const char* const kInitResolution = "Exp Init SuperResolution s32ret = ";
const char* const kReleaseResolution = "Exp Release SuperResolution s32ret = ";
const char* const kResolution = "Exp SuperResolution s32ret = ";

}

extern "C" {

std::int32_t ExpInitAutomaticCorrectionWithPaths(std::int32_t mode, VisionResultCallback callback,
                                                 const char* prototxtPath, const char* caffemodelPath)
{
    if (!callback)
        return kRefused;
    return initEngine(correctionSlot(), kInitCorrection, [&] {
        return std::make_unique<AutomaticCorrection>(mode, callback, prototxtPath ? prototxtPath : "",
                                                     caffemodelPath ? caffemodelPath : "");
    });
}

std::int32_t ExpInitAutomaticCorrection(std::int32_t mode, VisionResultCallback callback)
{
    if (!callback)
        return kRefused;
    return initEngine(correctionSlot(), kInitCorrection,
                      [&] { return std::make_unique<AutomaticCorrection>(mode, callback); });
}

std::int32_t ExpReleaseAutomaticCorrection()
{
    return releaseEngine(correctionSlot(), kReleaseCorrection);
}

std::int32_t ExpAutomaticCorrection(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols,
                                    std::uint8_t unlock)
{
    return submitFrame(correctionSlot(), kCorrection, pixels, rows, cols, 1, [&](AutomaticCorrection& engine) {
        return engine.submit(pixels, rows, cols, unlock != 0);
    });
}

std::int32_t ExpAutomaticCorrectionUnlocked(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols)
{
    return ExpAutomaticCorrection(pixels, rows, cols, 1);
}

std::int32_t ExpInitSuperResolutionWithPaths(std::int32_t mode, VisionResultCallback callback, const char* x2Path,
                                             const char* x3Path, const char* x4Path)
{
    if (!callback)
        return kRefused;
    return initEngine(resolutionSlot(), kInitResolution, [&] {
        return std::make_unique<SuperResolution>(mode, callback, x2Path ? x2Path : "", x3Path ? x3Path : "",
                                                 x4Path ? x4Path : "");
    });
}

std::int32_t ExpInitSuperResolution(std::int32_t mode, VisionResultCallback callback)
{
    if (!callback)
        return kRefused;
    return initEngine(resolutionSlot(), kInitResolution,
                      [&] { return std::make_unique<SuperResolution>(mode, callback); });
}

std::int32_t ExpReleaseSuperResolution()
{
    return releaseEngine(resolutionSlot(), kReleaseResolution);
}

std::int32_t ExpSuperResolution(const std::uint8_t* pixels, std::int32_t rows, std::int32_t cols, std::int32_t scale)
{
    return submitFrame(resolutionSlot(), kResolution, pixels, rows, cols, scale,
                       [&](SuperResolution& engine) { return engine.submit(pixels, rows, cols, scale); });
}
}
