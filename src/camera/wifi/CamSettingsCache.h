#pragma once

#include "CamResModel.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the command connection last learnt of its camera's settings, from the camera's replies and from the changes
// the settings screens made. -1 and empty: not known yet; the alive tick asks for what is missing.
struct CamSettingsCache {
    int connectedCamBrighness = -1;
    int connectedCamContrast = -1;
    int connectedCamExposure = -1;
    QStringList connectedCamModes;
    QList<CamResModel> connectedCamResolutions;
    QString connectedCamResolution;
    QString connectedCamPreviewMode;
    QString connectedCamImageFreq;
    bool connectedCamImageFreqSupport = false;
    QString connectedCamBitRate;
    bool isProfile1 = false;
    bool isProfile2 = false;
    bool isProfile3 = false;
};
