/*
 * Builds complete packets for commands whose content never varies, by looking up a name in a
 * constant table and framing its row with the header and trailer words. It also forms the
 * discovery search text from an installation setting and restores the static values that the
 * connection and the settings screens share.
 */
#include "CamConstants.h"

#include "CameraInstallKeys.h"

#include "camera/protocol/CamCommandCode.h"
#include "core/InstallSettings.h"

#include <array>

namespace {
// One packet without its framing. The checksum covers the data word too: from SetPanUp to
// SetPanRight the data goes from 0 to 3 and the checksum from 0x80000218 to 0x8000021B.
struct FixedRow {
    const char* name;
    quint32 command;
    quint32 checksum;
    quint32 dataSize;
    int dataWord; // -1: no data
};

// Checksums are stored with the rows as the cameras' table has them; a test recomputes each one.
constexpr std::array<FixedRow, 18> kFixedRows = {{
    {"AliveCommand", CamCommandCode::kAlive, 0x80000412, 0, -1},
    {"ProtocolNegotiationCommand", CamCommandCode::kProtocolNegotiation, 0x8000006D, 4, 102},
    {"PasswordCommand", CamCommandCode::kPasscodeCheck, 0x80000011, 4, 0},
    {"SetCamFreez", CamCommandCode::kFreeze, 0x80000223, 4, 1},
    {"SetCamUnFreez", CamCommandCode::kFreeze, 0x80000222, 4, 0},
    {"SetFocus", CamCommandCode::kSetFocus, 0x80000216, 4, 0},
    {"GetBrightness", CamCommandCode::kGetBrightness, 0x80000401, 0, -1},
    {"GetContrast", CamCommandCode::kGetContrast, 0x80000402, 0, -1},
    {"GetExposure", CamCommandCode::kGetExposure, 0x8000040A, 0, -1},
    {"SetZoomIn", CamCommandCode::kZoom, 0x80000217, 4, 0},
    {"SetZoomOut", CamCommandCode::kZoom, 0x80000218, 4, 1},
    {"SetPanUp", CamCommandCode::kPan, 0x80000218, 4, 0},
    {"SetPanDown", CamCommandCode::kPan, 0x80000219, 4, 1},
    {"SetPanLeft", CamCommandCode::kPan, 0x8000021A, 4, 2},
    {"SetPanRight", CamCommandCode::kPan, 0x8000021B, 4, 3},
    {"GetBatteryStatus", CamCommandCode::kGetBatteryStatus, 0x8000040F, 0, -1},
    {"GetFirmwareVersion", CamCommandCode::kFirmwareVersion, 0x80000011, 0, -1},
    // The access-point session asks for the camera's document path after its credential check.
    {"GetDocPath", CamCommandCode::kGetDocPath, 0x80000021, 4, 1},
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
        // SetPanLeft becomes header, 0x8000021A, kPan, 1, 4, 2, trailer; AliveCommand has size 0
        // and goes straight from the size to the trailer.
        CommandWords words{kPacketHeader, row.checksum, row.command, 1, row.dataSize};
        // Zero is real data, as in SetFocus, so only a negative value leaves the word out.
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
    // These numbers repeat the initialisers in the class; change both together.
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
