#pragma once

#include "camera/wifi/CamSocketConnection.h"

// The connection's private state, for tests that drive it without a camera or need a state a camera reaches only
// after a long exchange.
struct CamSocketConnectionTestAccess {
    static void setStep(CamSocketConnection& c, CamSocketConnection::HandshakeStep step) { c.m_step = step; }
    static void setPassCodeFailCount(CamSocketConnection& c, int count) { c.m_passcodeFailCount = count; }
    // The cached values a settings screen reads at opening, as a camera that has not answered yet leaves them.
    static void forgetSettingValues(CamSocketConnection& c)
    {
        CamSettingsCache& cache = c.m_cache;
        cache.connectedCamResolutions.clear();
        cache.connectedCamModes.clear();
        cache.connectedCamBrighness = -1;
        cache.connectedCamResolution.clear();
        cache.connectedCamPreviewMode.clear();
        cache.connectedCamImageFreq.clear();
        cache.connectedCamBitRate.clear();
    }
};
