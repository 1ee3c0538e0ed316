#pragma once

#include "RecordingEngine.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class RecorderSession;
class ScreenRecorderDelegate;

// Records the display, with the chosen microphone when "MicStatus" is on, into one movie file. One recorder per
// recording: made for its destination (reading "VideoQuality", "MicStatus" and "MicComboxValue" then), started,
// paused and resumed, stopped. Its maker makes its session the application's recording session, which other screens
// ask whether a recording runs. Capturing and encoding run on the recording engine's threads; the end of a recording
// reaches the delegate and the completion on the main thread. Main thread only.
class ScreenRecorder : public QObject {
    Q_OBJECT
public:
    ScreenRecorder(const QUrl& destination, std::shared_ptr<const RecordingInputs> inputs,
                   RecordingLimits limits = {}, QObject* parent = nullptr);
    ~ScreenRecorder() override;

    // Non-owning; the delegate outlives the recorder or clears itself with setDelegate(nullptr).
    void setDelegate(ScreenRecorderDelegate* delegate) { m_delegate = delegate; }
    QUrl destination() const { return m_destination; }
    std::shared_ptr<RecorderSession> session() const { return m_session; }

    // Nothing when a recording already runs.
    void startRecording();
    // Ends the recording; completion(true) once the file is finalised and reported, at once when nothing was
    // recording or the reports are made.
    void stopRecording(std::function<void(bool)> completion = {});
    void pauseRecording();
    void resumeRecording();
    bool isPaused() const;
    bool isRecording() const;
    // Seconds recorded so far, pauses left out.
    double elapsedSeconds() const;

    void configureMicrophone(bool enabled);
    void configureSession();

    // The text the user sees for a recording that ended badly; empty for one that ended well.
    static QString failureMessage(const RecordingOutcome& outcome);

signals:
    // The first picture of the recording is captured.
    void recordingStarted();

private:
    void finished(const RecordingOutcome& outcome);

    QUrl m_destination;
    std::shared_ptr<const RecordingInputs> m_inputs;
    RecordingEngine::Settings m_settings;
    std::shared_ptr<RecorderSession> m_session;
    std::shared_ptr<RecordingEngine> m_engine;
    ScreenRecorderDelegate* m_delegate = nullptr;
    bool m_started = false;
    std::vector<std::function<void(bool)>> m_completions;
};
