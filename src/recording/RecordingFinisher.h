#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CaptureUploader;
class QGuiApplication;
class QTimer;
class QWidget;
class ScreenRecorder;

// Finishes the recordings their record panel has let go of before their file was done: a new recording was
// started, or the live window went (closed, or its camera lost). Each is stopped if it still records; its finished
// file goes to the automatic upload and a failure to an alert, as the panel would have done, and the recorder is
// deleted once its report is in. The application makes one at start-up and keeps it to the end, and its quit waits
// for the files still being finished, for a bounded time. Main thread only.
class RecordingFinisher : public QObject {
    Q_OBJECT
public:
    // How long a quit waits at most for the files still being finished.
    static constexpr int kQuitBoundMs = 10000;

    explicit RecordingFinisher(CaptureUploader& uploader, QObject* parent = nullptr);
    // Recorders still unfinished are let go: their files are finished on the recorders' own threads, unreported.
    ~RecordingFinisher() override;

    // Takes a recorder; notes about its upload appear over toastsOver while that lives.
    void adopt(std::unique_ptr<ScreenRecorder> recorder, QWidget* toastsOver = nullptr);
    // Whether every adopted recording is finished.
    bool isIdle() const { return m_kept.empty(); }
    // Runs then once every adopted recording is finished, or after boundMs, whichever comes first.
    void whenIdle(int boundMs, std::function<void()> then);
    // The application no longer quits as its last window closes, but once the files still being finished are done
    // (at most kQuitBoundMs later).
    void holdQuitOf(QGuiApplication& application);

signals:
    // The last adopted recording is finished.
    void idled();

private:
    class Kept;
    void release(Kept* kept);

    CaptureUploader& m_uploader;
    std::vector<std::unique_ptr<Kept>> m_kept;
};
