#pragma once

#include "camera/wifi/CamSocketConnectionDelegate.h"

#include <QObject>

#include <optional>

class SplitView;

// Listens to the command connection of a Wi-Fi camera tile that is not the window's main tile. It keeps what the
// camera's keep-alive reports of its own freeze, so a second camera's status never reaches the window's toolbar and
// panels; the window reads it when that camera becomes the main one. It lives as a child of its tile.
class TileReplyRelay : public QObject, public CamSocketConnectionDelegate {
    Q_OBJECT
public:
    // The tile's relay, made on first use.
    static TileReplyRelay* of(SplitView* tile);

    // The camera's freeze as its last keep-alive told it; none before the first.
    std::optional<bool> frozen() const { return m_frozen; }
    void updateCameraSettingsWithCommandInfo(const QVariantMap& commandInfo) override;

private:
    explicit TileReplyRelay(SplitView* tile);

    std::optional<bool> m_frozen;
};
