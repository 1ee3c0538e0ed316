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
#include <thread>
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
// down into (0 = the display's own size), whether the file takes the box's size exactly (the picture then sits
// in it with black bars, scaled up or down), and x264's constant rate factor.
struct RecordingQuality {
    int maxWidth = 0;
    int maxHeight = 0;
    bool exactSize = false;
    int crf = 23;
    static RecordingQuality forPreference(int videoQuality);
    // The size of the file's picture for a display of width × height, and where the display's picture lies in it.
    struct Placement {
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        int pictureWidth = 0;
        int pictureHeight = 0;
    };
    Placement place(int width, int height) const;
};

// The container a recording is written in, by its file's extension, and the codecs that container takes: ".mov"
// QuickTime, ".m4v" Apple's MPEG-4 video, ".mp4" MPEG-4 (H.264 picture and AAC sound in each) and ".flv" Flash video
// (the same codecs); ".mpg" and ".mpeg" an MPEG-2 program stream (MPEG-2 picture, MPEG-1 Layer II sound); anything
// else QuickTime. The MPEG-4 family is written in fragments and the others stream by nature, so a crash keeps all but
// the last second either way.
struct RecordingFormat {
    const char* muxer = "mov";
    bool mpeg2 = false;
    bool fragmented = true;
    static RecordingFormat forFile(const QString& path);
};

struct RecordingLimits {
    int64_t maxDurationUs = int64_t(21600) * 1000000;
    int64_t maxBytes = int64_t(10737418240);
};

// One recording on the FFmpeg libraries: the display is grabbed on one thread from the moment it opens, the optional
// microphone read through a MicrophoneFeed, and the engine's own thread encodes both into the container the file's
// name asks for, with a key frame a second. A pause drops what is captured meanwhile and shifts later time stamps back by the pause.
// Sound is placed by its sample count, moved to where its stamps put it when it strays, and where the microphone
// gives nothing (a stall, a late start) silence stands in, so the sound stays with the picture and ends with it.
// The stop never waits for the microphone. The engine keeps itself alive until its thread has finished the file.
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
    // Started runs on the grabbing thread once the first picture is taken (the file's timeline starts there),
    // finished on the engine's thread once the file is closed (the thread ends right after it).
    using Started = std::function<void()>;
    using Finished = std::function<void(const RecordingOutcome&)>;

    static std::shared_ptr<RecordingEngine> start(Settings settings, std::shared_ptr<const RecordingInputs> inputs,
                                                  Started started, Finished finished);
    ~RecordingEngine();
    RecordingEngine(const RecordingEngine&) = delete;
    RecordingEngine& operator=(const RecordingEngine&) = delete;

    // After the finished report: waits out the few instructions the engine's thread has left.
    void join();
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
    struct Pictures;
    RecordingEngine(Settings settings, std::shared_ptr<const RecordingInputs> inputs, Started started,
                    Finished finished);
    void run();
    // On a thread of its own: grabs the display and converts each picture to the file's size, until the stop, the
    // source's end or the encoding side's word; a slow encode never delays a grab.
    void takePictures(ScreenSource& video, RecordingQuality::Placement place, Pictures& pictures);
    // Encodes the pictures taken, and the sound beside them, until the pictures end.
    void encodePictures(Output& output, Pictures& pictures, RecordingOutcome& outcome);
    // Places the microphone's sound up to now in the sound timeline; fills silence where it lags far behind the
    // picture at pictureUs.
    void placeSound(Output& output, int64_t pictureUs);
    // Ends the sound exactly where the picture ends.
    void finishSound(Output& output);
    // Ends the recording at a wall-clock moment (the earliest asked for holds).
    void stopAt(int64_t wallUs);
    // Where a capture stamp lands in the file (microseconds from the first picture), or none while paused.
    std::optional<int64_t> recordingTime(int64_t wallUs) const;

    Settings m_settings;
    std::shared_ptr<const RecordingInputs> m_inputs;
    Started m_started;
    Finished m_finished;
    std::thread m_thread;
    // The wall-clock moment of the stop; captures stamped from it on are not recorded.
    std::atomic<int64_t> m_stopAtUs{std::numeric_limits<int64_t>::max()};
    std::atomic<int64_t> m_originUs;
    mutable std::mutex m_pauseLock;
    // Pauses as wall-clock spans; an open pause ends at INT64_MAX.
    std::vector<std::pair<int64_t, int64_t>> m_pauses;
};
