#pragma once

#include "ScreenRecorderDelegate.h"

#include "livehost/LiveTool.h"
#include "livehost/ToolbarTag.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class CaptureUpload;
class LiveToolHost;
class MediaCaptureAuthorization;
class QLabel;
class QWidget;
class RecordingFinisher;
class RecordingInputs;
class ScreenRecorder;

// The live window's record panel: the microphone switch, pause and resume, the record button and the running
// clock. A recording goes into the library's "Recording" folder as "Video_" + time stamp + the extension chosen
// by "VideoFileFormat"; the finished file goes to the automatic upload, a failure to an alert. The panel sits over
// the toolbar's Record item; the clock shows while a recording runs. A recording the panel lets go of before its
// file is done (the next one starts, the window goes) is finished by the application's RecordingFinisher, which
// makes its reports. Main thread only.
class RecordingControl : public QObject, public ScreenRecorderDelegate, public LiveTool {
    Q_OBJECT
public:
    using Timestamp = std::function<QString()>;
    static constexpr int kRecordTag = ToolbarTag::record;

    RecordingControl(LiveToolHost& host, CaptureUpload& upload, std::shared_ptr<const RecordingInputs> inputs,
                     MediaCaptureAuthorization& authorization, RecordingFinisher& finisher, Timestamp timestamp = {},
                     QObject* parent = nullptr);
    ~RecordingControl() override;

    // The toolbar's Record item: refreshes the microphone image and opens or closes the panel.
    void toolbarRecordAction();
    // Identifiers: "Microphone", "Pause", "Recorder", "RecordTimer".
    void recordBtnsAction(const QString& identifier);
    // Starts a recording when none is in progress, stops it otherwise (also the USB camera's record button).
    void recorderAction();
    void startScreenRecorder(bool granted, const QUrl& destination);

    void updateRecordLiveTimer();
    void timerTick();
    void resetTimerToZero();
    void stopTimer();

    void uploadCapturedFile(const QUrl& url) override;
    void screenRecorderDidFail(const QString& message) override;
    void finishRecordingUI();

    // The extension of the next recording by "VideoFileFormat".
    static QString fileExtension();

    bool recordEnabled() const { return m_recordEnabled; }
    bool recordPause() const { return m_recordPause; }
    bool isTimerRunning() const { return m_recordTimer.isActive(); }
    bool isPanelOpen() const;
    ScreenRecorder* screenRecorder() const { return m_screenRecorder.get(); }
    // The clock as hours, minutes and seconds; tests set it to check the turn of the hour.
    void setClock(int hours, int minutes, int seconds);

    // As a tool of the live window: the Record item, its panel; choosing it closes the vision, annotation,
    // snipping, focus and split-screen panels; put away, the panel closes and a running clock stays.
    int toolbarTag() const override { return kRecordTag; }
    QWidget* panel() const override { return m_recordClickView; }
    QList<int> putsAway() const override;
    void putAway() override;
    void windowClosing() override;

    QWidget* recordClickView() const { return m_recordClickView; }
    QWidget* recordTimerView() const { return m_recordTimerView; }
    QLabel* recordTimerText() const { return m_recordTimerText; }
    QLabel* recorderLbl() const { return m_recorderLbl; }
    QLabel* microphoneImgView() const { return m_microphoneImgView; }
    QLabel* pausePlayImgView() const { return m_pausePlayImgView; }

signals:
    // A recording is in progress as far as the controls are concerned.
    void recordEnabledChanged(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void startRecording();
    void stopRecording(bool keepPauseImage);
    void makeRecorder(const QUrl& destination);
    void setRecordEnabled(bool enabled);
    void showClock();
    // "Recording Finished", and where the file goes.
    void showFinished();
    // Hands the recorder, running or finishing, to the finisher, whose notes appear over toastsOver.
    void letGo(QWidget* toastsOver);

    LiveToolHost& m_host;
    CaptureUpload& m_upload;
    std::shared_ptr<const RecordingInputs> m_inputs;
    MediaCaptureAuthorization& m_authorization;
    QPointer<RecordingFinisher> m_finisher;
    Timestamp m_timestamp;
    bool m_recordEnabled = false;
    bool m_recordPause = false;
    int m_timeHr = 0, m_timeMin = 0, m_timeSec = 0;
    QTimer m_recordTimer;
    std::unique_ptr<ScreenRecorder> m_screenRecorder;
    QPointer<QWidget> m_recordClickView;
    QPointer<QWidget> m_recordTimerView;
    QLabel* m_recordTimerText = nullptr;
    QLabel* m_recorderLbl = nullptr;
    QLabel* m_microphoneImgView = nullptr;
    QLabel* m_pausePlayImgView = nullptr;
};
