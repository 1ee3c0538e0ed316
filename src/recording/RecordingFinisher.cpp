/*
 * Keeps each recorder handed to it alive until its stop completes, and acts as its delegate
 * meanwhile. adopt() stores the recorder in m_kept and stops it; the completion leads to
 * release(), which removes the entry and emits idled when none is left. whenIdle() waits for that
 * signal or a timer, and holdQuitOf() uses it to delay the quit that follows the last window's
 * closing.
 */
#include "RecordingFinisher.h"

#include "ScreenRecorder.h"
#include "ScreenRecorderDelegate.h"
#include "livehost/CaptureUpload.h"

#include "widgets/Alert.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

// One recording being finished, and the reports it makes meanwhile.
class RecordingFinisher::Kept : public ScreenRecorderDelegate {
public:
    Kept(std::unique_ptr<ScreenRecorder> recorder, CaptureUploader& uploader, QWidget* toastsOver)
        : recorder(std::move(recorder))
        , uploader(uploader)
        , toastsOver(toastsOver)
    {
    }

    void uploadCapturedFile(const QUrl& url) override { CaptureUpload::upload(uploader, url, toastsOver); }

    void screenRecorderDidFail(const QString& message) override
    {
        Alert::shared().showDoneAlert(AlertPresenter::custom, AlertStyle::warning,
                                      QCoreApplication::translate("Localizable", "That is an error!"), message);
    }

    std::unique_ptr<ScreenRecorder> recorder;
    CaptureUploader& uploader;
    QPointer<QWidget> toastsOver;
};

RecordingFinisher::RecordingFinisher(CaptureUploader& uploader, QObject* parent) : QObject(parent), m_uploader(uploader) {}

RecordingFinisher::~RecordingFinisher()
{
    // Cleared first, so no recorder still points at a Kept while the entries are being destroyed.
    for (const auto& kept : m_kept)
        kept->recorder->setDelegate(nullptr);
}

void RecordingFinisher::adopt(std::unique_ptr<ScreenRecorder> recorder, QWidget* toastsOver)
{
    if (!recorder)
        return;
    auto kept = std::make_unique<Kept>(std::move(recorder), m_uploader, toastsOver);
    Kept* raw = kept.get();
    raw->recorder->setDelegate(raw);
    // Stored before the stop, because stopRecording may call the completion at once and release()
    // must then find the entry. raw stays valid when the vector grows, since only the owning
    // pointers move.
    m_kept.push_back(std::move(kept));
    // The completion comes once the recorder has made its reports (at once for one that has made them already).
    QPointer<RecordingFinisher> self(this);
    raw->recorder->stopRecording([self, raw](bool) {
        if (self)
            self->release(raw);
    });
}

void RecordingFinisher::release(Kept* kept)
{
    const auto found =
        std::find_if(m_kept.begin(), m_kept.end(), [kept](const auto& candidate) { return candidate.get() == kept; });
    if (found == m_kept.end())
        return;
    // Moved out before the erase, so the entry lives on to the end of this function and the
    // recorder is not deleted inside its own call.
    std::unique_ptr<Kept> done = std::move(*found);
    m_kept.erase(found);
    // The recorder is still calling its completions.
    done->recorder->setDelegate(nullptr);
    done->recorder.release()->deleteLater();
    if (m_kept.empty())
        emit idled();
}

void RecordingFinisher::whenIdle(int boundMs, std::function<void()> then)
{
    if (isIdle()) {
        then();
        return;
    }
    // Shared by the timeout and the idled connection. run empties it before calling, so whichever
    // comes second finds nothing to run.
    auto once = std::make_shared<std::function<void()>>(std::move(then));
    auto run = [once] {
        if (*once)
            std::exchange(*once, {})();
    };
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, run);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    // The timer is the context of this connection, so the connection goes when the timer is
    // deleted.
    connect(this, &RecordingFinisher::idled, timer, [timer, run] {
        run();
        timer->deleteLater();
    });
    timer->start(boundMs);
}

void RecordingFinisher::holdQuitOf(QGuiApplication& application)
{
    application.setQuitOnLastWindowClosed(false);
    connect(&application, &QGuiApplication::lastWindowClosed, this,
            [this] { whenIdle(kQuitBoundMs, [] { QCoreApplication::quit(); }); });
}
