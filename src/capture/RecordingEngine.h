#pragma once

#include "RecordingInputs.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// How a recording ended.
enum class RecordingEnd { stopped, maximumFileSize, maximumDuration, diskFull, noDataCaptured, failed };

struct RecordingOutcome {
    RecordingEnd end = RecordingEnd::stopped;
    // What went wrong, for the log and for a failure without a message of its own.
    QString detail;
    // The movie file holds a readable recording (its header at least).
    bool fileWritten = false;
};

// The picture size and encoder quality of a recording, by the quality preference: a box the picture is scaled
// down into (0 = the display's own size) and x264's constant rate factor.
struct RecordingQuality {
    int maxWidth = 0;
    int maxHeight = 0;
    int crf = 23;
    static RecordingQuality forPreference(int videoQuality);
};

struct RecordingLimits {
    int64_t maxDurationUs = int64_t(21600) * 1000000;
    int64_t maxBytes = int64_t(10737418240);
};

// One recording on the FFmpeg libraries: the display and an optional microphone are read on threads of their
// own, the picture encoded H.264 and the sound AAC into a fragmented MP4 that is finalised at the end, so a crash
// keeps everything up to the last fragment (one a second). A pause drops what is captured meanwhile and shifts
// later time stamps back by the pause; sound is stamped by its sample count and gaps in it are filled with silence,
// so it stays with the picture. The engine keeps itself alive until its threads have finished the file.
class RecordingEngine : public std::enable_shared_from_this<RecordingEngine> {
public:
    struct Settings {
        QString destination;
        RecordingQuality quality;
        bool microphone = false;
        // The preferred device's unique identifier; the first device when no device has it.
        QString microphoneID;
        RecordingLimits limits;
    };
    // Both run on the engine's thread: started once the first picture is in the file's timeline, finished once
    // the file is closed.
    using Started = std::function<void()>;
    using Finished = std::function<void(const RecordingOutcome&)>;

    static std::shared_ptr<RecordingEngine> start(Settings settings, std::shared_ptr<const RecordingInputs> inputs,
                                                  Started started, Finished finished);
    ~RecordingEngine();

    void pause();
    void resume();
    // Ends the recording at this moment: what was captured before it still goes into the file, which is then
    // finalised on the engine's thread.
    void stop();
    bool isPaused() const;
    // Seconds of the file's timeline so far: wall time since the first picture, pauses left out; 0 before it.
    double elapsedSeconds() const;

    // Which device the microphone preference picks from the list, if any: the one with the identifier, else the
    // first.
    static std::optional<AudioInputDevice> chooseMicrophone(const QList<AudioInputDevice>& devices,
                                                            const QString& preferredID);

private:
    struct Output;
    RecordingEngine(Settings settings, std::shared_ptr<const RecordingInputs> inputs, Started started,
                    Finished finished);
    void run();
    void recordVideo(ScreenSource& video, Output& output, RecordingOutcome& outcome);
    void recordAudio(class CaptureInputReader& audio, Output& output);
    // Where a capture stamp lands in the file (microseconds from the first picture), or none while paused.
    std::optional<int64_t> recordingTime(int64_t wallUs) const;

    Settings m_settings;
    std::shared_ptr<const RecordingInputs> m_inputs;
    Started m_started;
    Finished m_finished;
    std::atomic<bool> m_stop{false};
    // The wall-clock moment of the stop; captures stamped from it on are not recorded.
    std::atomic<int64_t> m_stopAtUs{std::numeric_limits<int64_t>::max()};
    std::atomic<int64_t> m_originUs;
    mutable std::mutex m_pauseLock;
    // Pauses as wall-clock spans; an open pause ends at INT64_MAX.
    std::vector<std::pair<int64_t, int64_t>> m_pauses;
};
