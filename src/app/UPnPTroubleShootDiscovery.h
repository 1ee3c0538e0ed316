/*
 * Lets the troubleshooting walk drive the shared discovery through the TroubleShootDiscovery
 * interface, without naming UPnPDiscovery itself.
 */
#pragma once

#include "TroubleShootDiscovery.h"

// The shared SSDP discovery.
class UPnPTroubleShootDiscovery : public TroubleShootDiscovery {
public:
    void setDelegate(UPnPDiscoveryDelegate* delegate) override;
    bool isDelegate(const UPnPDiscoveryDelegate* delegate) const override;
    void clearDevices() override;
    void discoverDevices() override;
    void stopDiscovery() override;
};
