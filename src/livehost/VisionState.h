#pragma once

#include <QString>

// What the live window and its vision control share of document vision: whether a mode is on, which one
// ("Resolution" or "Correction"), whether the next area selection starts afresh, and whether the settings popover
// was opened from the vision sheet.
struct VisionState {
    bool visionEnabled = false;
    QString visionType = QStringLiteral("Resolution");
    bool isResetSnipping = true;
    bool settingsSegue = false;
};
