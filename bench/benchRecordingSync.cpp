// Screen recorder: how far the sound is from the picture, at the start of a recording and at its end (target: at
// most 40 ms either way, also after 30 minutes). The display and the microphone are real inputs of the recorder
// (x11grab on an Xvfb of the bench's own, PulseAudio's pipe source) driven by one clock: every two seconds the
// screen turns white as a beep starts. Each offset is the beep's start less the first picture showing the flash; a
// faithful recording at 30 pictures a second gives 0 to -33 ms (the picture shows a flash only from the next grab).
//   benchRecordingSync [--seconds N]   (default 120; 1800 for the half-hour figure)
#include "capture/FlashBeepRig.h"

#include "recording/DesktopRecordingInputs.h"
#include "recording/RecordingEngine.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

namespace {

void report(const char* when, const QList<double>& offsets)
{
    if (offsets.isEmpty()) {
        std::printf("  %s: no flash and beep found\n", when);
        return;
    }
    const double mean = FlashBeepEvents::mean(offsets) * 1000;
    const auto [least, most] = std::minmax_element(offsets.begin(), offsets.end());
    std::printf("  %s: sound %+.1f ms from the picture on average over %lld flashes (%+.1f .. %+.1f); target within "
                "40 ms -> %s\n",
                when, mean, static_cast<long long>(offsets.size()), *least * 1000, *most * 1000,
                std::abs(mean) <= 40 ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    double seconds = 120;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[++i]);

    FlashBeepRig rig;
    QString why;
    if (!rig.start(&why)) {
        std::fprintf(stderr, "cannot set up the display and the microphone: %s\n", qPrintable(why));
        return 1;
    }
    QTemporaryDir folder;
    RecordingEngine::Settings settings;
    settings.destination = folder.filePath(QStringLiteral("sync.mov"));
    settings.quality = RecordingQuality::forPreference(1);
    settings.microphone = true;
    settings.microphoneID = QStringLiteral("classroom_mic");
    std::promise<RecordingOutcome> done;
    auto engine = RecordingEngine::start(settings, std::make_shared<DesktopRecordingInputs>(), {},
                                         [&done](const RecordingOutcome& outcome) { done.set_value(outcome); });
    while (engine->elapsedSeconds() < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Where the file's timeline starts on the wall clock (nothing was paused).
    const double originUs = double(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count()) -
                            engine->elapsedSeconds() * 1e6;
    engine->stop();
    const RecordingOutcome outcome = done.get_future().get();
    engine->join();

    const FlashBeepEvents events = FlashBeepEvents::of(settings.destination);
    const QList<double> offsets = events.offsets();
    std::printf("recording of %.0f s with a flash and a beep every 2 s (%s): %lld flashes, %lld beeps\n", seconds,
                outcome.end == RecordingEnd::stopped ? "ok" : qPrintable(outcome.detail),
                static_cast<long long>(events.flashes.size()), static_cast<long long>(events.beeps.size()));
    const qsizetype each = std::min<qsizetype>(10, offsets.size() / 2);
    report("start", offsets.mid(0, each));
    report("end", offsets.mid(offsets.size() - each));
    // Each stream against the moments the flashes and beeps were made, to tell which one strays.
    QList<double> made;
    for (int64_t madeUs : rig.flashedUs())
        made << (double(madeUs) - originUs) / 1e6;
    auto lateness = [&made](const QList<double>& found) {
        return FlashBeepEvents::mean(FlashBeepEvents::distances(made, found)) * 1000;
    };
    std::printf("  beeps %+.1f ms and flashes %+.1f ms from the moments they were made (the clock's reading of the start "
                "is good to a few ms)\n",
                lateness(events.beeps), lateness(events.flashes));
    return 0;
}
