// The modes: menu, engine start and stop, watchdog alert, mode label, loading hold, switching and leaving.
#include "VisionControl.h"

#include "VisionButton.h"
#include "VisionWindow.h"

#include "livehost/SnippingImageView.h"

#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "core/Singleton.h"
#include "core/Timing.h"
#include "core/WorkerQueue.h"
#include "display/SplitView.h"
#include "display/VisionEngine.h"
#include "livehost/LiveToolHost.h"
#include "widgets/Alert.h"
#include "core/InterfaceFlags.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QThreadPool>

namespace {

// These strings serve both as the buttons' "identifier" property and as the window's vision type,
// so the two are compared directly. kResetImage matches neither mode, which is how it clears both
// highlights.
const QString kResolution = QStringLiteral("Resolution");
const QString kCorrection = QStringLiteral("Correction");
const QString kResetImage = QStringLiteral("ResetImage");
const QString kAreaSelect = QStringLiteral("AreaSelect");

// Engines load networks and join their workers; one at a time and in order, never on the main thread. The queue
// lives for the process, so nothing ever waits for it to drain.
QThreadPool& engineQueue()
{
    static QThreadPool* queue = newWorkerQueue(QStringLiteral("VisionEngineQueue"), 1);
    return *queue;
}

// The sheet's alpha while super resolution loads; at 1 the effect goes, so nothing is drawn through it.
void setAlpha(QWidget* view, double alpha)
{
    if (alpha >= 1.0) {
        view->setGraphicsEffect(nullptr);
        return;
    }
    // The view owns the effect and deletes the one it replaces, so repeated calls leave nothing
    // behind.
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(alpha);
    view->setGraphicsEffect(effect);
}

}

// fromRgbF takes components from 0 to 1, hence the divisions by 255. The minor colour equals the
// highlight that VisionButton gives to "_dw" images.
const QColor VisionControl::majorColor = QColor::fromRgbF(12 / 255.0, 0, 51 / 255.0, 1);
const QColor VisionControl::minorColor = QColor::fromRgbF(82 / 255.0, 175 / 255.0, 143 / 255.0, 1);

// Only references to the host and the window are kept, so both must outlive this object. The event
// filter lets it see the events of the panel's parent. The sheet animation gets its interval here
// but is not started.
VisionControl::VisionControl(LiveToolHost& host, VisionWindow& window, QObject* parent)
    : QObject(parent), m_host(host), m_window(window)
{
    m_sheetAnimation.setInterval(Timing::ms(0.15));
    connect(&m_sheetAnimation, &QTimer::timeout, this, [this] { animateSheetPicture(); });
    buildViews();
    host.panelParent()->installEventFilter(this);
}

// The window must not be null: it is dereferenced for the other constructor before ownership is
// taken. Moving the pointer afterwards leaves the window itself where it is, so m_window stays
// valid.
VisionControl::VisionControl(LiveToolHost& host, std::unique_ptr<VisionWindow> window, QObject* parent)
    : VisionControl(host, *window, parent)
{
    m_ownedWindow = std::move(window);
}

// Uses the kind remembered by startEngine rather than the window's current type. If the start is
// still queued or running, the release lines up behind it and frees what it made.
VisionControl::~VisionControl()
{
    // A window that goes with a mode on leaves no engine behind for the next one.
    if (m_engineCreated)
        stopEngineOnQueue(m_engineIsResolution);
}

// The job captures only the flag, by value, so it can run after this object is gone. That is what
// lets the destructor use it.
void VisionControl::stopEngineOnQueue(bool resolution)
{
    engineQueue().start([resolution] {
        if (resolution)
            VisionEngine::shared().freeIncreasesResolution();
        else
            VisionEngine::shared().freeAutomaticCorrection();
    });
}

// Asked anew on each use because the selection can change; callers must be ready for null.
SplitView* VisionControl::tile() const
{
    return m_host.selectedTile();
}

// Every type other than kResolution, an unset one included, reads as curve-flatten. modeTitle
// follows the same rule.
QString VisionControl::modeName() const
{
    return m_window.visionType() == kResolution ? tr("Super resolution") : tr("Curve-flatten");
}

QString VisionControl::modeTitle() const
{
    return m_window.visionType() == kResolution ? tr("Exit the super resolution mode")
                                                : tr("Exit the curve-flatten mode");
}

// m_alertOpen covers the alerts raised here until they are answered; the second test asks the
// shared Alert about custom ones.
bool VisionControl::alertIsUp() const
{
    return m_alertOpen || Alert::shared().presentedCustomAlert();
}

// ---------------------------------------------------------------------------------------------------------------
// The AI-function item and the menu

void VisionControl::resetVisionSelection(bool flag)
{
    // Each call first toggles the menu, and the rest depends on the state after that. With flag
    // set, opening the menu enables vision, while closing it undoes the choice: toolbar selection,
    // button highlights, pan button and toolbar cover go back. Without flag, vision stays enabled
    // either way, and a visible sheet gets the highlight of its mode back.
    QWidget* menu = m_window.visionClickView();
    // isHidden tells whether the menu itself was hidden, so the toggle works even while a parent
    // is not on screen.
    menu->setHidden(!menu->isHidden());
    if (!menu->isHidden())
        menu->raise();
    if (flag) {
        if (!menu->isHidden()) {
            m_window.setVisionEnabled(true);
            return;
        }
        m_window.setVisionEnabled(false);
        m_host.selectToolbarItem(-1);
        updateVisionButtonImages(kResetImage);
        m_window.setPanButtonHidden(false);
        m_window.setToolbarItemsCovered(false);
        m_host.setToolbarItem(kAIFunctionTag, false);
        return;
    }
    m_window.setVisionEnabled(true);
    if (!m_window.visionSheetView()->isHidden())
        updateVisionButtonImages(m_window.visionType());
}

// With the sheet up a mode is already on: its own button just closes the menu, and any other
// sender, null included, asks to switch. With the sheet hidden, only the two mode keys start
// something and other senders are ignored.
void VisionControl::didSelectClickTrig(QWidget* sender)
{
    const QVariant identifier = sender ? sender->property("identifier") : QVariant();
    const QString key = identifier.toString();
    if (!m_window.visionSheetView()->isHidden()) {
        if (!identifier.isValid() || key != m_window.visionType())
            confirmVisionModeSwitch();
        m_window.visionClickView()->hide();
        return;
    }
    if (key == kResolution || key == kCorrection)
        chooseMode(key);
}

// The two modes part ways here. Super resolution shows the area selection and starts no engine
// yet; curve-flatten needs no area, so its sheet choices are laid out and its engine is started at
// once through setVisionEnabled.
void VisionControl::chooseMode(const QString& key)
{
    const bool resolution = key == kResolution;
    // Missing models are told before the teacher marks an area for a mode that cannot start.
    if (resolution) {
        if (const QString missing = VisionEngine::shared().increasesResolutionUnavailable(); !missing.isEmpty()) {
            m_window.visionClickView()->hide();
            // The type is set even though the mode will not start, because tellUnavailable takes
            // the alert's title from it.
            m_window.setVisionType(key);
            tellUnavailable(missing);
            return;
        }
    }
    // This must come before the steps below: the mode label, startEngine and the tile flags all
    // read the type back from the window.
    m_window.setVisionType(key);
    m_window.visionSheetView()->setToolTip(resolution ? tr("Super resolution") : tr("Curve-flatten"));
    m_visionScopeLbl->setText(resolution ? tr("Confirm super resolution area.") : tr("Confirm curve-flatten area."));
    updateVisionButtonImages(key);
    m_window.setPanButtonHidden(true);
    m_window.setToolbarItemsCovered(true);
    m_host.setToolbarItem(kAIFunctionTag, true);
    updateVisionSheetImage(key, false);
    QPointer<VisionControl> self(this);
    if (resolution) {
        layoutVisionSheetChoices(kAreaSelect);
        m_window.visionClickView()->hide();
        m_window.visionScopeView()->show();
        m_window.visionScopeView()->raise();
        layoutSelectionView(true);
        m_window.resetSelectRect();
        setAreaSelectionControls(true);
        onMain(this, [self] {
            if (self)
                self->showVisionLabel();
        });
        m_window.setResetSnipping(false);
        return;
    }
    layoutVisionSheetChoices(kCorrection);
    m_window.showVisionScope(false);
    onMain(this, [self] {
        if (self)
            self->showVisionLabel();
    });
    beginVisionLoading(kCorrection);
    // Without a selected tile this does nothing, so no engine starts.
    setVisionEnabled(true);
    if (SplitView* t = tile())
        t->areaSelect = false;
    onMain(this, [self] {
        if (self)
            self->m_window.clearAllAnnotations();
    });
}

// A key that is neither mode, such as kResetImage, gives both buttons their plain images. The
// "_dw" names are the ones VisionButton tints in the highlight colour.
void VisionControl::updateVisionButtonImages(const QString& selected)
{
    // Nothing to update until both buttons exist.
    if (!m_resolutionView || !m_correctionView)
        return;
    m_resolutionView->setImageName(selected == kResolution ? QStringLiteral("super_resolution_dw")
                                                           : QStringLiteral("super_resolution"));
    m_correctionView->setImageName(selected == kCorrection ? QStringLiteral("auto_rotate_dw")
                                                           : QStringLiteral("auto_rotate"));
}

// ---------------------------------------------------------------------------------------------------------------
// Engine

void VisionControl::setTileVisionFlags(bool on)
{
    SplitView* t = tile();
    if (!t)
        return;
    // At most one of the two flags is ever set here, and switching off clears both whatever the
    // type is.
    t->resolution = on && m_window.visionType() == kResolution;
    t->correction = on && m_window.visionType() != kResolution;
}

// Releases the engine kind named by the window's type, so the type must not change between the
// start and this call.
void VisionControl::stopVisionEngine()
{
    if (SplitView* t = tile())
        t->unlockVisionRequest();
    // Makes the report of a start still under way stale. For example, a start with run 5 followed
    // by this gives 6, and engineStarted(5) then returns without touching the tile.
    ++m_engineRun;
    m_engineStarting = false;
    // Keeps the destructor from queueing a second release.
    m_engineCreated = false;
    stopEngineOnQueue(m_window.visionType() == kResolution);
}

// Loads the engine on the queue and brings the result back to the main thread, where engineStarted
// checks that its run is still the current one. The type is copied first, so the worker never
// reads the window.
void VisionControl::startEngine()
{
    const quint64 run = ++m_engineRun;
    m_engineStarting = true;
    const bool resolution = m_window.visionType() == kResolution;
    // Set before the job is queued, not when it succeeds, so that destroying this object during
    // the load still releases the engine.
    m_engineCreated = true;
    m_engineIsResolution = resolution;
    QPointer<VisionControl> self(this);
    engineQueue().start([self, run, resolution] {
        const QString error = resolution ? VisionEngine::shared().initIncreasesResolution()
                                         : VisionEngine::shared().initAutomaticCorrection();
        // The guarded pointer is only carried through the worker and is tested on the main thread,
        // since the object may have gone while the models loaded.
        onMain([self, run, error] {
            if (self)
                self->engineStarted(run, error);
        });
    });
}

// Ends a start on the main thread. On success the watchdog starts, the tile's mode flags go up and
// the sheet shows the running mode; on an error the loading hold is lifted and the mode is reset.
void VisionControl::engineStarted(quint64 run, const QString& error)
{
    if (run != m_engineRun)
        return;
    m_engineStarting = false;
    if (!error.isEmpty()) {
        // Nothing will ever answer: the user hears why at once instead of from the watchdog.
        if (m_holding) {
            // Outdates the three-second timer of the hold, so the release does not run a second
            // time.
            ++m_loadingRun;
            releaseTileAfterVisionLoads();
        }
        tellUnavailable(error);
        return;
    }
    // Loading the models is no silence of the engine: the watchdog counts from the moment it can answer.
    if (SplitView* t = tile())
        t->startVisionWatchdog();
    setTileVisionFlags(true);
    updateVisionSheetImage(m_window.visionType(), true);
    layoutVisionSheetChoices(m_window.visionType());
}

// Resets the mode first and then explains why. It does not ask alertIsUp, so the reason is
// requested even when another alert is open. The title is read before the reset because it depends
// on the window's type.
void VisionControl::tellUnavailable(const QString& error)
{
    VLOG_WARNING(error);
    const QString title = modeName();
    m_window.resetVisionState();
    m_alertOpen = true;
    QPointer<VisionControl> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, title, error, [self](bool) {
        if (self)
            self->m_alertOpen = false;
    });
}

// Switching on only records the selection's rectangle and queues the start; the tile's flags
// follow in engineStarted once the engine is ready. Switching off takes effect here at once, apart
// from the engine's release, which is queued. Both need a selected tile.
void VisionControl::setVisionEnabled(bool on)
{
    SplitView* t = tile();
    if (!t)
        return;
    if (on) {
        // The rectangle is in the coordinates of the selection view's parent, and empty when there
        // is no selection view.
        t->screenRect = m_window.selectionView() ? QRectF(m_window.selectionView()->geometry()) : QRectF();
        startEngine();
        return;
    }
    // The watchdog stops before the engine, so the silence that follows is not taken for a
    // failure.
    t->stopVisionWatchdog();
    t->resetCount = 0;
    t->selectRect = QRectF();
    t->screenRect = m_window.selectionView() ? QRectF(m_window.selectionView()->geometry()) : QRectF();
    stopVisionEngine();
    setTileVisionFlags(false);
    updateVisionButtonImages(kResetImage);
    m_window.setPanButtonHidden(false);
    m_window.setToolbarItemsCovered(false);
    m_host.setToolbarItem(kAIFunctionTag, false);
    updateVisionSheetImage(kResetImage, false);
    m_window.setVisionSheetHidden(true);
    m_window.setResetSnipping(true);
}

// ---------------------------------------------------------------------------------------------------------------
// Alerts

void VisionControl::askToExit(const QString& message, const std::function<void(bool)>& answered)
{
    if (alertIsUp())
        return;
    m_alertOpen = true;
    QPointer<VisionControl> self(this);
    Alert::shared().showDoneCancelAlert(AlertPresenter::system, modeTitle(), message, [self, answered](bool done) {
        if (!self)
            return;
        // Cleared before the answer is acted on, so an alert raised from there can set the flag
        // again without losing it.
        self->m_alertOpen = false;
        answered(done);
    });
}

// Leaves the running mode and, after a pause of 0.3 seconds with the toolbar hidden, acts as if
// the other mode's button had been clicked.
void VisionControl::confirmVisionModeSwitch()
{
    const bool resolution = m_window.visionType() == kResolution;
    askToExit(resolution ? tr("You will switch to curve-flatten mode.") : tr("You will switch to super resolution mode."),
              [this](bool done) {
                  if (!done)
                      return;
                  m_window.resetVisionState();
                  m_window.setToolbarHidden(true);
                  QPointer<VisionControl> self(this);
                  QTimer::singleShot(Timing::ms(0.3), this, [self] {
                      if (!self)
                          return;
                      self->m_window.setToolbarHidden(false);
                      // Relies on the reset keeping the window's type, which still names the mode
                      // just left: Resolution leads to the correction button. The sheet must be
                      // hidden by now, or didSelectClickTrig would ask about switching again.
                      const bool wasResolution = self->m_window.visionType() == kResolution;
                      self->didSelectClickTrig(wasResolution ? static_cast<QWidget*>(self->m_correctionView)
                                                             : static_cast<QWidget*>(self->m_resolutionView));
                  });
              });
}

// Leaving may be a step on the way to the settings, marked by the window's settingsSegue. Both
// answers clear that mark, so a later exit does not open the settings unasked.
void VisionControl::confirmLeavingVisionMode()
{
    const bool resolution = m_window.visionType() == kResolution;
    askToExit(resolution ? tr("You will leave super resolution mode.") : tr("You will leave curve-flatten mode."),
              [this](bool done) {
                  if (!done) {
                      m_window.setSettingsSegue(false);
                      return;
                  }
                  m_window.resetVisionState();
                  if (m_window.settingsSegue()) {
                      m_window.setSettingsSegue(false);
                      m_window.openSettingPopover();
                  }
              });
}

// The mode stays on until the user answers, and only then is it reset. Further errors reported
// while the alert is up are dropped, so they do not pile up.
void VisionControl::showAIErrorAlert()
{
    if (alertIsUp())
        return;
    m_alertOpen = true;
    QPointer<VisionControl> self(this);
    Alert::shared().showAlert(AlertPresenter::system, AlertStyle::warning, tr("An error has occurred"),
                              tr("An error has occurred, please restart AI function."), [self](bool) {
                                  if (!self)
                                      return;
                                  self->m_alertOpen = false;
                                  self->m_window.resetVisionState();
                              });
}

// ---------------------------------------------------------------------------------------------------------------
// Mode label and loading hold

QLabel* VisionControl::makeVisionLabel()
{
    auto* label = new QLabel(m_host.panelParent());
    label->setObjectName(QStringLiteral("visionLabel"));
    label->setGeometry(30, 100, 120, 28);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_StyledBackground, true);
    // Clicks pass through to the picture beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("#visionLabel { background-color: rgba(25, 25, 25, 166); color: white;"
                                        " border-radius: 14px; }"));
    label->hide();
    return label;
}

void VisionControl::showVisionLabel()
{
    if (!m_visionLabel)
        m_visionLabel = makeVisionLabel();
    const QString text = modeName();
    m_visionLabel->setText(text);
    const QSize size = QFontMetrics(m_visionLabel->font()).size(Qt::TextSingleLine, text);
    // The padding is 25 pixels across and 10 down in all: a text of 90 × 16 gives a label of 115 ×
    // 26.
    m_visionLabel->setGeometry(30, 100, size.width() + 25, size.height() + 10);
    m_visionLabel->show();
    m_visionLabel->raise();
    // Only the latest showing may hide the label. Shown at 0 and again at 3 seconds, it ignores
    // the first timer at 5 and goes at 8.
    const quint64 run = ++m_labelRun;
    QPointer<VisionControl> self(this);
    QTimer::singleShot(Timing::ms(5.0), this, [self, run] {
        if (!self || !self->m_visionLabel || run != self->m_labelRun)
            return;
        self->m_visionLabel->hide();
    });
}

// Only super resolution has a loading hold; for any other key, or without a tile, this returns at
// once.
void VisionControl::beginVisionLoading(const QString& key)
{
    if (key != kResolution || !tile())
        return;
    QPointer<VisionControl> self(this);
    onMain(this, [self] {
        if (self)
            self->holdTileWhileVisionLoads();
    });
}

// Holds the tile, dims the sheet and shows the progress for three seconds. A successful start does
// not shorten this; a failed one ends it early through engineStarted.
void VisionControl::holdTileWhileVisionLoads()
{
    SplitView* t = tile();
    // The mode may have ended before the hold began (its engine could not start).
    if (!t || m_window.visionSheetView()->isHidden())
        return;
    t->viewInHold = true;
    m_host.interfaceFlags().isAILoadingProgress = true;
    setAlpha(m_window.visionSheetView(), 0.3);
    m_holding = true;
    NotificationCenter::shared().post(QStringLiteral("displayProgress"));
    // A new hold outdates the timer of an earlier one, which would otherwise cut it short.
    const quint64 run = ++m_loadingRun;
    QPointer<VisionControl> self(this);
    QTimer::singleShot(Timing::ms(3.0), this, [self, run] {
        if (self && run == self->m_loadingRun)
            self->releaseTileAfterVisionLoads();
    });
}

// Undoes each step of the hold, whether its timer ran out or the engine failed to start. An alpha
// of 1 removes the sheet's effect altogether, and clearing m_holding tells engineStarted that
// there is nothing left to lift.
void VisionControl::releaseTileAfterVisionLoads()
{
    if (SplitView* t = tile())
        t->viewInHold = false;
    m_host.interfaceFlags().isAILoadingProgress = false;
    setAlpha(m_window.visionSheetView(), 1.0);
    m_holding = false;
    NotificationCenter::shared().post(QStringLiteral("dismissProgress"));
}
