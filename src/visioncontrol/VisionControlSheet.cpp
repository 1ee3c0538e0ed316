// The sheet shown while a mode runs: its picture, the choices' layout and dispatch, the help panels and the
// curve-flatten lock.
#include "VisionControl.h"

#include "VisionButton.h"
#include "VisionWindow.h"

#include "core/MainThread.h"
#include "core/Timing.h"
#include "display/SplitView.h"
#include "livehost/LiveToolHost.h"
#include "widgets/IconTable.h"
#include "widgets/Toast/ToastView.h"
#include "widgets/ViewFadeExtensions.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

const QString kResolution = QStringLiteral("Resolution");
const QString kCorrection = QStringLiteral("Correction");
const QString kResetImage = QStringLiteral("ResetImage");
const QString kAreaSelect = QStringLiteral("AreaSelect");

// The pictures of the two modes: static, locked and the animation.
struct SheetPictures {
    QString still;
    QString locked;
    QString animation;
};
// Every type other than "Resolution", an empty one included, gets the curve-flatten pictures.
SheetPictures picturesOf(const QString& type)
{
    if (type == kResolution)
        return {QStringLiteral("super_resolution2"), QStringLiteral("super_resolution3"),
                QStringLiteral("super_resolution4")};
    return {QStringLiteral("auto_rotate2"), QStringLiteral("auto_rotate3"), QStringLiteral("auto_rotate4")};
}

// The icon table answers an unknown name with an empty theme name. Callers check this before they
// change the sheet, so a missing picture leaves the old one standing.
bool assetExists(const QString& name)
{
    return !IconTable::themeName(name).isEmpty();
}

// Where the choices stand in the sheet's single row. A hidden choice has an x too, since the
// layout moves all four whether shown or not.
struct ChoiceLayout {
    bool lockShown;
    int lockX;
    bool cropShown;
    int cropX;
    int infoX;
    int haltX;
};
// Places lie 36 apart, a 28 wide choice and a gap of 8, and the shown choices close up to the
// left. "Correction" fills 8, 44, 80 and 116; "Resolution" has no lock, so area select takes 8,
// help 44 and exit 80.
ChoiceLayout choiceLayoutOf(const QString& key)
{
    if (key == kCorrection)
        return {true, 8, true, 44, 80, 116};
    if (key == kResolution)
        return {false, 8, true, 8, 44, 80};
    // Any other key, such as "AreaSelect", leaves help at 8 and exit at 44. The hidden area choice
    // shares 44 with exit, which does no harm while it stays hidden.
    return {false, 8, false, 44, 8, 44};
}

// The picture's label ends at 6 + 72 = 78 in the sheet's terms, so the row starts just below it.
constexpr int kChoiceY = 80;
constexpr int kPictureSide = 56;

}

// Dispatches by the sender's "identifier" property. A null sender or an unknown identifier still
// selects the AI-function item and hides the menu, but runs no choice.
void VisionControl::didSelectSheetTrig(QWidget* sender)
{
    // A sheet choice counts as a click of the AI-function item first.
    m_window.dispatchAIFunctionItem();
    m_window.visionClickView()->hide();
    const QString identifier = sender ? sender->property("identifier").toString() : QString();
    if (identifier == QLatin1String("AIHalt"))
        confirmLeavingVisionMode();
    else if (identifier == QLatin1String("AICrop"))
        beginAreaReselection();
    else if (identifier == QLatin1String("AIInfo"))
        showVisionHelp(true);
    else if (identifier == QLatin1String("AILock"))
        updateVisionLock(true);
}

// The layout is renewed because eventFilter() skips window resizes while the sheet is hidden, so
// its old place may no longer fit.
void VisionControl::didSelectAboutTrig()
{
    m_window.setVisionSheetHidden(false);
    layoutSheet();
}

// Sets both panels on each call, so at most one is open; false closes both, whatever the mode.
void VisionControl::showVisionHelp(bool show)
{
    const bool resolution = m_window.visionType() == kResolution;
    QWidget* resolutionInfo = m_window.resolutionInfoView();
    QWidget* correctionInfo = m_window.correctionInfoView();
    resolutionInfo->setVisible(show && resolution);
    correctionInfo->setVisible(show && !resolution);
    if (show) {
        // Must come before the panel is raised: layoutSheet() raises the sheet and its picture,
        // which would otherwise end up above the help.
        layoutSheet();
        (resolution ? resolutionInfo : correctionInfo)->raise();
    }
}

// With toggle the lock flips, as for a click; without it the lock returns to unlocked with the
// still picture, as Done needs for a new area. Without a tile neither the flag nor the button
// changes.
void VisionControl::updateVisionLock(bool toggle)
{
    SplitView* t = tile();
    if (!t)
        return;
    const SheetPictures pictures = picturesOf(m_window.visionType());
    if (toggle) {
        // True means unlocked. From true, a click gives false: the icon becomes "lock", the
        // animation stops on the locked picture and the toast is queued.
        t->viewUnLock = !t->viewUnLock;
        m_chooseLockView->setImageName(t->viewUnLock ? QStringLiteral("unlock") : QStringLiteral("lock"));
        // Guards the locked picture as well: without the animation's asset the sheet's picture and
        // timer stay as they are, while the flag and the icon still change.
        if (assetExists(pictures.animation)) {
            if (t->viewUnLock) {
                setSheetPicture(pictures.animation);
                m_sheetAnimation.start();
            } else {
                m_sheetAnimation.stop();
                setSheetPicture(pictures.locked);
            }
        }
        if (!t->viewUnLock) {
            QPointer<VisionControl> self(this);
            onMain(this, [self] {
                if (self)
                    self->showCurveFlattenLockToast();
            });
        }
    } else {
        // Set outright, not flipped, so repeated resets give the same state.
        t->viewUnLock = true;
        m_chooseLockView->setImageName(QStringLiteral("unlock"));
        m_sheetAnimation.stop();
        setSheetPicture(m_window.visionType() == kResolution ? QStringLiteral("super_resolution2")
                                                             : QStringLiteral("auto_rotate2"));
    }
    // The tip names what the next click will do, so it is the opposite of the present state.
    m_chooseLockView->setToolTip(t->viewUnLock ? tr("Lock curve-flatten") : tr("Unlock curve-flatten"));
}

// Greys the lock's image for the two seconds of the toast, then enables it and fades the toast
// out.
void VisionControl::showCurveFlattenLockToast()
{
    if (m_chooseLockView)
        m_chooseLockView->imageView()->setEnabled(false);
    auto* toast = new ToastView(tr("Curve-flatten mode lock"), m_host.panelParent());
    toast->show();
    toast->raise();
    m_lockToast = toast;
    QPointer<VisionControl> self(this);
    // The toast is a child of the window and can be deleted before the timer fires, so the two
    // pointers are checked separately.
    QPointer<QWidget> guard(toast);
    QTimer::singleShot(Timing::ms(2.0), this, [self, guard] {
        if (self && self->m_chooseLockView)
            self->m_chooseLockView->imageView()->setEnabled(true);
        if (guard)
            fadeOutToast(guard);
    });
}

QLabel* VisionControl::chooseLockImgView() const
{
    return m_chooseLockView ? m_chooseLockView->imageView() : nullptr;
}

// Draws the picture in majorColor and restarts the step count, so an animation started next begins
// from that same colour without a jump. The name is kept because animateSheetPicture() redraws
// from it.
void VisionControl::setSheetPicture(const QString& name)
{
    m_sheetImageName = name;
    m_animationStep = 0;
    QLabel* picture = m_window.visionSheetImgView();
    picture->setPixmap(IconTable::tinted(name, majorColor, kPictureSide));
}

void VisionControl::animateSheetPicture()
{
    // The animation: the mode's picture breathing between the two colours of the sheet.
    static constexpr int kSteps = 12;
    // Phase rises from 0 to 1 and falls back over 12 steps: step 3 gives 3/6 = 0.5, step 6 gives
    // 1, step 9 gives (12 - 9)/6 = 0.5, and after step 11 it wraps to 0.
    m_animationStep = (m_animationStep + 1) % kSteps;
    const double phase = m_animationStep < kSteps / 2 ? double(m_animationStep) / (kSteps / 2)
                                                      : double(kSteps - m_animationStep) / (kSteps / 2);
    // Each channel is mixed on its own: phase 0 is majorColor, phase 1 is minorColor.
    const QColor colour = QColor::fromRgbF(majorColor.redF() + (minorColor.redF() - majorColor.redF()) * phase,
                                           majorColor.greenF() + (minorColor.greenF() - majorColor.greenF()) * phase,
                                           majorColor.blueF() + (minorColor.blueF() - majorColor.blueF()) * phase);
    // Sets the pixmap directly, since setSheetPicture() would put the step back to 0 and the
    // colour would never move on.
    m_window.visionSheetImgView()->setPixmap(IconTable::tinted(m_sheetImageName, colour, kPictureSide));
}

// The still path goes by key and also shows or hides the sheet. The animated path ignores key,
// takes the window's current mode and leaves the sheet's visibility alone.
void VisionControl::updateVisionSheetImage(const QString& key, bool animated)
{
    if (!animated) {
        // Stopped first, or a later tick would tint the still picture.
        m_sheetAnimation.stop();
        setSheetPicture(key == kResolution ? QStringLiteral("super_resolution2") : QStringLiteral("auto_rotate2"));
        // "ResetImage" stands for no mode and is the one key that hides the sheet.
        const bool hidden = key == kResetImage;
        // The picture is placed in the window's coordinates beside the sheet, not inside it, so it
        // is hidden and shown separately.
        m_window.visionSheetImgView()->setHidden(hidden);
        m_window.visionSheetView()->setHidden(hidden);
        if (!hidden)
            layoutSheet();
        return;
    }
    const QString animation = picturesOf(m_window.visionType()).animation;
    if (!assetExists(animation))
        return;
    setSheetPicture(animation);
    m_sheetAnimation.start();
}

// Changes visibility and x only by key; call it with every change of mode or of area selection, as
// updateVisionSheetImage() does not touch the choices.
void VisionControl::layoutVisionSheetChoices(const QString& key)
{
    const ChoiceLayout layout = choiceLayoutOf(key);
    m_chooseLockView->setVisible(layout.lockShown);
    m_chooseCropView->setVisible(layout.cropShown);
    m_chooseInfoView->show();
    m_chooseHaltView->show();
    m_chooseLockView->move(layout.lockX, kChoiceY);
    m_chooseCropView->move(layout.cropX, kChoiceY);
    m_chooseInfoView->move(layout.infoX, kChoiceY);
    m_chooseHaltView->move(layout.haltX, kChoiceY);
}

// Reads the place last set by layoutVisionSheetChoices(), for a hidden choice too. Like the three
// getters below, it needs the sheet to be built.
int VisionControl::chooseLockPointXConstraint() const
{
    return m_chooseLockView->x();
}

int VisionControl::chooseCropPointXConstraint() const
{
    return m_chooseCropView->x();
}

int VisionControl::chooseInfoPointXConstraint() const
{
    return m_chooseInfoView->x();
}

int VisionControl::chooseHaltPointXConstraint() const
{
    return m_chooseHaltView->x();
}

// The rule is bound to the view's object name at the time of the call, so the name must be set
// first and a renamed view must be styled again.
void VisionControl::styleVisionChoiceView(QWidget* view, bool highlighted)
{
    const QColor colour = highlighted ? minorColor : majorColor;
    view->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border-radius: 14px; }")
                            .arg(view->objectName(), colour.name()));
}
