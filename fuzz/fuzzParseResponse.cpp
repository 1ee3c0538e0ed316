// libFuzzer target: the reply parser gets whatever the camera port might deliver, as hex text and as raw text.
#include "camera/wifi/CamUtils.h"
#include "camera/protocol/HexString.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QVariantMap fromHex = CamUtils::parseResponse(hexString(bytes));
    const QVariantMap fromText = CamUtils::parseResponse(QString::fromLatin1(bytes));
    for (const QVariant& v : fromHex)
        CamUtils::converHexToDecFor(v.toString());
    (void)fromText;
    (void)hexToBytes(QString::fromLatin1(bytes));
    (void)CamUtils::dataFromHexString(QString::fromLatin1(bytes));
    return 0;
}
