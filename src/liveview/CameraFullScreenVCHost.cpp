// What the window offers the tools it hosts: the selected tile and its camera, the picture, the toolbar slot, the
// panel place and the notifications.
#include "CameraFullScreenVC.h"

#include "camera/live/LiveCamera.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"

#include <QPushButton>

#include <algorithm>

std::shared_ptr<LiveCamera> CameraFullScreenVC::selectedCamera() const
{
    SplitView* tile = mainTile();
    return tile ? tile->liveCamera() : nullptr;
}

SplitView* CameraFullScreenVC::selectedTile() const
{
    return mainTile();
}

QImage CameraFullScreenVC::currentPicture() const
{
    SplitView* tile = mainTile();
    return tile ? tile->receivedPicture() : QImage();
}

QWidget* CameraFullScreenVC::panelParent()
{
    return this;
}

void CameraFullScreenVC::placePanel(QWidget* panel, int tag)
{
    if (!panel)
        return;
    const bool known = std::any_of(m_hostedPanels.cbegin(), m_hostedPanels.cend(),
                                   [&](const auto& placed) { return placed.first == panel && placed.second == tag; });
    if (!known) {
        m_hostedPanels.removeIf([&](const auto& placed) { return placed.first == panel || placed.first.isNull(); });
        m_hostedPanels.append({panel, tag});
    }
    positionPanel(panel, tag);
}

LiveToolEvents& CameraFullScreenVC::events()
{
    return m_toolEvents;
}

QWidget* CameraFullScreenVC::pictureArea(bool allTiles) const
{
    return allTiles ? splitscreenContainer : videoView;
}

int CameraFullScreenVC::shownSourceCount() const
{
    return SplitScreenState::countOfSelectedFiles();
}

void CameraFullScreenVC::setWindowControlsHidden(bool hidden)
{
    // Grabs may overlap (two stills within their 0.2 s): the first hide notes what it hid, the last show brings it
    // back.
    if (hidden) {
        if (m_grabHides++ > 0)
            return;
        // Each control comes back as it was: the battery only for a Wi-Fi camera, settings and pan pad not in split
        // screen or while the AI sheet shows. Their room stays, so the picture keeps its size and place.
        m_hiddenForGrab.clear();
        for (QWidget* control : {static_cast<QWidget*>(closeBtn), static_cast<QWidget*>(profileBtn),
                                 static_cast<QWidget*>(batteryBtn), expandBtnView, panBtnView, toolbar}) {
            if (!control || control->isHidden())
                continue;
            QSizePolicy policy = control->sizePolicy();
            m_hiddenForGrab.append({control, policy.retainSizeWhenHidden()});
            policy.setRetainSizeWhenHidden(true);
            control->setSizePolicy(policy);
            control->hide();
        }
        return;
    }
    if (m_grabHides == 0 || --m_grabHides > 0)
        return;
    for (const auto& [control, retained] : std::as_const(m_hiddenForGrab)) {
        if (!control)
            continue;
        control->show();
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(retained);
        control->setSizePolicy(policy);
    }
    m_hiddenForGrab.clear();
}

void CameraFullScreenVC::noteSelectedCamera()
{
    SplitView* tile = mainTile();
    QObject* source = nullptr;
    if (tile)
        source = tile->wifiCamera() ? static_cast<QObject*>(tile->wifiCamera())
                                    : static_cast<QObject*>(tile->usbCameraPlayer());
    // A tile that was announced and has gone since counts as a change even when no tile follows it.
    const bool announcedGone = m_announcedAny && !m_announcedTile;
    if (!announcedGone && tile == m_announcedTile.data() && source == m_announcedSource.data())
        return;
    m_announcedTile = tile;
    m_announcedSource = source;
    m_announcedAny = tile != nullptr;
    emit m_toolEvents.selectedCameraChanged();
}

void CameraFullScreenVC::noteFreeze(bool frozen)
{
    if (m_announcedFreeze == frozen)
        return;
    m_announcedFreeze = frozen;
    emit m_toolEvents.freezeChanged(frozen);
}
