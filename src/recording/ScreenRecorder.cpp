#include "ScreenRecorder.h"

#include "RecorderSession.h"
#include "ScreenRecorderDelegate.h"

#include "core/MainThread.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"

#include <QFileInfo>
#include <QPointer>

namespace {
bool microphonePreference()
{
    return Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kMicStatus)) != 0;
}
}

ScreenRecorder::ScreenRecorder(const QUrl& destination, std::shared_ptr<const RecordingInputs> inputs,
                               RecordingLimits limits, QObject* parent)
    : QObject(parent)
    , m_destination(destination)
    , m_inputs(std::move(inputs))
{
    m_settings.destination = destination.toLocalFile();
    m_settings.limits = limits;
    configureMicrophone(microphonePreference());
    configureSession();
}

ScreenRecorder::~ScreenRecorder()
{
    // A recording still running when its recorder goes (the live window closed) is finished and kept: the engine
    // finalises the file on its own thread.
    if (m_engine)
        m_engine->stop();
}

void ScreenRecorder::configureMicrophone(bool enabled)
{
    m_settings.microphone = enabled;
    m_settings.microphoneID = Preferences::shared().stringForKey(QLatin1String(PreferenceKeys::kMicComboxValue));
}

void ScreenRecorder::configureSession()
{
    const QString qualityKey = QLatin1String(PreferenceKeys::kVideoQuality);
    const int quality = Preferences::shared().contains(qualityKey) ? Preferences::shared().integerForKey(qualityKey) : 1;
    m_settings.quality = RecordingQuality::forPreference(quality);
    m_session = std::make_shared<RecorderSession>();
}

void ScreenRecorder::startRecording()
{
    // One recorder, one recording.
    if (m_session->isRunning() || m_started)
        return;
    m_started = true;
    m_session->setRunning(true);
    VLOG_INFO(QStringLiteral("Recording into ") + m_settings.destination);
    // The engine may outlive this recorder; its reports find the recorder through a guard, and the session learns
    // of the end either way.
    QPointer<ScreenRecorder> self(this);
    std::shared_ptr<RecorderSession> session = m_session;
    m_engine = RecordingEngine::start(
        m_settings, m_inputs,
        [self] {
            onMain([self] {
                if (self)
                    emit self->recordingStarted();
            });
        },
        [self, session](const RecordingOutcome& outcome) {
            session->setRunning(false);
            onMain([self, outcome] {
                if (self)
                    self->finished(outcome);
            });
        });
}

void ScreenRecorder::stopRecording(std::function<void(bool)> completion)
{
    // Once the engine has gone the reports are made; until then (even past the file's end) the completion waits.
    if (!m_engine) {
        if (completion)
            completion(true);
        return;
    }
    if (completion)
        m_completions.push_back(std::move(completion));
    m_engine->stop();
}

void ScreenRecorder::pauseRecording()
{
    if (m_engine && m_session->isRunning())
        m_engine->pause();
}

void ScreenRecorder::resumeRecording()
{
    if (m_engine)
        m_engine->resume();
}

bool ScreenRecorder::isPaused() const { return m_engine && m_engine->isPaused(); }

bool ScreenRecorder::isRecording() const { return m_session->isRunning(); }

double ScreenRecorder::elapsedSeconds() const { return m_engine ? m_engine->elapsedSeconds() : 0.0; }

QString ScreenRecorder::failureMessage(const RecordingOutcome& outcome)
{
    switch (outcome.end) {
    case RecordingEnd::stopped: return QString();
    case RecordingEnd::maximumFileSize:
        return QStringLiteral("The recording stopped because it reached the file’s maximum size.");
    case RecordingEnd::maximumDuration:
        return QStringLiteral("The recording stopped because it reached the file’s maximum duration.");
    case RecordingEnd::diskFull: return QStringLiteral("The recording stopped because the disk is full.");
    case RecordingEnd::noDataCaptured:
        return QStringLiteral("Cannot record, please grant Velmo permission to access your screen recording.");
    case RecordingEnd::failed: return QStringLiteral("The recording stopped: ") + outcome.detail;
    }
    return QString();
}

void ScreenRecorder::finished(const RecordingOutcome& outcome)
{
    // The engine's thread has reported its end; no thread of the recording outlives this report.
    m_engine->join();
    m_engine.reset();
    const QString message = failureMessage(outcome);
    // A recording that never reached the disk has no file to hand on.
    if (m_delegate && outcome.fileWritten && QFileInfo::exists(m_settings.destination))
        m_delegate->uploadCapturedFile(m_destination);
    if (m_delegate && !message.isEmpty())
        m_delegate->screenRecorderDidFail(message);
    const auto completions = std::exchange(m_completions, {});
    for (const auto& completion : completions)
        completion(true);
}
