#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One capture input as libavdevice opens it: the input format ("x11grab", "pulse", "lavfi"), the device or graph
// it reads and the options it is opened with. A live input delivers what it captures as it captures it, so nothing
// arrives before the moment it stamps; a synthetic one may be made ahead of time.
struct CaptureInput {
    QString format;
    QString url;
    QList<QPair<QByteArray, QByteArray>> options;
    bool live = true;
};

// An audio capture device: what the user sees, and what the preference "MicComboxValue" stores.
struct AudioInputDevice {
    QString uniqueID;
    QString localizedName;
};
