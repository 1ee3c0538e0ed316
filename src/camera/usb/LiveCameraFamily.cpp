/*
 * Classifies cameras by fixed product id tables alone; the standard focus models all lie within
 * the digital family, the vendor focus-range models within the optical one.
 */
#include "LiveCameraFamily.h"

namespace LiveCameraFamilies {

LiveCameraFamily of(quint16 productId)
{
    if (productId >= 0x0810 && productId <= 0x082F)
        return LiveCameraFamily::optical;
    // The ids 0x1002 and 0x1005 are left out and come back as other.
    if (productId == 0x1001 || productId == 0x1003 || productId == 0x1004
        || (productId >= 0x1006 && productId <= 0x102F) || productId == 0x2601)
        return LiveCameraFamily::digital;
    return LiveCameraFamily::other;
}

bool isStandardFocusModel(quint16 productId)
{
    return productId == 0x1010 || productId == 0x1011 || productId == 0x2601;
}

bool hasVendorFocusRange(quint16 productId)
{
    return productId >= 0x0817 && productId <= 0x082F;
}

} // namespace LiveCameraFamilies
