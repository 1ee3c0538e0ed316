// The longest time the main thread goes without turning its event loop along the camera road: discovery, a
// camera whose passcode comes from the keychain, the live window, super resolution starting on it (the
// application's engine with the shipped networks), a restart of the camera and its stream, closing.
// Each stage reports its own longest gap and, where a gap passed the goal, the main thread's stack as a watchdog
// sampled it during that gap. Run inside the test services (a session bus with an unlocked keychain):
// scripts/with-test-services.sh.
#include <QApplication>

#include <cstdio>

#include "app/CameraRoad.h"
#include "display/VisionEngine.h"
#include "vision/OpenCVVisionEngine.h"
#include "support/TestEnvironment.h"
#include "support/UiStallProbe.h"

namespace {
constexpr double kGoalMs = 50;
}

int main(int argc, char** argv)
{
    TestEnvironment::setUpProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));

    OpenCVVisionEngine engine;
    VisionEngine::setShared(&engine);
    UiStallProbe probe;
    probe.sampleStacks(int(kGoalMs * 0.6));
    CameraRoad::Options options;
    options.superResolution = true;
    const CameraRoad::Outcome outcome = CameraRoad::run(probe, options);
    engine.freeIncreasesResolution();
    VisionEngine::setShared(nullptr);
    if (!outcome.ok) {
        std::fprintf(stderr, "camera road failed: %s\n", qPrintable(outcome.failure));
        return 1;
    }
    std::printf("camera road: %d heartbeats of %d ms\n", probe.beats(), probe.intervalMs());
    std::printf("%s", qPrintable(probe.report(kGoalMs)));
    std::printf("longest UI-thread gap: %.1f ms during \"%s\" (goal <= %.0f ms)\n", probe.longestGapMs(),
                qPrintable(probe.longestGapStage()), kGoalMs);
    return 0;
}
