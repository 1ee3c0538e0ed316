/*
 * Builds a centred box with a spinner and a line of text over a backdrop, and chooses both text
 * and backdrop from the shared progress flags during construction. The flags must therefore be set
 * before the popup is created; later changes do not alter it. A connection wait also starts a
 * single-shot timer, which hiding or destroying the popup stops.
 */
#include "CircularProgressController.h"

#include "CircularProgressView.h"
#include "WidgetStyle.h"
#include "core/InterfaceFlags.h"
#include "core/NotificationCenter.h"
#include "core/Timing.h"

#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr double kConnectionTimeOutSeconds = 30.0;

// Ties a progress flag, by pointer to member, to its text. clearedHere says whether the popup
// resets the flag once it has read it; the others stay set for the rest of the application to
// clear.
struct ProgressText {
    bool InterfaceFlags::*flag;
    const char* text;
    bool clearedHere;
};

// In the order the popup tests them.
const ProgressText kProgressTexts[] = {
    {&InterfaceFlags::isConnectingProgress, QT_TRANSLATE_NOOP("CircularProgressController", "Connecting to Camera"), false},
    {&InterfaceFlags::isDiscoveringProgress, QT_TRANSLATE_NOOP("CircularProgressController", "Discovering"), true},
    {&InterfaceFlags::isVerifyingPasscodeProgress, QT_TRANSLATE_NOOP("CircularProgressController", "Verifying passcode"), true},
    {&InterfaceFlags::isChangingCameraInfoProgress,
     QT_TRANSLATE_NOOP("CircularProgressController", "Changing Camera Information"), false},
    {&InterfaceFlags::isAILoadingProgress, QT_TRANSLATE_NOOP("CircularProgressController", "AI function loading ..."), true},
};
}

CircularProgressController::CircularProgressController(InterfaceFlags& flags, QWidget* parent)
    : CoverOverlay(parent),
      m_flags(flags),
      m_activitorView(new QWidget(this)),
      m_activitorLabel(new QLabel(m_activitorView)),
      m_circularProgress(new CircularProgressView(m_activitorView))
{
    setObjectName(QStringLiteral("CircularProgress"));
    // Keeps mouse events the popup does not handle from reaching the parent widget beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    m_activitorView->setObjectName(QStringLiteral("activitorView"));
    m_activitorView->setAttribute(Qt::WA_StyledBackground);
    m_activitorView->setFixedSize(300, 150);
    m_circularProgress->setFixedSize(48, 48);
    m_activitorLabel->setTextFormat(Qt::PlainText);
    m_activitorLabel->setAlignment(Qt::AlignCenter);
    m_activitorLabel->setWordWrap(true);
    m_activitorLabel->setFont(WidgetStyle::font(15, QFont::DemiBold));
    m_activitorLabel->setStyleSheet(QStringLiteral("color: rgb(12, 0, 51); background: transparent;"));

    auto* box = new QVBoxLayout(m_activitorView);
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(14);
    box->addStretch(1);
    box->addWidget(m_circularProgress, 0, Qt::AlignHCenter);
    box->addWidget(m_activitorLabel);
    box->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_activitorView, 0, Qt::AlignCenter);
    outer->addStretch(1);
    // Comes last because it fills in the label and box created above.
    viewDidLoad();
}

// Once this destructor has finished, a hide no longer reaches this class's hideEvent(), so the
// timer is stopped here as well.
CircularProgressController::~CircularProgressController()
{
    viewDidDisappear();
}

void CircularProgressController::viewDidLoad()
{
    // Decided before the flags are walked, which may clear the vision-loading flag.
    m_clearBackdrop = m_flags.isAILoadingProgress;
    m_activitorView->setStyleSheet(QStringLiteral("#activitorView { background: white; border-radius: 10px;"
                                                  " border: 1px solid rgba(12, 0, 51, 204); }"));
    m_activitorLabel->clear();
    // The first set flag wins and the walk ends there. With connecting and discovering both set,
    // the text is "Connecting to Camera", and the discovering flag stays set because its entry is
    // never reached.
    for (const ProgressText& entry : kProgressTexts) {
        bool& flag = m_flags.*entry.flag;
        if (!flag)
            continue;
        m_activitorLabel->setText(tr(entry.text));
        if (entry.clearedHere)
            flag = false;
        // Only the connection wait is limited in time; for the other texts m_progressTimeout stays
        // null.
        if (entry.flag == &InterfaceFlags::isConnectingProgress) {
            m_progressTimeout = new QTimer(this);
            m_progressTimeout->setSingleShot(true);
            m_progressTimeout->setInterval(Timing::ms(kConnectionTimeOutSeconds));
            connect(m_progressTimeout, &QTimer::timeout, this, &CircularProgressController::dismissCircularProgress);
            m_progressTimeout->start();
        }
        break;
    }
}

void CircularProgressController::dismiss()
{
    removeAndDelete();
}

// Only announces the time-out; it does not take the popup away, which is what dismiss() is for.
void CircularProgressController::dismissCircularProgress()
{
    NotificationCenter::shared().post(QStringLiteral("ConnectionTimeOut"));
}

void CircularProgressController::hideEvent(QHideEvent* event)
{
    // A minimised window hides its children spontaneously; the popup is still up and keeps its time-out.
    if (!event->spontaneous())
        viewDidDisappear();
    CoverOverlay::hideEvent(event);
}

// May run more than once, from hideEvent() and again from the destructor; stopping a stopped timer
// does nothing.
void CircularProgressController::viewDidDisappear()
{
    if (m_progressTimeout)
        m_progressTimeout->stop();
}

void CircularProgressController::paintEvent(QPaintEvent*)
{
    // Painting nothing leaves the content beneath at full brightness; otherwise 30% black dims it.
    if (m_clearBackdrop)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.3f));
}
