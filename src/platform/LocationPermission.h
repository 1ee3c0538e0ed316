#pragma once

#include <functional>

// Location services as the camera grid asks about them. The classroom filter compares Wi-Fi BSSIDs; only desktops
// that guard the BSSID behind location access need a grant, and the locations themselves are never used.
class LocationPermission {
public:
    enum class Status { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

    virtual ~LocationPermission() = default;
    virtual bool locationServicesEnabled() = 0;
    virtual Status authorizationStatus() = 0;
    // Asks the user once (the answer arrives as a status report).
    virtual void requestLocation() = 0;
    virtual void startUpdatingLocation() = 0;
    // Called with every change of the status, on the main thread.
    void setStatusObserver(std::function<void(Status)> observer) { m_observer = std::move(observer); }

    static LocationPermission& shared();
    static void setShared(LocationPermission* permission);

protected:
    void reportStatus(Status status)
    {
        if (m_observer)
            m_observer(status);
    }

private:
    std::function<void(Status)> m_observer;
};
