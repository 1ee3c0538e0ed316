#pragma once

#include "platform/LocationPermission.h"

// NetworkManager hands the joined access point's BSSID to any local client without a location grant, so on this
// desktop location access is always in place and asking changes nothing.
class DesktopLocationPermission : public LocationPermission {
public:
    bool locationServicesEnabled() override { return true; }
    Status authorizationStatus() override { return Status::authorizedAlways; }
    void requestLocation() override {}
    void startUpdatingLocation() override {}
};
