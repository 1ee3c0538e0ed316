/*
 * Turns steering calls into commands on the camera's socket. Zoom, pan, freeze and autofocus go
 * through send() as a command name, while manual focus carries a value and builds its own words;
 * both paths pass readyConnection() first and stop the keep-alive timer before they write. The
 * camera is held by a QPointer, so once it is destroyed no command goes out and the queries give
 * empty or offline answers.
 */
#include "WiFiLiveCamera.h"

#include "CamSocketConnection.h"
#include "CamUtils.h"
#include "RTSPPlayer.h"
#include "WiFiCamera.h"

#include <algorithm>

WiFiLiveCamera::WiFiLiveCamera(WiFiCamera& camera)
    : m_camera(&camera)
    , m_settings(camera)
{
}

CamSocketConnection* WiFiLiveCamera::connection() const
{
    // The cast gives nullptr when the camera's socket is absent or of another type, so callers
    // test one pointer for both cases.
    return m_camera ? dynamic_cast<CamSocketConnection*>(m_camera->socketConnection()) : nullptr;
}

CamSocketConnection* WiFiLiveCamera::readyConnection() const
{
    CamSocketConnection* link = connection();
    if (link && !link->socketConnectedHost().isEmpty())
        return link;
    // A control used while the link is down does not vanish in silence: the tile says why nothing happens.
    if (m_camera)
        m_camera->reportControlsUnavailable();
    return nullptr;
}

void WiFiLiveCamera::send(const QString& commandType)
{
    CamSocketConnection* link = readyConnection();
    if (!link)
        return;
    // The send arms the keep-alive timer again.
    link->stopAliveTimer();
    link->commandCallFor(commandType);
}

QObject* WiFiLiveCamera::pictureSource() const
{
    return m_camera ? m_camera->videoRTSPPlayer() : nullptr;
}

void WiFiLiveCamera::zoom(bool zoomIn)
{
    send(zoomIn ? QStringLiteral("SetZoomIn") : QStringLiteral("SetZoomOut"));
}

void WiFiLiveCamera::pan(const QString& direction)
{
    // The direction is appended as it stands, so it must complete a command name the camera knows.
    send(QStringLiteral("SetPan") + direction);
}

void WiFiLiveCamera::setFrozen(bool frozen)
{
    send(frozen ? QStringLiteral("SetCamFreez") : QStringLiteral("SetCamUnFreez"));
}

void WiFiLiveCamera::autoFocus()
{
    send(QStringLiteral("SetFocus"));
}

void WiFiLiveCamera::setManualFocus(int position)
{
    CamUtils& utils = CamUtils::shared();
    utils.currentFocusValue = position;
    // A negative position is raised to 0 before the unsigned conversion, where -1 would turn into
    // 4294967295.
    const CommandWords words = utils.commandWords(QStringLiteral("SetFocus"), quint32(std::max(position, 0)));
    if (CamSocketConnection* link = readyConnection()) {
        link->stopAliveTimer();
        link->sendCommandWords(words);
    }
}

LiveCamera::Identity WiFiLiveCamera::identity() const
{
    if (!m_camera)
        return {};
    return Identity{m_camera->name.value_or(QString()), m_camera->udn.value_or(QString())};
}

LiveCamera::Status WiFiLiveCamera::status() const
{
    CamSocketConnection* link = connection();
    return Status{link && !link->socketConnectedHost().isEmpty()};
}

void WiFiLiveCamera::stop()
{
    if (!m_camera)
        return;
    m_camera->invalidateWatchdog();
    if (RTSPPlayer* player = m_camera->videoRTSPPlayer())
        player->stopVideo();
}
