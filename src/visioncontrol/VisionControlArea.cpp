// The area selection: the bar's Done and Exit, the re-selection and the selection view's place over the picture.
#include "VisionControl.h"

#include "VisionWindow.h"

#include "core/MainThread.h"
#include "core/Timing.h"
#include "display/SplitView.h"
#include "display/TileGeometry.h"
#include "livehost/LiveToolHost.h"
#include "livehost/SnippingImageView.h"

#include <QPushButton>
#include <QTimer>

namespace {
// How long a re-selection waits at most for the tile's first frame of the whole picture: 10 × 0.05 s.
constexpr int kReselectionWaits = 10;
constexpr double kReselectionWaitSeconds = 0.05;
const QString kResolution = QStringLiteral("Resolution");
const QString kResetImage = QStringLiteral("ResetImage");
const QString kAreaSelect = QStringLiteral("AreaSelect");
}

void VisionControl::didSelectScopeTrig(QObject* sender)
{
    SplitView* t = tile();
    if (!t)
        return;
    SnippingImageView* selection = m_window.selectionView();
    const QRectF frame = selection ? QRectF(selection->geometry()) : QRectF();
    if (sender && sender == m_selectRectExitBtn) {
        if (t->areaSelect) {
            t->selectRect = m_selectRect.value_or(QRectF());
            t->screenRect = frame;
            t->viewInHold = false;
            t->areaSelect = false;
            updateVisionSheetImage(m_window.visionType(), true);
            layoutVisionSheetChoices(m_window.visionType());
        } else {
            t->selectRect = QRectF();
            t->screenRect = frame;
            updateVisionButtonImages(kResetImage);
            m_window.setPanButtonHidden(false);
            m_window.setToolbarItemsCovered(false);
            m_host.setToolbarItem(kAIFunctionTag, false);
            updateVisionSheetImage(kResetImage, false);
            layoutVisionSheetChoices(kAreaSelect);
        }
        showVisionHelp(false);
    } else if (sender && sender == m_selectRectDoneBtn) {
        t->selectRect = selection && selection->cropMarker() ? selection->selectedRect() : QRectF();
        t->screenRect = frame;
        t->viewInHold = false;
        updateVisionSheetImage(m_window.visionType(), false);
        layoutVisionSheetChoices(m_window.visionType());
        t->clearVisionResult();
        stopVisionEngine();
        updateVisionLock(false);
        beginVisionLoading(m_window.visionType());
        setVisionEnabled(true);
        t->areaSelect = false;
        QPointer<VisionControl> self(this);
        onMain(this, [self] {
            if (self)
                self->m_window.clearAllAnnotations();
        });
    }
    m_window.showVisionScope(false);
    m_window.setResetSnipping(true);
}

void VisionControl::beginAreaReselection()
{
    SplitView* t = tile();
    if (!t)
        return;
    m_selectRect = t->selectRect;
    t->selectRect = QRectF();
    SnippingImageView* selection = m_window.selectionView();
    t->screenRect = selection ? QRectF(selection->geometry()) : QRectF();
    t->viewInHold = true;
    t->areaSelect = true;
    m_window.visionClickView()->hide();
    updateVisionSheetImage(m_window.visionType(), false);
    layoutVisionSheetChoices(kAreaSelect);
    m_window.setResetSnipping(false);
    // A still picture takes the whole picture again at once; a camera's does with its next frame.
    t->refreshImage();
    const quint64 transformed = t->statistics().transformed;
    QPointer<VisionControl> self(this);
    QTimer::singleShot(Timing::ms(0.3), this, [self, transformed] {
        if (self)
            self->showReselection(transformed, kReselectionWaits);
    });
}

void VisionControl::showReselection(quint64 transformedBefore, int waitsLeft)
{
    SplitView* t = tile();
    if (!t)
        return;
    // The marker is sized by the picture on display, which must be the whole picture by now; a busy main thread
    // can come here before the tile has taken a frame without the old area. It waits a little for one, not for a
    // camera that has stopped sending.
    const SplitView::Statistics frames = t->statistics();
    if (t->areaSelect && frames.received > 0 && frames.transformed == transformedBefore && waitsLeft > 0) {
        QPointer<VisionControl> self(this);
        QTimer::singleShot(Timing::ms(kReselectionWaitSeconds), this, [self, transformedBefore, waitsLeft] {
            if (self)
                self->showReselection(transformedBefore, waitsLeft - 1);
        });
        return;
    }
    showAreaSelection();
}

void VisionControl::showAreaSelection()
{
    layoutSelectionView(true);
    m_window.resetSelectRect();
    m_window.visionScopeView()->show();
    m_window.visionScopeView()->raise();
    setAreaSelectionControls(true);
}

void VisionControl::layoutSelectionView(bool overPicture)
{
    SnippingImageView* selection = m_window.selectionView();
    QWidget* window = m_host.panelParent();
    if (!selection || !window)
        return;
    const QRectF v = window->rect();
    if (!overPicture) {
        selection->setGeometry(v.toRect());
        return;
    }
    SplitView* t = tile();
    if (!t)
        return;
    // The picture as the tile draws it, so the marker lies over what the user sees; the tile scales the area from
    // this frame to the picture. That is the picture the tile shows now, fitted as its canvas fits it: the canvas
    // may not have drawn it yet, and a re-selection follows the engine's picture of the old area, of another shape.
    const TilePicture shown = t->chosenPicture();
    const QRectF r = shown.isNull() ? t->resizeRect() : shown.fitted(t->videoImageView->size()).visibleRect;
    QRectF frame = v;
    if (!r.isEmpty())
        frame = QRectF(t->videoImageView->mapTo(window, r.topLeft().toPoint()), r.size());
    selection->setGeometry(frame.toRect());
}

void VisionControl::setAreaSelectionControls(bool on)
{
    if (!m_window.visionEnabled())
        return;
    if (SnippingImageView* selection = m_window.selectionView()) {
        selection->setEnabled(on);
        selection->setHidden(!on);
        if (on)
            selection->raise();
    }
    m_window.setSelectionControlsLocked(on);
    if (on)
        m_window.visionScopeView()->raise();
}
