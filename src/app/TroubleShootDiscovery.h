#pragma once

class UPnPDiscoveryDelegate;

// The camera search as the troubleshooting page drives it.
class TroubleShootDiscovery {
public:
    virtual ~TroubleShootDiscovery() = default;
    virtual void setDelegate(UPnPDiscoveryDelegate* delegate) = 0;
    virtual bool isDelegate(const UPnPDiscoveryDelegate* delegate) const = 0;
    // Forgets the cameras of earlier searches.
    virtual void clearDevices() = 0;
    // Starts searching; repeats until stopped.
    virtual void discoverDevices() = 0;
    virtual void stopDiscovery() = 0;
};
