/*
 * Forwards each call to the one shared UPnPDiscovery. The class holds no state, so all its
 * instances act on the same delegate, device list and search.
 */
#include "UPnPTroubleShootDiscovery.h"

#include "camera/wifi/UPnPDiscovery.h"

void UPnPTroubleShootDiscovery::setDelegate(UPnPDiscoveryDelegate* delegate)
{
    UPnPDiscovery::shared().uPnPDiscoveryDelegate = delegate;
}

bool UPnPTroubleShootDiscovery::isDelegate(const UPnPDiscoveryDelegate* delegate) const
{
    // With no delegate set, a null argument compares equal.
    return UPnPDiscovery::shared().uPnPDiscoveryDelegate.get() == delegate;
}

void UPnPTroubleShootDiscovery::clearDevices()
{
    UPnPDiscovery::shared().arrDevices.clear();
}

void UPnPTroubleShootDiscovery::discoverDevices()
{
    UPnPDiscovery::shared().discoverDevices();
}

void UPnPTroubleShootDiscovery::stopDiscovery()
{
    UPnPDiscovery::shared().stopDiscovery();
}
