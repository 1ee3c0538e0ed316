/*
 * Runs a countdown shown in a pill at the top of the window, with a second pill for entering its
 * length. The length lives in the preferences, while the remaining minutes and seconds are members
 * loaded from the label's text, so the label has to be set before they are loaded. A one-second
 * timer counts them down; at zero the alarm loops until a second, single-shot timer silences it. A
 * paused countdown still counts as started, with only its timer stopped.
 */
#include "ClassTimer.h"

#include "ClassTimerAlarm.h"
#include "livehost/CaptureIcon.h"

#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "store/Utilize.h"
#include "widgets/Alert.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {
// The translations are looked up under the context "Localizable"; tr() would search under the
// class's name instead.
QString text(const char* english) { return QCoreApplication::translate("Localizable", english); }

// Accepts only 0 to 9, whereas QChar::isDigit() would also pass digits of other scripts. Empty
// text gives false, so a caller that allows it has to test for it separately.
bool digitsOnly(const QString& entered)
{
    return !entered.isEmpty()
           && std::all_of(entered.begin(), entered.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A sheet set on a widget also applies to its children, so this one string, set on each pill,
// styles the labels, fields and buttons inside as well.
const QString kPillStyle = QStringLiteral(
    "#classTimerView, #setClassTimerView { background-color: rgb(12, 0, 51); border-radius: 20px; min-height: 40px; }"
    "#classTimerText { color: white; font-size: 18px; font-weight: 600; }"
    "QLineEdit { background: transparent; border: none; color: white; font-size: 18px; font-weight: 600; }"
    "#timerDividerView { background-color: rgba(255, 255, 255, 26); }"
    "QPushButton { border: none; background: transparent; color: white; }");
}

ClassTimer::ClassTimer(LiveToolHost& host, std::shared_ptr<ClassTimerAlarm> alarm, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_alarm(std::move(alarm))
{
    m_classTimer.setInterval(Timing::ms(1.0));
    connect(&m_classTimer, &QTimer::timeout, this, &ClassTimer::classTimerStart);
    m_stopClassTimer.setSingleShot(true);
    m_stopClassTimer.setInterval(Timing::ms(3.0));
    connect(&m_stopClassTimer, &QTimer::timeout, this, &ClassTimer::resetClassTimer);
    connect(&m_host.events(), &LiveToolEvents::closing, this, &ClassTimer::windowClosing);
    buildViews();
}

// The alarm is shared and may outlive this object. A running stop timer means it is still looping,
// and nobody else here would end it.
ClassTimer::~ClassTimer()
{
    if (m_stopClassTimer.isActive()) {
        m_alarm->setLooping(false);
        m_alarm->stop();
    }
}

// Zero or a negative value counts as not set and gives one hour. Entering 0 minutes and 0 seconds
// therefore brings the hour back.
int ClassTimer::setDurationSeconds()
{
    const double stored = Preferences::shared().doubleForKey(QLatin1String(PreferenceKeys::kCountdownerCustomTime));
    return stored > 0 ? int(stored) : 3600;
}

QString ClassTimer::setDurationText() { return Utilize::shared().timeString(setDurationSeconds()); }

// Reads the name that setImage() stored on the button; empty for a null button.
QString ClassTimer::imageOf(const QPushButton* button)
{
    return button ? button->property("imageName").toString() : QString();
}

void ClassTimer::buildViews()
{
    QWidget* parent = m_host.panelParent();
    auto imageButton = [this](QWidget* in, const char* name, const QString& identifier, const QString& toolTip) {
        auto* button = new QPushButton(in);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(toolTip);
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(2, 2, 2, 2);
        auto* image = new QLabel(button);
        image->setObjectName(QStringLiteral("image"));
        // The label covers the button's face; without this it would be the one to receive the
        // mouse events.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(image);
        button->setFixedSize(30, 30);
        if (!identifier.isEmpty())
            connect(button, &QPushButton::clicked, this, [this, identifier] { classTimerBtnsAction(identifier); });
        return button;
    };

    m_classTimerView = new QWidget(parent);
    m_classTimerView->setObjectName(QStringLiteral("classTimerView"));
    m_classTimerView->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(m_classTimerView);
    row->setContentsMargins(14, 4, 10, 4);
    m_classTimerText = new QLabel(setDurationText(), m_classTimerView);
    m_classTimerText->setObjectName(QStringLiteral("classTimerText"));
    m_classTimerText->setCursor(Qt::PointingHandCursor);
    m_classTimerText->setToolTip(text("Set the class timer"));
    // A QLabel has no clicked signal, so eventFilter() watches for the release of the left button.
    m_classTimerText->installEventFilter(this);
    m_classTimerStartStopBtn = imageButton(m_classTimerView, "classTimerStartStopBtn", QStringLiteral("ClassTimerStart"),
                                           text("Start or stop the class timer"));
    m_classTimerPauseResBtn = imageButton(m_classTimerView, "classTimerPauseResBtn", QStringLiteral("ClassTimerPause"),
                                          text("Pause or resume the class timer"));
    row->addWidget(m_classTimerText);
    row->addWidget(m_classTimerStartStopBtn);
    row->addWidget(m_classTimerPauseResBtn);
    setImage(m_classTimerStartStopBtn, QStringLiteral("record"));
    setImage(m_classTimerPauseResBtn, QStringLiteral("QxPlay"));

    m_setClassTimerView = new QWidget(parent);
    m_setClassTimerView->setObjectName(QStringLiteral("setClassTimerView"));
    m_setClassTimerView->setAttribute(Qt::WA_StyledBackground, true);
    auto* entries = new QHBoxLayout(m_setClassTimerView);
    entries->setContentsMargins(14, 4, 10, 4);
    auto entry = [this](const char* name, const QString& placeholder) {
        auto* field = new QLineEdit(m_setClassTimerView);
        field->setObjectName(QLatin1String(name));
        field->setPlaceholderText(placeholder);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(40);
        // textEdited comes only from the user's editing, not from setText(), so the handler can
        // correct the field without calling itself again.
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
        connect(field, &QLineEdit::editingFinished, this, [this, field] { textShouldEndEditing(field); });
        return field;
    };
    m_setTimerMin = entry("setTimerMin", text("min"));
    m_setTimerSec = entry("setTimerSec", text("sec"));
    m_timerDividerView = new QWidget(m_setClassTimerView);
    m_timerDividerView->setObjectName(QStringLiteral("timerDividerView"));
    m_timerDividerView->setAttribute(Qt::WA_StyledBackground, true);
    m_timerDividerView->setFixedSize(1, 24);
    m_setTimerDoneBtn = new QPushButton(text("Done"), m_setClassTimerView);
    m_setTimerDoneBtn->setObjectName(QStringLiteral("setTimerDoneBtn"));
    m_setTimerDoneBtn->setCursor(Qt::PointingHandCursor);
    connect(m_setTimerDoneBtn, &QPushButton::clicked, this, &ClassTimer::setClassTimerDone);
    entries->addWidget(m_setTimerMin);
    entries->addWidget(m_timerDividerView);
    entries->addWidget(m_setTimerSec);
    entries->addWidget(m_setTimerDoneBtn);
    m_setClassTimerView->hide();
    // Both pills start hidden; updateClassRoomTimer() shows the timer when the preference asks for
    // it.
    m_classTimerView->hide();
    // Resizes of the parent are watched because the pills are centred by hand, not by a layout.
    parent->installEventFilter(this);
}

// Keeps the image's name as a property next to the picture, so that imageOf() can tell which one
// is shown.
void ClassTimer::setImage(QPushButton* button, const QString& imageName)
{
    button->setProperty("imageName", imageName);
    CaptureIcon::show(button->findChild<QLabel*>(QStringLiteral("image")), imageName, 20);
}

bool ClassTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_classTimerText && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        classTimerSetAction();
        // The click on the time is used up here; a resize, in contrast, is passed on after the
        // pills have been placed.
        return true;
    }
    if (watched == m_host.panelParent() && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

// Both pills sit at the top, centred over the picture.
void ClassTimer::place()
{
    const QWidget* parent = m_host.panelParent();
    for (QWidget* pill : {m_classTimerView.data(), m_setClassTimerView.data()}) {
        if (!pill)
            continue;
        // The size has to be settled first, as centring depends on it: a pill 180 wide in a parent
        // 1000 wide goes to x = 410.
        pill->adjustSize();
        pill->move((parent->width() - pill->width()) / 2, 12);
        pill->raise();
    }
}

void ClassTimer::layoutClassTimerViews()
{
    // Both pills are 40 high and as round as they are high.
    m_classTimerView->setStyleSheet(kPillStyle);
    m_setClassTimerView->setStyleSheet(kPillStyle);
    // Placed after styling, since the sheet's font and minimum height change the pills' size.
    place();
}

// Takes the minutes before the first colon and the seconds after it: "05:30" gives 5 and 30. A
// missing or unreadable part becomes 0.
void ClassTimer::loadRemainingFromText()
{
    const QStringList parts = m_classTimerText->text().split(QLatin1Char(':'));
    m_classTimerMin = parts.value(0).toInt();
    m_classTimerSec = parts.value(1).toInt();
}

// Pads to at least two digits, so 5 minutes and 3 seconds show as "05:03", which
// loadRemainingFromText() can read back.
void ClassTimer::showRemaining()
{
    m_classTimerText->setText(QString::asprintf("%02d:%02d", m_classTimerMin, m_classTimerSec));
}

void ClassTimer::updateClassRoomTimer()
{
    if (Preferences::shared().integerForKey(QLatin1String(PreferenceKeys::kDisplayTimer)) != 0) {
        // True only when no countdown is running or paused. A paused one has an inactive timer but
        // is still started, so its remaining time is kept.
        if (!m_classTimer.isActive() && !m_classTimerStarted) {
            m_classTimerText->setText(setDurationText());
            loadRemainingFromText();
        }
        m_classTimerView->show();
        place();
        return;
    }
    // With the display switched off, a running or paused countdown is dropped and the label goes
    // back to the full length.
    setImage(m_classTimerPauseResBtn, QStringLiteral("QxPlay"));
    setImage(m_classTimerStartStopBtn, QStringLiteral("record"));
    m_classTimerStarted = false;
    m_classTimer.stop();
    m_classTimerText->setText(setDurationText());
    m_classTimerView->hide();
    m_setClassTimerView->hide();
}

void ClassTimer::scheduleCountdown()
{
    // A QTimer also fires while a menu is open or a drag runs: the countdown goes on meanwhile.
    m_classTimer.start();
}

// The start button toggles between a fresh countdown from the full length and a reset to it. The
// pause button works only within a started countdown and keeps the remaining time.
void ClassTimer::classTimerBtnsAction(const QString& identifier)
{
    if (identifier == QLatin1String("ClassTimerStart")) {
        if (m_classTimerStarted) {
            m_classTimerStarted = false;
            m_classTimer.stop();
            m_classTimerText->setText(setDurationText());
            setImage(m_classTimerPauseResBtn, QStringLiteral("QxPlay"));
            setImage(m_classTimerStartStopBtn, QStringLiteral("record"));
        } else {
            m_classTimerStarted = true;
            m_classTimerPaused = false;
            // The order matters: the label gets the full length, the remaining time is read from
            // it, and only then does the ticking begin.
            m_classTimerText->setText(setDurationText());
            setImage(m_classTimerStartStopBtn, QStringLiteral("stop"));
            loadRemainingFromText();
            scheduleCountdown();
        }
    } else if (identifier == QLatin1String("ClassTimerPause")) {
        if (!m_classTimerStarted)
            return;
        if (m_classTimerPaused) {
            m_classTimerPaused = false;
            setImage(m_classTimerPauseResBtn, QStringLiteral("QxPlay"));
            // The timer starts a whole new second, so the part of a second that had passed before
            // the pause is counted again.
            scheduleCountdown();
        } else {
            setImage(m_classTimerPauseResBtn, QStringLiteral("play-button"));
            m_classTimerPaused = true;
            m_classTimer.stop();
        }
    }
}

// Runs once per tick and tests for zero before counting down, so 00:00 stays visible for one tick
// before the alarm. From 2 seconds the ticks show 00:01 and 00:00, and the third one sounds the
// alarm.
void ClassTimer::classTimerStart()
{
    if (m_classTimerSec == 0 && m_classTimerMin == 0) {
        m_classTimer.stop();
        m_classTimerStarted = false;
        m_alarm->setLooping(true);
        m_alarm->play();
        // The alarm loops, so it needs this timer to end it; resetClassTimer() does so after 3 s.
        m_stopClassTimer.start();
        showRemaining();
        return;
    }
    // Borrows a minute: at 1:00 the seconds become 60 and the minutes 0, and the decrement below
    // gives 00:59.
    if (m_classTimerSec == 0) {
        m_classTimerSec = 60;
        --m_classTimerMin;
    }
    --m_classTimerSec;
    showRemaining();
}

// Ends the alarm and puts the stored length back on the label. Reached when the stop timer fires,
// or straight from windowClosing() if the alarm is still sounding.
void ClassTimer::resetClassTimer()
{
    m_alarm->setLooping(false);
    m_alarm->stop();
    setImage(m_classTimerStartStopBtn, QStringLiteral("record"));
    m_classTimerText->setText(setDurationText());
}

void ClassTimer::classTimerSetAction()
{
    // The length can't be changed during a countdown, even a paused one; it has to be stopped
    // first.
    if (m_classTimerStarted)
        return;
    m_classTimerView->hide();
    m_setClassTimerView->show();
    m_classTimer.stop();
    const int seconds = setDurationSeconds();
    // Splits the stored length for the two fields: 125 seconds become 2 and 5, the default hour 60
    // and 0.
    m_setTimerMin->setText(QString::number(seconds / 60));
    m_setTimerSec->setText(QString::number(seconds % 60));
    setImage(m_classTimerPauseResBtn, QStringLiteral("QxPlay"));
    setImage(m_classTimerStartStopBtn, QStringLiteral("record"));
    place();
    m_setTimerMin->setFocus();
}

// Corrects both fields before reading them, so an empty one counts as 0 and an out-of-range value
// is replaced. 10 and 30 are stored as 630 seconds. The label is then filled from the stored
// value, not from the fields, so the fallback for zero shows at once.
void ClassTimer::setClassTimerDone()
{
    textShouldEndEditing(m_setTimerMin);
    textShouldEndEditing(m_setTimerSec);
    m_setClassTimerView->hide();
    m_classTimerView->show();
    m_classTimerStarted = false;
    Preferences::shared().setValue(QLatin1String(PreferenceKeys::kCountdownerCustomTime),
                                   double(m_setTimerMin->text().toInt() * 60 + m_setTimerSec->text().toInt()));
    Preferences::shared().synchronize();
    m_classTimerText->setText(setDurationText());
    place();
}

// Checks each edit while the user types. A third character makes the last one drop, so "123"
// becomes "12". Empty text is allowed so that a field can be cleared. Anything other than digits
// brings an alert and puts back the stored length's part for that field. The range is left to
// textShouldEndEditing().
void ClassTimer::controlTextDidChange(QLineEdit* field)
{
    if (field->text().size() > 2)
        field->setText(field->text().left(field->text().size() - 1));
    const QString entered = field->text();
    if (entered.isEmpty() || digitsOnly(entered))
        return;
    const int seconds = setDurationSeconds();
    if (field == m_setTimerMin) {
        Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, text("Invalid minute"),
                                  text("Please enter number between 0 to 60"));
        field->setText(QString::number(seconds / 60));
    } else if (field == m_setTimerSec) {
        Alert::shared().showAlert(AlertPresenter::custom, AlertStyle::warning, text("Invalid second"),
                                  text("Please enter number between 0 to 59"));
        field->setText(QString::number(seconds % 60));
    }
}

// Applies the limits once a field is finished. Minutes may be as high as 60; above that the stored
// minutes return, so 75 becomes 60 with the default hour. Seconds of 60 or more become 0. The
// result is always true: bad input is replaced and never keeps the user in the field.
bool ClassTimer::textShouldEndEditing(QLineEdit* field)
{
    const QString entered = field->text();
    const int value = entered.toInt();
    if (field == m_setTimerMin) {
        if (entered.isEmpty())
            field->setText(QStringLiteral("0"));
        else if (value > 60)
            field->setText(QString::number(setDurationSeconds() / 60));
    } else if (field == m_setTimerSec) {
        if (entered.isEmpty() || value >= 60)
            field->setText(QStringLiteral("0"));
    }
    return true;
}

void ClassTimer::windowClosing()
{
    m_classTimerStarted = false;
    m_classTimer.stop();
    // A sounding alarm is silenced at once instead of running out its 3 s. The timer is stopped
    // first so that it can't trigger the reset a second time.
    if (m_stopClassTimer.isActive()) {
        m_stopClassTimer.stop();
        resetClassTimer();
    }
}
