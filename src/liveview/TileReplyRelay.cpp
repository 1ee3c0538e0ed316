/*
 * Gives each tile a single relay, which filters replies down to the keep-alive's freeze state.
 */
#include "TileReplyRelay.h"

#include "cameracontrol/LiveReplyReader.h"

#include "display/SplitView.h"

TileReplyRelay::TileReplyRelay(SplitView* tile) : QObject(tile)
{
    setObjectName(QStringLiteral("tileReplyRelay"));
}

TileReplyRelay* TileReplyRelay::of(SplitView* tile)
{
    if (!tile)
        return nullptr;
    // Direct children only, so a relay deeper in the tile's object tree is not taken for its own.
    if (auto* relay = tile->findChild<TileReplyRelay*>(QString(), Qt::FindDirectChildrenOnly))
        return relay;
    return new TileReplyRelay(tile);
}

void TileReplyRelay::updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo)
{
    if (LiveReplyReader::command(commandInfo) != QLatin1String(LiveReplyReader::kAliveReply))
        return;
    // Without a readable status the last value stands.
    if (const auto status = LiveReplyReader::aliveStatus(commandInfo))
        m_frozen = status->frozen;
}
