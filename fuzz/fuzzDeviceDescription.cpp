// libFuzzer target: a camera's web server decides every byte of the description document.
#include "camera/wifi/CameraDataProvider.h"
#include "camera/wifi/DeviceDescription.h"
#include "camera/wifi/UUEncodeLogic.h"

#include <cstddef>
#include <cstdint>

// Turns one input into a byte array and runs it through the description reader, the UU decoder and
// the SSDP location check. The parsed description goes through readDeviceInfo once for each listed
// reading. Results are discarded, so a run reveals crashes and sanitizer reports, not wrong
// values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const DeviceDescription description = DeviceDescription::read(body);
    for (auto reading : {CameraDataProvider::Reading::Full, CameraDataProvider::Reading::FullWithOccupancy,
                         CameraDataProvider::Reading::Chained})
        (void)CameraDataProvider::readDeviceInfo(description, {}, reading, {QStringLiteral("10.0.0.5")});
    (void)UUEncodeLogic().decodeString(QString::fromLatin1(body));
    (void)CameraDataProvider::checkedSsdpLocation(QString::fromUtf8(body), QStringLiteral("127.0.0.1"));
    return 0;
}
