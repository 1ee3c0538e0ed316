#pragma once

#include <QList>
#include <QString>

#include "camera/protocol/CamPacket.h"

// The fixed packets of the commands that carry no variable value, and the values the command connection and the
// settings screens share.
class CamConstants {
public:
    static CamConstants& shared();

    // The whole packet (header through trailer) of a fixed command; empty for any other name.
    CommandWords fixedCommandWords(const QString& commandName) const;

    // "urn:" + the maker's domain (installation setting) + ":device:WirelessDidEvi:1".
    static QString ssdpSearchTarget();

    static inline const QString tCPConnectionDone = QStringLiteral("tCPConnectionDone");
    static inline bool isBatteryQuerySent = false;
    static inline int brightnessMinValue = 0;
    static inline int brightnessMaxValue = 64;
    static inline int brightnessRanges = 32;
    static inline int contrastMinValue = 0;
    static inline int contrastMaxValue = 32;
    static inline int contrastRanges = 16;
    static inline int exposureMinValue = 0;
    static inline int exposureMaxValue = 100;
    static inline int exposureRanges = 50;

    // Tests: the module values back to their start.
    static void resetModuleValues();
};
