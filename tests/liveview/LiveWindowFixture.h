/*
 * Lets tests run CameraFullScreenVC without cameras, real alerts or uploads, by putting fakes
 * behind the process-wide hooks that the window and its device watch use. SetUp() installs the
 * fakes and clears the shared live-window values, and a test then calls open() with a camera or
 * without one. unplug() changes the fake device list and wakes the watcher through an eventfd,
 * while plugIn() changes just the list. TearDown() deletes the window before it removes the fakes,
 * because the window may use them until it is gone.
 */
#pragma once

#include "liveview/CameraFullScreenVC.h"
#include "liveview/CameraFullScreenVCDelegate.h"
#include "liveview/CaptureDeviceWatch.h"
#include "livehost/ToolbarItemList.h"
#include "liveview/WindowCameraRelay.h"

#include "camera/usb/CaptureDevice.h"
#include "camera/usb/USBDeviceControl.h"
#include "camera/usb/USBDevicePlayer.h"
#include "camera/usb/VideoDeviceMonitor.h"
#include "camera/wifi/CamSocketConnection.h"
#include "camera/wifi/RTSPPlayer.h"
#include "camera/wifi/WiFiCamera.h"
#include "cameras/GridEntry.h"
#include "core/GlobalVariables.h"
#include "store/GlobalObjects.h"
#include "core/NotificationCenter.h"
#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Timing.h"
#include "display/SplitScreenState.h"
#include "display/SplitView.h"
#include "store/GlobalObjects.h"
#include "store/PlistArrayReader.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDisplay.h"
#include "widgets/Alert.h"

#include "fakes/FakeCaptureUploader.h"
#include "fakes/RecordingUSBControl.h"
#include "fakes/SettleUSBRequests.h"
#include "widgets/FakeAlertDisplay.h"

#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sys/eventfd.h>
#include <unistd.h>

// The device watcher's event stream, driven by the test. The descriptor is readable while events wait.
class FakeDeviceMonitor : public VideoDeviceMonitor {
public:
    // Held by both the fixture and the monitor. The watcher owns the monitor, so this is how a
    // test can still queue events for it.
    struct Shared {
        std::deque<Event> events;
        // -1 while no monitor exists. There is room for one descriptor, so one monitor at a time
        // can be driven.
        int fd = -1;
    };
    explicit FakeDeviceMonitor(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
    {
        // Non-blocking, so reading an empty counter returns at once instead of hanging the test.
        m_shared->fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    ~FakeDeviceMonitor() override
    {
        ::close(m_shared->fd);
        // A later write then fails on -1 instead of reaching another file that was given the same
        // number.
        m_shared->fd = -1;
    }
    bool isListening() const override { return true; }
    int socketDescriptor() const override { return m_shared->fd; }
    std::vector<WatchedDevice> existingDevices() override { return {}; }
    // Hands out one event per call and clears the counter only when the queue is empty, so the
    // descriptor stays readable until everything is taken. After two unplug() calls the counter is
    // 2: two calls return events, and the third resets it to 0 and returns nothing.
    std::optional<Event> receive() override
    {
        if (m_shared->events.empty()) {
            quint64 count = 0;
            [[maybe_unused]] auto ignored = ::read(m_shared->fd, &count, sizeof count);
            return std::nullopt;
        }
        Event event = m_shared->events.front();
        m_shared->events.pop_front();
        return event;
    }

private:
    std::shared_ptr<Shared> m_shared;
};

// The attached capture devices as the test sets them.
class FakeDeviceSource : public CaptureDeviceSource {
public:
    QList<CaptureDevice> videoDevices() override { return devices; }
    QList<CaptureFormat> formats(const CaptureDevice&) override { return {}; }
    std::optional<CaptureFormat> activeFormat(const CaptureDevice&) override { return std::nullopt; }
    QList<CaptureDevice> devices;
};

// A maker USB camera that records the requests the window makes of it.
class FakeUSBCamera : public QObject, public RecordingUSBControl {
public:
    // The product id becomes four hexadecimal digits in the name, padded with zeros: 26 gives
    // "Fake 001a".
    FakeUSBCamera(quint16 productId, const QString& uniqueID) : RecordingUSBControl(productId)
    {
        // The same number appears in the model text that plugIn() uses, so the control and the
        // listed device carry the same vendor.
        deviceInfo.vendorId = 3466;
        deviceInfo.uniqueID = uniqueID;
        deviceInfo.name = QStringLiteral("Fake %1").arg(productId, 4, 16, QLatin1Char('0'));
    }
};

// Records the home window's two hand-backs in order.
class RecordingHome : public QObject, public CameraFullScreenVCDelegate {
public:
    void buttonClickedFromCameraView() override { calls << QStringLiteral("buttonClickedFromCameraView"); }
    // The flag is dropped; tests see just that the call came and where it stood in the order.
    void dismissCameraFullScreenViewAndUploadCapturedContents(bool) override
    {
        calls << QStringLiteral("dismissCameraFullScreenViewAndUploadCapturedContents");
    }
    QStringList calls;
};

// Offscreen live windows with shrunk timers, a scripted device watcher, no real alerts and the toolbar item list
// copied into the preferences as the application does at launch.
class LiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any window exists, so the timers it starts are already short.
        Timing::setScale(0.02);
        monitor = std::make_shared<FakeDeviceMonitor::Shared>();
        // The factory keeps its own reference to the shared state, so a monitor made later uses
        // the queue that the test fills.
        CaptureDeviceWatch::setMonitorFactory([m = monitor] { return std::make_unique<FakeDeviceMonitor>(m); });
        CaptureDeviceSource::setShared(&devices);
        AlertDisplay::setShared(&alerts);
        // The reporter captures this fixture, so TearDown() has to replace it before the fixture
        // is gone.
        CameraFullScreenVC::setUnavailableToolReporter([this](const QString& tool) { unavailableTools << tool; });
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kToolbarItems), savedDefaults());
        resetModuleValues();
    }

    void TearDown() override
    {
        // Harmless when the window has already deleted itself, since the guarded pointer is then
        // null.
        delete window;
        // Objects released with deleteLater() would otherwise wait for an event loop and could be
        // destroyed after the fakes are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetModuleValues();
        CameraFullScreenVC::setUnavailableToolReporter({});
        CaptureDeviceWatch::setMonitorFactory({});
        CaptureDeviceSource::setShared(nullptr);
        AlertDisplay::setShared(nullptr);
        Timing::setScale(1.0);
    }

    // Run before and after each test, so values left by other tests don't reach this one and its
    // own don't leak out.
    static void resetModuleValues()
    {
        GlobalVariables::selectedCamera().reset();
        GlobalVariables::selectedDevicesList().clear();
        GlobalVariables::arrDevices().clear();
        GlobalVariables::isWindowMiniaturized() = false;
        SplitScreenState::countOfSelectedFiles() = 0;
        GlobalVariables::isActionGuardSet() = false;
        GlobalVariables::isCameraModeChanging() = false;
        GlobalVariables::isUSBDeviceAdded() = false;
        GlobalVariables::isLiveWindowDismissed() = false;
        isCameraFullScreenOpen() = false;
    }

    static QVariantList savedDefaults()
    {
        // A resource that can't be read gives an empty list and not a failure.
        return PlistArrayReader::read(QStringLiteral(":/ToolbarItems.plist")).value_or(QVariantList());
    }

    static void setSaved(const QVariantList& list)
    {
        Preferences::shared().setValue(QLatin1String(PreferenceKeys::kToolbarItems), list);
    }

    // The saved list with only the given positions shown.
    static QVariantList savedShowing(std::initializer_list<int> positions)
    {
        QVariantList list = savedDefaults();
        for (int i = 0; i < list.size(); ++i) {
            QVariantMap entry = list.at(i).toMap();
            entry.insert(QStringLiteral("Value"), std::find(positions.begin(), positions.end(), i) != positions.end());
            // toMap() returned a copy, so the changed entry has to be written back.
            list[i] = entry;
        }
        return list;
    }

    // Opens a window for the camera, as the camera grid does, and waits until its main tile exists.
    CameraFullScreenVC* open(std::shared_ptr<QObject> camera = {})
    {
        // The selected camera is set before the window is constructed, so it is already there when
        // the window looks for it.
        GlobalVariables::selectedCamera() = camera;
        if (camera)
            isCameraFullScreenOpen() = true;
        window = new CameraFullScreenVC(GlobalVariables::cameraDirectory(), GlobalVariables::liveSession(),
                                        GlobalVariables::interfaceFlags(), GlobalObjects::shared(), uploader);
        window->setDelegate(&home);
        window->resize(1200, 800);
        window->show();
        if (camera) {
            // A timeout marks the test as failed but still returns the window, because a fatal
            // assertion can't be used in a function that returns a value.
            EXPECT_TRUE(TestEnvironment::waitFor([this] { return window->mainTile() != nullptr; }));
        }
        return window;
    }

    // A Wi-Fi camera with a connection and a player that are not connected.
    std::shared_ptr<WiFiCamera> offlineWiFiCamera(const QString& mac = QStringLiteral("A0B1C2D3E4F5"))
    {
        WiFiCamera listed;
        listed.macAddress = mac;
        listed.ipAddress = QStringLiteral("127.0.0.1");
        listed.name = QStringLiteral("Offline");
        auto connection = std::make_shared<CamSocketConnection>();
        auto player = std::make_shared<RTSPPlayer>();
        // The camera gets raw pointers to its connection and player. The deleter holds the owning
        // references, so both outlive the camera and are released after it.
        auto camera = std::shared_ptr<WiFiCamera>(new WiFiCamera(listed, connection.get(), player.get(), nullptr),
                                                  [connection, player](WiFiCamera* c) { delete c; });
        return camera;
    }

    // The device leaves the list before the event is queued, so a watcher that reads the list on
    // waking finds it gone. A monitor must exist, or the write fails unnoticed and nobody is
    // woken.
    void unplug(const QString& uniqueID)
    {
        devices.devices.erase(std::remove_if(devices.devices.begin(), devices.devices.end(),
                                             [&](const CaptureDevice& d) { return d.uniqueID == uniqueID; }),
                              devices.devices.end());
        // The event carries an empty device, so the list is the only place that tells which one
        // was removed.
        monitor->events.push_back({VideoDeviceMonitor::Event::Action::Removed, WatchedDevice{}});
        const quint64 one = 1;
        [[maybe_unused]] auto ignored = ::write(monitor->fd, &one, sizeof one);
    }

    // Queues no event, so the device is found only when the list is next read. Just the unique id
    // differs between two devices added this way.
    void plugIn(const QString& uniqueID)
    {
        devices.devices << CaptureDevice{QStringLiteral("/dev/video9"), QStringLiteral("UVC Camera VendorID_3466"),
                                         uniqueID, QStringLiteral("Fake")};
    }

    ToolBarView* cell(int tag) const { return window->toolbarCell(tag); }
    // A missing cell or image gives a null string, so a comparison fails without a crash.
    QString imageOf(int tag) const
    {
        ToolBarView* c = cell(tag);
        return c && c->itemImage ? c->itemImage->imageName() : QString();
    }

    std::shared_ptr<FakeDeviceMonitor::Shared> monitor;
    FakeDeviceSource devices;
    FakeAlertDisplay alerts;
    FakeCaptureUploader uploader;
    RecordingHome home;
    QStringList unavailableTools;
    QPointer<CameraFullScreenVC> window;
};
