// The window's tile operations for one camera tile. The split-screen code (several tiles, files, the picker's
// replacement) extends them.
#include "CameraFullScreenVC.h"

#include "annotation/AnnotationPanel.h"

#include "camera/usb/USBDevicePlayer.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "core/GlobalVariables.h"
#include "core/Singleton.h"
#include "display/SplitScreenDisplay.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"

#include <QPushButton>

// Lays out, selects and removes the window's camera and file tiles, and switches some of the
// buttons around them. The tile operations first look at m_splitScreen and, when it is set, pass
// the whole call to it; the code after that test runs only without it. The two tile lists in
// m_tiles are the shared state: Done turns them into a layout and a count, and the toolbar is then
// rebuilt from that count.
void CameraFullScreenVC::doneBtnAction()
{
    if (m_splitScreen)
        return m_splitScreen->doneBtnAction();
    QList<QWidget*> views;
    for (const auto& tile : std::as_const(m_tiles.selectedFilesFromCameraSplitViewList()))
        if (tile)
            views << tile;
    for (const auto& tile : std::as_const(m_tiles.selectedFilesFromVideoSplitViewList()))
        if (tile)
            views << tile;
    // Stored before updateToolbar() runs below, because the rebuild reads this count to choose its
    // item list. Null entries were skipped above, so two listed tiles of which one is null count
    // as 1.
    SplitScreenState::countOfSelectedFiles() = int(views.size());
    SplitScreenDisplay::shared().layout(int(views.size()), views, videoView, m_tiles.isHorizontalDisplay());
    for (QWidget* view : std::as_const(views))
        view->show();
    m_tiles.setDoneClicked(true);
    m_tiles.setSplitscreenNotEnabled(false);
    SplitView* tile = mainTile();
    // Both a missing main tile and a main tile without a Wi-Fi camera hide the button.
    batteryBtn->setVisible(tile && tile->wifiCamera());
    updateToolbar();
}

void CameraFullScreenVC::selectSplitView(const QString& uniqueID)
{
    if (m_splitScreen)
        return m_splitScreen->selectSplitView(uniqueID);
    // The sum is a list of its own, so the loop does not walk the lists in m_tiles while
    // deselect() runs.
    const auto tiles = m_tiles.selectedFilesFromCameraSplitViewList() + m_tiles.selectedFilesFromVideoSplitViewList();
    // An empty uniqueID deselects all tiles. Otherwise the tile with that id is passed over and
    // keeps its state; it is not selected here.
    for (const auto& tile : tiles)
        if (tile && (uniqueID.isEmpty() || tile->uniqueID != uniqueID))
            tile->deselect();
}

void CameraFullScreenVC::clearWebPreviews()
{
    if (m_splitScreen)
        return m_splitScreen->clearWebPreviews();
    // Cloud previews arrive with the split-screen files.
}

void CameraFullScreenVC::removeSplitCamera(SplitView* tile)
{
    if (m_splitScreen)
        return m_splitScreen->removeSplitCamera(tile);
    if (!tile)
        return;
    if (WiFiCamera* camera = tile->wifiCamera()) {
        if (RTSPPlayer* player = camera->videoRTSPPlayer())
            player->stopVideo();
    }
    if (USBDevicePlayer* player = tile->usbCameraPlayer()) {
        // Detached before stop(), so the player has no delegate to call while it stops.
        player->setPlayerDelegate(nullptr);
        player->invalidateInfoUpdates();
        player->stop();
    }
    tile->setDelegate(nullptr);
    m_tiles.selectedFilesFromCameraSplitViewList().removeAll(tile);
    tile->removeFromSuperview();
    // Deleted through the event loop, so a removal that starts inside one of the tile's own
    // handlers can still return into it. The tile has left the camera list by then.
    tile->deleteLater();
    // The count of laid-out items changes with the next Done step.
}

void CameraFullScreenVC::replaceSplitCamera(SplitView* tile, const QVariant& replacement)
{
    if (m_splitScreen)
        return m_splitScreen->replaceSplitCamera(tile, replacement);
    // Replacement belongs to the camera picker; until it lands the camera that left is taken out.
    removeSplitCamera(tile);
}

void CameraFullScreenVC::toggleFilesSelectionView()
{
    if (m_splitScreen)
        return m_splitScreen->toggleFilesSelectionView();
    unavailable(tr("Split screen"));
}

bool CameraFullScreenVC::isToolbarShown() const
{
    // isHidden() tells whether the toolbar itself was hidden, so it still counts as shown while
    // the whole window is off screen.
    return toolbar && !toolbar->isHidden();
}

void CameraFullScreenVC::setSettingsButtonShown(bool shown)
{
    profileBtn->setVisible(shown);
}

void CameraFullScreenVC::setBatteryButtonShown(bool shown)
{
    batteryBtn->setVisible(shown);
}

void CameraFullScreenVC::eraseDrawing()
{
    m_annotation->clearDrawing(true);
}
