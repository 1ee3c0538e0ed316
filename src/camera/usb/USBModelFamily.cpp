/*
 * Sorts product ids into families by fixed tests, with Other for an id that matches none, and
 * tells a release number from its text form.
 */
#include "USBModelFamily.h"

USBModelFamily USBModel::familyOf(quint16 productId)
{
    if (productId >= 0x0810 && productId <= 0x0816)
        return USBModelFamily::A;
    if (productId >= 0x0817 && productId <= 0x082F)
        return USBModelFamily::B;
    if (productId == 0x1003 || productId == 0x1004 || productId == 0x1006 || productId == 0x1007
        || (productId >= 0x1020 && productId <= 0x102F))
        return USBModelFamily::C;
    if (productId == 0x1010 || productId == 0x1011 || productId == 0x2601)
        return USBModelFamily::D;
    if (productId == 0x1001 || (productId >= 0x1008 && productId <= 0x100F) || (productId >= 0x1012 && productId <= 0x101F))
        return USBModelFamily::E;
    return USBModelFamily::Other;
}

bool USBModel::isRevision4(const QString& bcdDevice)
{
    // UVC builds this text: release 4 gives Optional(4), while a missing release gives nil and so
    // does not match.
    return bcdDevice == QLatin1String("Optional(4)");
}
