// Collapsing toolbars, the pan and zoom pads, the capture view's selection and pinch zoom.
#include "CameraFullScreenVC.h"

#include "visioncontrol/VisionPanel.h"

#include "FilesSelectionPanel.h"
#include "cameracontrol/PanZoomPads.h"
#include "livehost/ToolbarItemList.h"
#include "livehost/ViewAlpha.h"

#include "camera/usb/USBDevicePlayer.h"
#include "core/GlobalVariables.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "recording/RecordingControl.h"
#include "store/GlobalObjects.h"
#include "widgets/DisableScrollView.h"
#include "widgets/IconTable.h"

#include <QLabel>
#include <QPushButton>

using namespace ToolbarItemList;

// Switches the live window between its plain, vision and collapsed looks by hiding and showing one
// shared set of controls. showVisionScope first gives the selection view its geometry, then has
// resetSelectRect work out the selection and publish it as dynamic properties. The pads button and
// the expand button both start with putAwayVisionTools, so the scope is closed before either reads
// what is visible. toolbarSelected is true while the toolbars are collapsed, and expandBtnAction
// uses it to choose its direction. Pinches end in the digital zoom methods.
void CameraFullScreenVC::showVisionScope(bool show)
{
    m_visionPanel->visionClickView()->hide();
    m_visionPanel->visionScopeView()->setHidden(!show);
    if (show) {
        // The picture's corner is mapped from the tile's coordinates into the window's; without a
        // tile the whole window stands in.
        SplitView* tile = mainTile();
        const QRectF picture = tile ? QRectF(tile->mapTo(this, tile->resizeRect().topLeft().toPoint()),
                                             tile->resizeRect().size())
                                    : QRectF(rect());
        screenshotImgView->setGeometry(picture.toRect());
    } else {
        screenshotImgView->setGeometry(rect());
    }
    // Needs the geometry set above, because with vision on the selection is centred in it.
    resetSelectRect();
    if (!m_visionPanel->state().visionEnabled)
        return;
    screenshotImgView->setEnabled(show);
    screenshotImgView->setHidden(!show);
    profileBtn->setEnabled(!show);
    closeBtn->setEnabled(!show);
    toolbar->setHidden(show);
    expandBtnView->setHidden(show);
}

void CameraFullScreenVC::setVisionSheetHidden(bool hidden)
{
    m_visionPanel->setSheetHidden(hidden);
}

void CameraFullScreenVC::resetSelectRect()
{
    SplitView* tile = mainTile();
    // Without a tile there is no scale to work with, so the properties keep their last values.
    if (!tile)
        return;
    const QSizeF ratios = tile->imageToViewScale();
    const double scale = std::min(ratios.width(), ratios.height());
    // With vision on, the 640 by 480 region is scaled to the view: ratios of 0.5 and 0.6 give
    // scale 0.5 and a region of 320 by 240. In a selection view of 960 by 540 it starts at (320,
    // 150), counted from that view's own corner. With vision off it is a fixed 200 by 200, centred
    // in the window.
    const QSizeF region = m_visionPanel->state().visionEnabled ? QSizeF(640 * scale, 480 * scale) : QSizeF(200, 200);
    const QRectF reference = m_visionPanel->state().visionEnabled ? QRectF(screenshotImgView->geometry()) : QRectF(rect());
    const QRectF selectRect(QPointF((reference.width() - region.width()) / 2, (reference.height() - region.height()) / 2),
                            region);
    screenshotImgView->setProperty("visionOpen", m_visionPanel->state().visionEnabled);
    screenshotImgView->setProperty("visionType", m_visionPanel->state().visionType);
    screenshotImgView->setProperty("regionSize", region);
    screenshotImgView->setProperty("aspectRate", scale);
    screenshotImgView->setProperty("selectedRect", selectRect);
}

void CameraFullScreenVC::resetVisionState()
{
    panBtnView->show();
    reloadToolbarItems();
    setToolbarItem(aiFunction, false);
    // Runs before setVisionEnabled(false), because showVisionScope gives the toolbar and buttons
    // back only while visionEnabled is set.
    showVisionScope(false);
    setVisionEnabled(false);
    if (SplitView* tile = mainTile()) {
        tile->viewInHold = false;
        tile->areaSelect = false;
        m_visionPanel->state().isResetSnipping = true;
    }
}

void CameraFullScreenVC::setPadsOpen(bool open)
{
    panImgView->setImageName(open ? QStringLiteral("QxZoomSelected") : QStringLiteral("QxZoom"));
    if (open)
        layoutFloatingPanels();
    m_pads->setPadsOpen(open);
}

void CameraFullScreenVC::putAwayVisionTools()
{
    if (!panBtnView->isHidden()) {
        updateVisionButtonImages(QStringLiteral("ResetImage"));
        panBtnView->show();
        reloadToolbarItems();
        setToolbarItem(aiFunction, false);
        showVisionScope(false);
    }
    showVisionScope(false);
    if (!panBtnView->isHidden()) {
        setVisionSheetHidden(true);
        m_visionPanel->state().isResetSnipping = true;
    }
}

void CameraFullScreenVC::panZoomHideBtnAction()
{
    putAwayVisionTools();
    // Opens the pads only when they are not selected and both are hidden; if even one is showing,
    // the press closes them.
    setPadsOpen(!m_pads->panZoomSelected() && panView()->isHidden() && zoomView()->isHidden());
}

void CameraFullScreenVC::expandBtnAction()
{
    putAwayVisionTools();

    // Collapses only from an uncollapsed, visible toolbar; in any other state the press falls
    // through to expanding.
    if (!toolbarSelected && !toolbar->isHidden()) {
        if (m_pads->panZoomSelected())
            setPadsOpen(false);
        panBtnView->hide();
        toolbarSelected = true;
        toolbar->hide();
        expandImgView->setProperty("imageName", QStringLiteral("QxMaximize"));
        expandBtn->setIcon(QIcon(ToolBarImageView::tinted(QStringLiteral("QxMaximize"), Qt::white, 24)));
        if (screenshotImgView->isEnabled() && !screenshotImgView->isHidden())
            snippingAction();
        hideAnnotationTools();
        // While a recording runs its panel stays, STOP where the teacher last saw it, and so does the clock.
        if (recordEnabled)
            m_recording->recordTimerView()->show();
        else
            hideRecordTools();
        refreshZoomPad();
        refreshPanPad();
        for (int tag : {int(aiFunction), int(annotate), int(record), int(snipping), int(focus)})
            setToolbarItem(tag, false);
        emit m_toolEvents.toolsPutAway(-1);
        return;
    }

    m_live.isAnnotating = false;
    // The toolbar is still hidden here, so deselecting the tiles does not collapse it again.
    selectSplitView(QString());
    toolbarSelected = false;
    toolbar->show();
    expandImgView->setProperty("imageName", QStringLiteral("QxMinimize"));
    expandBtn->setIcon(QIcon(ToolBarImageView::tinted(QStringLiteral("QxMinimize"), Qt::white, 24)));
    expandBtn->show();
    expandBtnView->show();
    if (!m_visionPanel->visionSheetImgView()->isHidden())
        return;
    // A single source shows the pan button only if a camera tile is a maker camera's; two or more
    // sources hide it, and none shows it.
    const int count = SplitScreenState::countOfSelectedFiles();
    if (count > 1) {
        panBtnView->hide();
    } else if (count == 1) {
        bool steerable = false;
        for (const auto& tile : std::as_const(m_tiles.selectedFilesFromCameraSplitViewList()))
            if (tile && tile->isMakerCameraTile())
                steerable = true;
        panBtnView->setHidden(!steerable);
    } else {
        panBtnView->show();
    }
}

void CameraFullScreenVC::magnifyWithEvent(double magnification)
{
    // Set even when the active annotation toolbar makes the pinch do nothing. Only the sign of
    // magnification counts: 0.02 and 0.5 each make one digitalZoomIn call, and 0 makes none.
    m_library.cameraViewLevelZoomInProgress = true;
    if (m_library.isAnnotationToolBarActive)
        return;
    if (magnification > 0)
        digitalZoomIn();
    else if (magnification < 0)
        digitalZoomOut();
}

void CameraFullScreenVC::updateSplitPositionViews()
{
    const QList<QLabel*> previews = filesSelectionView->previews();
    videoViewImgView->setGeometry(rect());
    cameraZoomScrollView->setGeometry(rect());
    // The previews are left disabled and hidden at full window size; the border set below is
    // already in place when they are shown.
    for (QLabel* sub : previews) {
        sub->setGeometry(rect());
        sub->setEnabled(false);
        sub->hide();
    }
    m_tiles.setHorizontalDisplay(true);
    m_tiles.setDoneClicked(false);
    const QString border = QStringLiteral("border: 2px solid white;");
    videoViewImgView->setStyleSheet(border);
    cameraView->setStyleSheet(border);
    for (QLabel* sub : previews)
        sub->setStyleSheet(border);
    ViewAlpha::set(filesSelectionView->positionView(), 0.5);
}
