#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One capture input as libavdevice opens it: the input format ("x11grab", "pulse", "lavfi"), the device or graph
// it reads and the options it is opened with.
struct CaptureInput {
    QString format;
    QString url;
    QList<QPair<QByteArray, QByteArray>> options;
};

// An audio capture device: what the user sees, and what the preference "MicComboxValue" stores.
struct AudioInputDevice {
    QString uniqueID;
    QString localizedName;
};
