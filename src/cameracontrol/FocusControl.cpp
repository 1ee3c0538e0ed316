/*
 * Runs the focus panel of the live window: a switch between automatic and manual focus, a slider
 * for the manual position, and a long press on a tile that focuses again. User actions go to the
 * currently selected camera as commands. Ranges and positions come back either in the answer to a
 * camera call or later through setRange() and setPosition(). The checked switch stands for
 * automatic focus, and setSliderLook() has to follow it on each change so that the slider can be
 * used only in manual mode.
 */
#include "FocusControl.h"

#include "livehost/ToolbarItemList.h"

#include "core/Timing.h"
#include "livehost/LiveToolEvents.h"
#include "livehost/LiveToolHost.h"
#include "livehost/ViewAlpha.h"
#include "widgets/DisableSlider.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {
const char* const kPressProperty = "liveFocusPress";
const QString kPressTimer = QStringLiteral("liveFocusPressTimer");
}

FocusControl::FocusControl(LiveToolHost& host, bool& pressGuard, QObject* parent)
    : QObject(parent)
    , LiveTool(host)
    , m_host(host)
    , m_pressGuard(pressGuard)
{
    m_autoFocusClickView = new QWidget(host.panelParent());
    m_autoFocusClickView->setObjectName(QStringLiteral("autoFocusClickView"));
    m_autoFocusClickView->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(m_autoFocusClickView);
    row->setContentsMargins(10, 4, 10, 4);
    m_autoFocusView = new QWidget(m_autoFocusClickView);
    m_autoFocusView->setObjectName(QStringLiteral("autoFocusView"));
    m_autoFocusView->setAttribute(Qt::WA_StyledBackground, true);
    auto* switchRow = new QHBoxLayout(m_autoFocusView);
    switchRow->setContentsMargins(8, 2, 8, 2);
    m_autoFocusLbl = new QLabel(tr("Auto focus"), m_autoFocusView);
    m_autoFocusLbl->setObjectName(QStringLiteral("autoFocusLbl"));
    m_autoFocusSwitch = new QCheckBox(m_autoFocusView);
    m_autoFocusSwitch->setObjectName(QStringLiteral("autoFocusSwitch"));
    switchRow->addWidget(m_autoFocusLbl);
    switchRow->addWidget(m_autoFocusSwitch);
    m_manualFocusSlider = new DisableSlider(Qt::Horizontal, m_autoFocusClickView);
    m_manualFocusSlider->setObjectName(QStringLiteral("manualFocusSlider"));
    m_manualFocusSlider->setMinimumWidth(180);
    row->addWidget(m_autoFocusView);
    row->addWidget(m_manualFocusSlider);
    m_autoFocusClickView->adjustSize();
    m_autoFocusSwitch->setChecked(true);

    // The user's flip only: the action decides the new state from the one before the click.
    connect(m_autoFocusSwitch, &QCheckBox::clicked, this, [this] {
        // clicked arrives after Qt has toggled the box, so it is put back. From automatic, a click
        // clears the check, this restores it, and the action then sees a checked box and changes
        // to manual.
        m_autoFocusSwitch->blockSignals(true);
        m_autoFocusSwitch->setChecked(!m_autoFocusSwitch->isChecked());
        m_autoFocusSwitch->blockSignals(false);
        autoFocusSwitchBtnAction();
    });
    // A drag is sent once, when the handle is let go; a wheel turn, a key or a click on the track at once. Queued:
    // the slider takes its new value only after telling the action.
    connect(m_manualFocusSlider, &QSlider::sliderReleased, this, [this] { manualFocusSliderAction(); });
    connect(
        m_manualFocusSlider, &QSlider::actionTriggered, this,
        [this](int action) {
            // Moves during a drag also arrive here and are skipped while the handle is down; the
            // release sends the final position.
            if (action != QAbstractSlider::SliderNoAction && !m_manualFocusSlider->isSliderDown())
                manualFocusSliderAction();
        },
        Qt::QueuedConnection);

    LiveToolEvents& events = host.events();
    connect(&events, &LiveToolEvents::toolsPutAway, this, [this](int keptTag) {
        if (keptTag != ToolbarItemList::focus)
            m_autoFocusClickView->hide();
    });
    connect(&events, &LiveToolEvents::freezeChanged, m_autoFocusClickView, &QWidget::hide);
}

void FocusControl::setSliderLook(bool manual)
{
    ViewAlpha::set(m_manualFocusSlider, manual ? 1.0 : 0.5);
    m_manualFocusSlider->setIsUserInteractionEnabled(manual);
    m_manualFocusSlider->setProperty("alpha", manual ? 1.0 : 0.5);
}

void FocusControl::showAutoFocus()
{
    // setChecked() does not emit clicked, so this changes the look without sending a command.
    m_autoFocusSwitch->setChecked(true);
    setSliderLook(false);
}

void FocusControl::applyRange(const LiveCamera::FocusRange& range)
{
    // A missing end leaves the slider's present one: with 0 to 99 set, an answer with only a
    // maximum of 255 gives 0 to 255.
    if (range.minimum)
        m_manualFocusSlider->setMinimum(*range.minimum);
    if (range.maximum)
        m_manualFocusSlider->setMaximum(*range.maximum);
}

void FocusControl::setRange(int minimum, int maximum)
{
    m_manualFocusSlider->setRange(minimum, maximum);
}

void FocusControl::setPosition(int position)
{
    // setValue() emits neither of the two slider signals connected in the constructor, so a
    // position reported by the camera is not sent back to it.
    m_manualFocusSlider->setValue(position);
}

void FocusControl::openFocusPanel()
{
    // Opening starts in automatic mode, whatever the panel showed before, which matches the
    // autofocus command sent at the end.
    showAutoFocus();
    m_host.selectToolbarItem(ToolbarItemList::focus);
    const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera();
    if (!camera)
        return;
    // The panel is shown only on a yes, while the autofocus below is sent without looking at the
    // answer.
    camera->hasFocusControl(this, [this](bool shown) {
        m_autoFocusClickView->setHidden(!shown);
        if (shown) {
            m_host.placePanel(m_autoFocusClickView, ToolbarItemList::focus);
            m_autoFocusClickView->raise();
        }
    });
    focusWithRange(*camera);
}

void FocusControl::closeFocusPanel()
{
    m_autoFocusClickView->hide();
    m_host.selectToolbarItem(-1);
}

void FocusControl::focusWithRange()
{
    if (const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera())
        focusWithRange(*camera);
}

void FocusControl::focusWithRange(LiveCamera& camera)
{
    camera.focusRange(this, [this](const LiveCamera::FocusRange& range) { applyRange(range); });
    camera.autoFocus();
}

void FocusControl::autoFocusSwitchBtnAction()
{
    // The check still shows the mode being left. Going manual asks the camera for its position;
    // without one the slider stays where it is until a position is reported or the user moves it.
    if (m_autoFocusSwitch->isChecked()) {
        m_autoFocusSwitch->setChecked(false);
        setSliderLook(true);
        if (const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera())
            camera->enterManualFocus(this, [this](std::optional<int> position) {
                if (position)
                    m_manualFocusSlider->setValue(*position);
            });
        return;
    }
    showAutoFocus();
    focusWithRange();
}

void FocusControl::manualFocusSliderAction()
{
    const int position = m_manualFocusSlider->value();
    m_preFocusSliderValue = m_newFocusSliderValue;
    m_newFocusSliderValue = position;
    if (const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera())
        camera->setManualFocus(position);
}

void FocusControl::autoFocus()
{
    // Acts on the second call of a pair: the first sets the guard, the next clears it and focuses.
    // The guard is cleared before the camera is looked up, so a missing camera does not leave it
    // set.
    if (!m_pressGuard) {
        m_pressGuard = true;
        return;
    }
    m_pressGuard = false;
    const std::shared_ptr<LiveCamera> camera = m_host.selectedCamera();
    if (!camera)
        return;
    focusWithRange(*camera);
    emit focusedByPress();
}

void FocusControl::watchPress(QWidget* tile)
{
    if (!tile)
        return;
    tile->setProperty(kPressProperty, true);
    tile->installEventFilter(this);
}

bool FocusControl::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->property(kPressProperty).toBool())
        return false;
    auto* timer = watched->findChild<QTimer*>(kPressTimer);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        if (!timer) {
            // A child of the tile, so it goes with the tile; it is found again by name and reused
            // on the next press.
            timer = new QTimer(watched);
            timer->setObjectName(kPressTimer);
            timer->setSingleShot(true);
            connect(timer, &QTimer::timeout, this, [this] {
                // Began and ended: the recogniser's two calls for one press.
                autoFocus();
                autoFocus();
            });
        }
        // A release before the time is up stops the timer, so a short click does not focus.
        timer->start(Timing::ms(1.0));
        break;
    case QEvent::MouseButtonRelease:
        if (timer)
            timer->stop();
        break;
    default:
        break;
    }
    // false lets the tile go on handling the press itself.
    return false;
}

int FocusControl::toolbarTag() const
{
    return ToolbarItemList::focus;
}

QList<int> FocusControl::putsAway() const
{
    using namespace ToolbarItemList;
    return {aiFunction, annotate, record, snipping};
}

void FocusControl::putAway()
{
    m_autoFocusClickView->hide();
}
