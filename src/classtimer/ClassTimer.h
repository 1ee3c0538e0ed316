#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class ClassTimerAlarm;
class LiveToolHost;
class QLabel;
class QLineEdit;
class QPushButton;

// The live window's class countdown: a pill with the remaining minutes and seconds, a start/stop and a
// pause/resume button, and a second pill where the teacher sets the duration ("CountdownerCustomTime", seconds;
// not above 0 counts as 60 minutes). At zero the alarm purrs for three seconds and the set duration shows again.
// Shown while "DisplayTimer" is on. Main thread only.
class ClassTimer : public QObject {
    Q_OBJECT
public:
    ClassTimer(LiveToolHost& host, std::shared_ptr<ClassTimerAlarm> alarm, QObject* parent = nullptr);
    ~ClassTimer() override;

    void layoutClassTimerViews();
    void updateClassRoomTimer();
    // Identifiers: "ClassTimerStart", "ClassTimerPause".
    void classTimerBtnsAction(const QString& identifier);
    void classTimerSetAction();
    void setClassTimerDone();
    void controlTextDidChange(QLineEdit* field);
    // Corrects the entry as editing ends; editing may always end.
    bool textShouldEndEditing(QLineEdit* field);
    void classTimerStart();
    void resetClassTimer();

    // The stored duration in seconds, and as minutes:seconds.
    static int setDurationSeconds();
    static QString setDurationText();

    int classTimerMin() const { return m_classTimerMin; }
    int classTimerSec() const { return m_classTimerSec; }
    bool classTimerStarted() const { return m_classTimerStarted; }
    bool classTimerPaused() const { return m_classTimerPaused; }
    bool isCounting() const { return m_classTimer.isActive(); }
    bool isAlarmSounding() const { return m_stopClassTimer.isActive(); }

    QWidget* classTimerView() const { return m_classTimerView; }
    QLabel* classTimerText() const { return m_classTimerText; }
    QPushButton* classTimerStartStopBtn() const { return m_classTimerStartStopBtn; }
    QPushButton* classTimerPauseResBtn() const { return m_classTimerPauseResBtn; }
    QWidget* setClassTimerView() const { return m_setClassTimerView; }
    QLineEdit* setTimerMin() const { return m_setTimerMin; }
    QLineEdit* setTimerSec() const { return m_setTimerSec; }
    QPushButton* setTimerDoneBtn() const { return m_setTimerDoneBtn; }
    // The image a button shows: "record", "stop", "QxPlay" or "play-button".
    static QString imageOf(const QPushButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void place();
    void setImage(QPushButton* button, const QString& imageName);
    void loadRemainingFromText();
    void showRemaining();
    void scheduleCountdown();
    void windowClosing();

    LiveToolHost& m_host;
    std::shared_ptr<ClassTimerAlarm> m_alarm;
    int m_classTimerMin = 60;
    int m_classTimerSec = 0;
    QTimer m_classTimer;
    bool m_classTimerStarted = false;
    bool m_classTimerPaused = false;
    QTimer m_stopClassTimer;
    QPointer<QWidget> m_classTimerView;
    QLabel* m_classTimerText = nullptr;
    QPushButton* m_classTimerStartStopBtn = nullptr;
    QPushButton* m_classTimerPauseResBtn = nullptr;
    QPointer<QWidget> m_setClassTimerView;
    QLineEdit* m_setTimerMin = nullptr;
    QLineEdit* m_setTimerSec = nullptr;
    QWidget* m_timerDividerView = nullptr;
    QPushButton* m_setTimerDoneBtn = nullptr;
};
