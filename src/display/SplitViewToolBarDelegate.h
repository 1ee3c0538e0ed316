#pragma once

#include "TileCamera.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

class WiFiCamera;

// The live window's side of its tiles: tiles report, the window selects, lays out, replaces and removes them.
// Every method is optional; a tile whose delegate is gone drops the call.
class SplitViewToolBarDelegate {
public:
    virtual ~SplitViewToolBarDelegate() = default;
    // A single click on a tile with an identity, before the tile selects itself.
    virtual void selectSplitView(const QString& uniqueID) { Q_UNUSED(uniqueID); }
    virtual void fullScreenSplitView(const QString& uniqueID, bool isFullScreen)
    {
        Q_UNUSED(uniqueID);
        Q_UNUSED(isFullScreen);
    }
    virtual void closeSplitViewCamera(const TileCamera& camera) { Q_UNUSED(camera); }
    virtual void closeSplitViewFile(const QUrl& url) { Q_UNUSED(url); }
    virtual void closeSplitViewFile(const QVariantMap& dict) { Q_UNUSED(dict); }
    virtual void openCameraList(const TileCamera& camera) { Q_UNUSED(camera); }
    // The camera refused the passcode three times or fewer: the window asks for it.
    virtual void passcodeCheckFailed(WiFiCamera* camera) { Q_UNUSED(camera); }
    // The vision watchdog expired without a result.
    virtual void showAIErrorAlert() {}
};
