/*
 * Test doubles for the platform services the camera grid asks about USB devices, capture devices
 * and permissions. A test writes the wanted answers into public fields, the code under test reads
 * them through the overridden methods, and the counters show how often it asked the user or the
 * system for something.
 */
#pragma once

#include <functional>

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBRegistry.h"
#include "platform/LocationPermission.h"
#include "platform/MediaCaptureAuthorization.h"
#include "platform/ScreenCapturePermission.h"

#include <QHash>

// Attached capture devices as a test lists them.
class FakeCaptureDeviceSource : public CaptureDeviceSource {
public:
    QList<CaptureDevice> devices;
    QList<CaptureDevice> videoDevices() override { return devices; }
    QList<CaptureFormat> formats(const CaptureDevice&) override { return {}; }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return std::nullopt; }
};

// The USB devices behind the fake capture devices; channels answer nothing.
class FakeUSBRegistry : public USBRegistry {
public:
    QList<USBRegistryEntry> entries;
    // Runs where a device is opened, on whichever thread opens it.
    std::function<void()> onOpen;
    QList<USBRegistryEntry> devices() override { return entries; }
    std::shared_ptr<USBPlugInInterface> createPlugInInterface(const USBRegistryEntry& entry, int&) override
    {
        if (onOpen)
            onOpen();
        // Carries the entry's sysPath, so code that holds the plug-in can still tell which device
        // it came from.
        auto plugIn = std::make_shared<USBPlugInInterface>();
        plugIn->sysPath = entry.sysPath;
        return plugIn;
    }
    std::shared_ptr<UVCTransport> queryDeviceInterface(const std::shared_ptr<USBPlugInInterface>&, int& status) override
    {
        // A null transport with a non-zero status makes opening the device's channel fail for each
        // entry.
        status = -19;
        return nullptr;
    }
};

// Answers with the fields as they stand and counts requests. report() plays a change made by the
// user while the program runs.
class FakeLocationPermission : public LocationPermission {
public:
    bool enabled = true;
    Status status = Status::authorizedAlways;
    int requests = 0;
    int updates = 0;
    bool locationServicesEnabled() override { return enabled; }
    Status authorizationStatus() override { return status; }
    void requestLocation() override { ++requests; }
    void startUpdatingLocation() override { ++updates; }
    void report(Status s)
    {
        // Stored before it is reported, so a listener that asks authorizationStatus() from its
        // callback gets the new value.
        status = s;
        reportStatus(s);
    }
};

class FakeScreenCapturePermission : public ScreenCapturePermission {
public:
    SessionAccess access = SessionAccess::granted;
    // Unset until a test fills it, which is a different answer from a list with no windows in it.
    std::optional<QList<OnScreenWindow>> windows;
    QHash<qint64, QString> executables;
    int requests = 0;
    SessionAccess sessionAccess() override { return access; }
    std::optional<QList<OnScreenWindow>> onScreenWindows() override { return windows; }
    std::optional<QString> executableNameOfProcess(qint64 pid) override
    {
        if (!executables.contains(pid))
            return std::nullopt;
        return executables.value(pid);
    }
    void requestAccess() override { ++requests; }
};

class FakeMediaAuthorization : public MediaCaptureAuthorization {
public:
    Status video = Status::authorized;
    Status audio = Status::authorized;
    Status authorizationStatus(Media media) override { return media == Media::video ? video : audio; }
    // Grants at once, inside the call, whatever the video and audio fields hold. The fields are
    // not changed by it.
    void requestAccess(Media, std::function<void(bool)> completion) override { completion(true); }
};
