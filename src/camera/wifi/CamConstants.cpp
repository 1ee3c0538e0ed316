#include "CamConstants.h"

#include "CameraInstallKeys.h"

#include "core/InstallSettings.h"

#include <array>

namespace {
struct FixedRow {
    const char* name;
    quint32 command;
    quint32 checksum;
    quint32 dataSize;
    int dataWord; // -1: no data
};

// Checksums are stored with the rows as the cameras' table has them; a test recomputes each one.
constexpr std::array<FixedRow, 17> kFixedRows = {{
    {"AliveCommand", 0x80000411, 0x80000412, 0, -1},
    {"ProtocolNegotiationCommand", 0x80000002, 0x8000006D, 4, 102},
    {"PasswordCommand", 0x8000000C, 0x80000011, 4, 0},
    {"SetCamFreez", 0x8000021D, 0x80000223, 4, 1},
    {"SetCamUnFreez", 0x8000021D, 0x80000222, 4, 0},
    {"SetFocus", 0x80000211, 0x80000216, 4, 0},
    {"GetBrightness", 0x80000400, 0x80000401, 0, -1},
    {"GetContrast", 0x80000401, 0x80000402, 0, -1},
    {"GetExposure", 0x80000409, 0x8000040A, 0, -1},
    {"SetZoomIn", 0x80000212, 0x80000217, 4, 0},
    {"SetZoomOut", 0x80000212, 0x80000218, 4, 1},
    {"SetPanUp", 0x80000213, 0x80000218, 4, 0},
    {"SetPanDown", 0x80000213, 0x80000219, 4, 1},
    {"SetPanLeft", 0x80000213, 0x8000021A, 4, 2},
    {"SetPanRight", 0x80000213, 0x8000021B, 4, 3},
    {"GetBatteryStatus", 0x8000040E, 0x8000040F, 0, -1},
    {"GetFirmwareVersion", 0x80000010, 0x80000011, 0, -1},
}};
}

CamConstants& CamConstants::shared()
{
    static CamConstants instance;
    return instance;
}

CommandWords CamConstants::fixedCommandWords(const QString& commandName) const
{
    for (const FixedRow& row : kFixedRows) {
        if (commandName != QLatin1String(row.name))
            continue;
        CommandWords words{kPacketHeader, row.checksum, row.command, 1, row.dataSize};
        if (row.dataWord >= 0)
            words.append(static_cast<quint32>(row.dataWord));
        words.append(kPacketTrailer);
        return words;
    }
    return {};
}

QString CamConstants::ssdpSearchTarget()
{
    const QString domain = InstallSettings::shared().string(QString(CameraInstallKeys::kSsdpDomain),
                                                            QString(CameraInstallKeys::kSsdpDomainDefault));
    return QStringLiteral("urn:%1:device:WirelessDidEvi:1").arg(domain);
}

void CamConstants::resetModuleValues()
{
    isBatteryQuerySent = false;
    brightnessMinValue = 0;
    brightnessMaxValue = 64;
    brightnessRanges = 32;
    contrastMinValue = 0;
    contrastMaxValue = 32;
    contrastRanges = 16;
    exposureMinValue = 0;
    exposureMaxValue = 100;
    exposureRanges = 50;
}
