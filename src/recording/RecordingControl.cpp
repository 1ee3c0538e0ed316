/*
 * Drives a screen recording from the live window: builds the control panel and the clock, and
 * turns their clicks into calls on a ScreenRecorder. Clicks meet in recordBtnsAction; a start
 * first switches the controls to recording, then settles screen access, then makeRecorder creates
 * the recorder and starts the clock. m_recordEnabled and m_recordPause describe the controls, not
 * the recorder, which may not exist yet while they say recording and stays in m_screenRecorder
 * after a stop. The recorder reports back through uploadCapturedFile and screenRecorderDidFail. It
 * leaves m_screenRecorder through letGo, so an unfinished file is still completed.
 */
#include "RecordingControl.h"

#include "livehost/ToolbarTag.h"

#include "RecorderSession.h"
#include "RecordingFinisher.h"
#include "ScreenRecorder.h"
#include "livehost/CaptureIcon.h"
#include "livehost/CaptureToast.h"
#include "livehost/CaptureUpload.h"

#include "core/LiveSession.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Singleton.h"
#include "core/TextEnumerations.h"
#include "core/Timing.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "platform/MediaCaptureAuthorization.h"
#include "store/AppFolders.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
QString text(const char* english) { return QCoreApplication::translate("Localizable", english); }

// Besides answering, this brings the session's isMicrophoneOn in line with the stored switch. With
// nothing stored under the key, the session's own value stands and is returned.
bool preferredMicrophone(LiveSession& live)
{
    const QString key = QLatin1String(PreferenceKeys::kMicStatus);
    if (Preferences::shared().contains(key))
        live.isMicrophoneOn = Preferences::shared().integerForKey(key) != 0;
    return live.isMicrophoneOn;
}
}

// The host, the upload and the authorization are held by reference and must outlive this control.
// The finisher is held by a QPointer because it may go first; letGo tests for that. An empty
// timestamp function is replaced by the shared capture time stamp, so startRecording can call it
// without a test.
RecordingControl::RecordingControl(LiveToolHost& host, CaptureUpload& upload,
                                   std::shared_ptr<const RecordingInputs> inputs,
                                   MediaCaptureAuthorization& authorization, RecordingFinisher& finisher,
                                   Timestamp timestamp, QObject* parent)
    : QObject(parent)
    , LiveTool(host)
    , m_host(host)
    , m_upload(upload)
    , m_inputs(std::move(inputs))
    , m_authorization(authorization)
    , m_finisher(&finisher)
    , m_timestamp(timestamp ? std::move(timestamp) : Timestamp([] { return Utilize::shared().captureTimestamp(); }))
{
    // timerTick counts one second per timeout, so this interval and that count have to change
    // together.
    m_recordTimer.setInterval(Timing::ms(1.0));
    connect(&m_recordTimer, &QTimer::timeout, this, &RecordingControl::timerTick);
    buildViews();
}

RecordingControl::~RecordingControl()
{
    // Gone with a window that never announced its closing: the window's views may be gone already, so the notes
    // about the file have nowhere to show.
    letGo(nullptr);
}

void RecordingControl::buildViews()
{
    // The views belong to the host's widget, not to this control. The two containers are therefore
    // kept as QPointers, while the label pointers are plain and hold good just as long as their
    // containers exist.
    QWidget* parent = m_host.panelParent();
    auto control = [this](QWidget* in, const QString& identifier, QLabel* content) {
        auto* button = new QPushButton(in);
        button->setObjectName(identifier + QStringLiteral("View"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(content);
        // The label covers the button's face; letting mouse events through it is what makes a
        // click on the image or the text reach the button.
        content->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A QPushButton takes its size hint from its own text and icon, which are empty here, not
        // from a layout inside it. The added 12 by 4 equals the layout's margins: 6 + 6 across and
        // 2 + 2 down.
        button->setMinimumSize(content->sizeHint() + QSize(12, 4));
        connect(button, &QPushButton::clicked, this, [this, identifier] { recordBtnsAction(identifier); });
        return button;
    };
    m_recordClickView = new QWidget(parent);
    m_recordClickView->setObjectName(QStringLiteral("recordClickView"));
    m_recordClickView->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(m_recordClickView);
    row->setContentsMargins(10, 4, 10, 4);
    m_microphoneImgView = new QLabel;
    m_microphoneImgView->setObjectName(QStringLiteral("microphoneImgView"));
    CaptureIcon::show(m_microphoneImgView, QStringLiteral("Microphone"));
    m_pausePlayImgView = new QLabel;
    m_pausePlayImgView->setObjectName(QStringLiteral("pausePlayImgView"));
    CaptureIcon::show(m_pausePlayImgView, QStringLiteral("QxPlay"));
    m_recorderLbl = new QLabel(text("RECORD"));
    m_recorderLbl->setObjectName(QStringLiteral("recorderLbl"));
    m_recorderLbl->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(control(m_recordClickView, QStringLiteral("Microphone"), m_microphoneImgView));
    row->addWidget(control(m_recordClickView, QStringLiteral("Pause"), m_pausePlayImgView));
    row->addWidget(control(m_recordClickView, QStringLiteral("Recorder"), m_recorderLbl));
    m_recordClickView->setStyleSheet(
        QStringLiteral("#recordClickView { background-color: rgb(12, 0, 51); border-radius: 20px; min-height: 40px; }"));
    m_recordClickView->adjustSize();
    m_recordClickView->hide();

    m_recordTimerView = new QWidget(parent);
    m_recordTimerView->setObjectName(QStringLiteral("recordTimerView"));
    m_recordTimerView->setAttribute(Qt::WA_StyledBackground, true);
    m_recordTimerView->setCursor(Qt::PointingHandCursor);
    m_recordTimerView->setToolTip(text("Stop recording"));
    auto* clock = new QHBoxLayout(m_recordTimerView);
    clock->setContentsMargins(12, 4, 12, 4);
    m_recordTimerText = new QLabel(QStringLiteral("00:00"), m_recordTimerView);
    m_recordTimerText->setObjectName(QStringLiteral("recordTimerText"));
    m_recordTimerText->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    clock->addWidget(m_recordTimerText);
    m_recordTimerView->setStyleSheet(
        QStringLiteral("#recordTimerView { background-color: rgb(240, 69, 69); border-radius: 14px; min-height: 28px; }"));
    // A plain QWidget has no clicked signal, so eventFilter makes the clock clickable.
    m_recordTimerView->installEventFilter(this);
    m_recordTimerView->adjustSize();
    m_recordTimerView->hide();
}

bool RecordingControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_recordTimerView && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        recordBtnsAction(QStringLiteral("RecordTimer"));
        // Returning true ends the handling of this release here; other events take the normal way.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QList<int> RecordingControl::putsAway() const
{
    using namespace ToolbarTag;
    return {aiFunction, annotate, snipping, focus, splitscreen};
}

void RecordingControl::putAway()
{
    m_recordClickView->hide();
    if (m_recordEnabled)
        m_recordTimerView->show();
}

// isHidden looks at the panel's own flag, so a panel that has been opened counts as open even
// while the window around it is not on screen. The pointer test covers a panel destroyed with its
// window.
bool RecordingControl::isPanelOpen() const { return m_recordClickView && !m_recordClickView->isHidden(); }

void RecordingControl::toolbarRecordAction()
{
    const bool microphone = preferredMicrophone(m_host.liveSession());
    CaptureIcon::show(m_microphoneImgView, microphone ? QStringLiteral("Microphone") : QStringLiteral("MuteDisabled"));
    if (isPanelOpen()) {
        m_host.selectToolbarItem(-1);
        m_recordClickView->hide();
    } else {
        m_recordClickView->show();
        m_host.placePanel(m_recordClickView, kRecordTag);
        m_recordClickView->raise();
    }
    // The clock and the button's text are set again from m_recordEnabled at each call, so a panel
    // reopened during a recording offers STOP.
    m_recordTimerView->setHidden(!m_recordEnabled);
    m_recorderLbl->setText(m_recordEnabled ? text("STOP") : text("RECORD"));
}

void RecordingControl::recordBtnsAction(const QString& identifier)
{
    if (identifier == QLatin1String("Microphone")) {
        // The microphone is settled for the length of a recording: the click gets a note and the
        // stored switch stays as it was.
        if (m_recordEnabled) {
            CaptureToast::show(m_host.panelParent(), localized(StatusMessage::muteDisabledWhileRecording));
            return;
        }
        // The new value is the opposite of the one in force. With nothing stored and the session's
        // microphone on, the first click stores "0" and shows the muted image; the next one reads
        // that 0, stores "1" and shows the microphone again.
        const bool on = preferredMicrophone(m_host.liveSession());
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kMicStatus),
                                       on ? QStringLiteral("0") : QStringLiteral("1"));
        Preferences::shared().synchronize();
        CaptureIcon::show(m_microphoneImgView, on ? QStringLiteral("MuteDisabled") : QStringLiteral("Microphone"));
    } else if (identifier == QLatin1String("Pause")) {
        if (!m_recordEnabled)
            return;
        // The controls' own flag decides between pause and resume. The recorder is tested
        // separately because it may not exist yet, and because one already in the wanted state is
        // not asked again.
        if (m_recordPause) {
            if (m_screenRecorder && m_screenRecorder->isPaused())
                m_screenRecorder->resumeRecording();
            m_recordPause = false;
            // The clock goes on from where it stopped.
            m_recordTimer.start();
            CaptureIcon::show(m_pausePlayImgView, QStringLiteral("QxPlay"));
        } else {
            if (m_screenRecorder && !m_screenRecorder->isPaused())
                m_screenRecorder->pauseRecording();
            m_recordPause = true;
            // The timer stops but the counted time is kept: a clock paused at 00:12 shows 00:13 at
            // the first tick after the resume.
            stopTimer();
            CaptureIcon::show(m_pausePlayImgView, QStringLiteral("play"));
        }
    } else if (identifier == QLatin1String("Recorder")) {
        recorderAction();
    } else if (identifier == QLatin1String("RecordTimer")) {
        // The clock can end a recording but not start one. Passing true leaves the pause image as
        // it is.
        if (m_recordEnabled)
            stopRecording(true);
    }
}

// The suffix also decides how the file is written, since RecordingFormat::forFile reads the
// container from it. A value of 3 gives ".mpg" and so an MPEG-2 program stream; 0 and values
// without a case give ".mov". A new suffix needs an entry there too, or the file is written as
// QuickTime under the wrong name.
QString RecordingControl::fileExtension()
{
    switch (Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kVideoFileFormat))) {
    case 1: return QStringLiteral(".m4v");
    case 2: return QStringLiteral(".flv");
    case 3: return QStringLiteral(".mpg");
    default: return QStringLiteral(".mov");
    }
}

void RecordingControl::recorderAction()
{
    if (m_recordEnabled)
        stopRecording(false);
    else
        startRecording();
}

void RecordingControl::startRecording()
{
    // The controls change before access is known, so a further click on the record button counts
    // as a stop, not as a second start.
    setRecordEnabled(true);
    m_recorderLbl->setText(text("STOP"));
    m_recordTimerView->show();
    m_recordTimerView->raise();
    // The name is fixed here, at the click, and is not affected by how long the question about
    // access takes.
    const QString name = QStringLiteral("Video_") + m_timestamp() + fileExtension();
    const QUrl destination = QUrl::fromLocalFile(QDir(libraryRecordingFolder()).filePath(name));
    VLOG_INFO(QStringLiteral("destinationURL") + destination.toLocalFile());
    using Status = MediaCaptureAuthorization::Status;
    switch (m_authorization.authorizationStatus(MediaCaptureAuthorization::Media::video)) {
    case Status::notDetermined: {
        // The answer may come after the window has closed; the QPointer is then null and the
        // answer is ignored. The destination is captured by value because this function has
        // returned by then.
        QPointer<RecordingControl> self(this);
        m_authorization.requestAccess(MediaCaptureAuthorization::Media::video, [self, destination](bool granted) {
            if (self)
                self->startScreenRecorder(granted, destination);
        });
        break;
    }
    case Status::authorized:
        makeRecorder(destination);
        break;
    case Status::denied:
    case Status::restricted:
        startScreenRecorder(false, destination);
        break;
    }
}

void RecordingControl::startScreenRecorder(bool granted, const QUrl& destination)
{
    if (granted) {
        makeRecorder(destination);
        return;
    }
    // Nothing is recorded: the controls say why and return to idle rather than show a clock that never runs.
    VLOG_WARNING(QStringLiteral("Recording refused: no access to the screen"));
    // A refusal borrows the message of a recording that captured no data and takes the path of a
    // real failure, so the controls return to idle once the alert is answered.
    screenRecorderDidFail(ScreenRecorder::failureMessage(RecordingOutcome{RecordingEnd::noDataCaptured, {}, false}));
}

void RecordingControl::makeRecorder(const QUrl& destination)
{
    // The last recording may still be finishing its file: it reports to the finisher now.
    letGo(m_host.panelParent());
    m_screenRecorder = std::make_unique<ScreenRecorder>(destination, m_inputs);
    m_host.liveSession().screenRecordingSession = m_screenRecorder->session();
    // The delegate is set before the start so that an early failure already has somewhere to
    // report.
    m_screenRecorder->setDelegate(this);
    m_screenRecorder->startRecording();
    // The clock counts from this call, not from the first captured picture.
    updateRecordLiveTimer();
}

// The controls go idle and the note appears before the recorder is told to stop, so the note names
// the folder of a file that may still be in the making. The recorder is kept afterwards, because
// it has yet to finish that file and report on it.
void RecordingControl::stopRecording(bool keepPauseImage)
{
    setRecordEnabled(false);
    m_recordPause = false;
    m_recorderLbl->setText(text("RECORD"));
    m_recordTimerView->hide();
    showFinished();
    if (!keepPauseImage)
        CaptureIcon::show(m_pausePlayImgView, QStringLiteral("QxPlay"));
    // Access withdrawn during the recording leaves the recorder and its clock running until the window closes.
    if (m_authorization.authorizationStatus(MediaCaptureAuthorization::Media::video)
        != MediaCaptureAuthorization::Status::authorized)
        return;
    if (m_screenRecorder)
        m_screenRecorder->stopRecording();
    resetTimerToZero();
}

// The signal marks changes, so finishRecordingUI after a stop does not announce the same state
// twice. The field is set first, so a slot that asks recordEnabled() gets the new value.
void RecordingControl::setRecordEnabled(bool enabled)
{
    if (m_recordEnabled == enabled)
        return;
    m_recordEnabled = enabled;
    emit recordEnabledChanged(enabled);
}

void RecordingControl::updateRecordLiveTimer()
{
    // A clock that is already running goes on; without this test a second call would set it back
    // to zero.
    if (m_recordTimer.isActive())
        return;
    m_timeSec = m_timeMin = m_timeHr = 0;
    showClock();
    m_recordTimer.start();
}

// Seconds carry into minutes and minutes into hours: after 59:59 both reach 60 and return to 0,
// and the clock shows 01:00:00. This counts ticks for display; the timing of the recorded file
// comes from the pictures' own stamps in RecordingEngine.
void RecordingControl::timerTick()
{
    if (++m_timeSec == 60) {
        m_timeSec = 0;
        if (++m_timeMin == 60) {
            m_timeMin = 0;
            ++m_timeHr;
        }
    }
    showClock();
}

void RecordingControl::setClock(int hours, int minutes, int seconds)
{
    m_timeHr = hours;
    m_timeMin = minutes;
    m_timeSec = seconds;
    showClock();
}

void RecordingControl::showClock()
{
    m_recordTimerText->setText(m_timeHr == 0 ? QString::asprintf("%02d:%02d", m_timeMin, m_timeSec)
                                             : QString::asprintf("%02d:%02d:%02d", m_timeHr, m_timeMin, m_timeSec));
    // The text grows from five characters to eight at the first hour, so the view has to be fitted
    // again.
    m_recordTimerView->adjustSize();
}

// The label keeps its old text, which is not seen because the stopping paths hide the clock;
// updateRecordLiveTimer writes 00:00 before the next run.
void RecordingControl::resetTimerToZero()
{
    m_timeSec = m_timeMin = m_timeHr = 0;
    m_recordTimer.stop();
}

void RecordingControl::stopTimer() { m_recordTimer.stop(); }

void RecordingControl::uploadCapturedFile(const QUrl& url) { m_upload.uploadCapturedFile(url); }

void RecordingControl::screenRecorderDidFail(const QString& message)
{
    // The clock stops at once, but the other controls stay in the recording state until the alert
    // is answered. The QPointer covers a control destroyed while the alert is open.
    m_recordTimer.stop();
    QPointer<RecordingControl> self(this);
    Alert::shared().showDoneAlert(AlertPresenter::custom, AlertStyle::warning, text("That is an error!"), message,
                                  [self](bool) {
                                      if (self)
                                          self->finishRecordingUI();
                                  });
}

// Unlike stopRecording, this stops the recorder without asking about access first, and it restores
// the pause image in every case.
void RecordingControl::finishRecordingUI()
{
    if (m_screenRecorder)
        m_screenRecorder->stopRecording();
    resetTimerToZero();
    setRecordEnabled(false);
    m_recordPause = false;
    m_recorderLbl->setText(text("RECORD"));
    m_recordTimerView->hide();
    showFinished();
    CaptureIcon::show(m_pausePlayImgView, QStringLiteral("QxPlay"));
}

void RecordingControl::showFinished()
{
    QString note = localized(StatusMessage::recordingFinished);
    if (m_screenRecorder) {
        QString folder = QFileInfo(m_screenRecorder->destination().toLocalFile()).absolutePath();
        const QString home = QDir::homePath();
        // The slash keeps a neighbouring folder from matching: with the home /home/me,
        // /home/me/Movies becomes ~/Movies while /home/me2/Movies stays whole. The home folder
        // itself is shown in full.
        if (folder.startsWith(home + QLatin1Char('/')))
            folder = QStringLiteral("~") + folder.mid(home.size());
        note += QLatin1Char('\n') + text("Saved in %1").arg(folder);
    }
    // Long enough to read where the file went.
    CaptureToast::show(m_host.panelParent(), note, 4.0);
}

void RecordingControl::windowClosing()
{
    // The file is finished, uploaded and any failure told after the window, and this control with it, has gone.
    m_recordTimer.stop();
    // The host's widget is still passed here, unlike in the destructor, so the finisher has a
    // place for its notes.
    letGo(m_host.panelParent());
}

void RecordingControl::letGo(QWidget* toastsOver)
{
    if (!m_screenRecorder)
        return;
    // The QPointer is null once the finisher has been destroyed.
    if (m_finisher) {
        m_finisher->adopt(std::move(m_screenRecorder), toastsOver);
        return;
    }
    // The finisher went first (with the window that made it): the file is finished unreported as the recorder goes.
    m_screenRecorder->setDelegate(nullptr);
    // The delegate is cleared before this, so that a recorder finishing its file as it goes cannot
    // call into a control that may be in its own destructor.
    m_screenRecorder.reset();
}
