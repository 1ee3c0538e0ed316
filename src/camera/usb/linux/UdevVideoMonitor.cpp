/*
 * Reports video4linux devices through libudev: existingDevices() enumerates those present, and
 * receive() takes arrivals and removals off a monitor socket. Both pass a device through
 * watchedDevice(), which turns down nodes marked as non-capture and gathers name and ids, so the
 * two apply the same rules. The constructor creates the udev context first and the monitor from
 * it; if the monitor fails, the context stays and enumeration still works.
 */
#include "UdevVideoMonitor.h"

#include "core/Singleton.h"

#include <cstring>

namespace {

const char kSubsystem[] = "video4linux";

QString text(const char* value)
{
    // libudev returns null for a value that is not set; as an empty string it can be tested with
    // isEmpty by the callers.
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

quint16 hexNumber(const QString& value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok, 16);
    // Unreadable text and numbers beyond 16 bits give 0, the value for no USB identity: "1a2b"
    // gives 0x1A2B, "12345" gives 0.
    return ok && number <= 0xFFFF ? quint16(number) : 0;
}

}  // namespace

UdevVideoMonitor::UdevVideoMonitor() : m_udev(udev_new())
{
    if (!m_udev) {
        VLOG_ERROR(QStringLiteral("udev is not available; video devices are not watched"));
        return;
    }
    UdevMonitorPtr monitor(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    // The filter goes in before receiving starts, so events of other subsystems do not queue up on
    // the socket.
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), kSubsystem, nullptr) < 0
        || udev_monitor_enable_receiving(monitor.get()) < 0) {
        VLOG_ERROR(QStringLiteral("The udev monitor could not be started; video devices are not watched"));
        return;
    }
    // Set only once all steps have worked, because isListening, socketDescriptor and receive take
    // a non-null monitor as ready for use.
    m_monitor = std::move(monitor);
}

int UdevVideoMonitor::socketDescriptor() const
{
    return m_monitor ? udev_monitor_get_fd(m_monitor.get()) : -1;
}

std::optional<WatchedDevice> UdevVideoMonitor::watchedDevice(udev_device* device)
{
    // UVC cameras also create a metadata node; udev's v4l_id marks the capture node.
    const QString capabilities = text(udev_device_get_property_value(device, "ID_V4L_CAPABILITIES"));
    // A device without the property is let through, since nothing then marks it as something other
    // than a capture node.
    if (!capabilities.isEmpty() && !capabilities.contains(QLatin1String(":capture:")))
        return std::nullopt;
    WatchedDevice watched;
    watched.sysPath = text(udev_device_get_syspath(device));
    watched.devicePath = text(udev_device_get_devnode(device));
    watched.name = text(udev_device_get_property_value(device, "ID_V4L_PRODUCT"));
    watched.vendorId = hexNumber(text(udev_device_get_property_value(device, "ID_VENDOR_ID")));
    watched.productId = hexNumber(text(udev_device_get_property_value(device, "ID_MODEL_ID")));
    // A removed device keeps only its event properties; an added one can also be asked through sysfs.
    if (watched.name.isEmpty())
        watched.name = text(udev_device_get_sysattr_value(device, "name"));
    if (watched.vendorId == 0 && watched.productId == 0) {
        // The parent belongs to the child device and is released with it, so it is used as a plain
        // pointer and must not be unreferenced here.
        if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
            watched.vendorId = hexNumber(text(udev_device_get_sysattr_value(usb, "idVendor")));
            watched.productId = hexNumber(text(udev_device_get_sysattr_value(usb, "idProduct")));
        }
    }
    return watched;
}

std::vector<WatchedDevice> UdevVideoMonitor::existingDevices()
{
    std::vector<WatchedDevice> devices;
    if (!m_udev)
        return devices;
    UdevEnumeratePtr enumerate(udev_enumerate_new(m_udev.get()));
    if (!enumerate)
        return devices;
    udev_enumerate_add_match_subsystem(enumerate.get(), kSubsystem);
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        // The entry's name is the sysfs path. A device that went away after the scan gives null
        // and is skipped.
        UdevDevicePtr device(udev_device_new_from_syspath(m_udev.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        if (auto watched = watchedDevice(device.get()))
            devices.push_back(std::move(*watched));
    }
    return devices;
}

std::optional<VideoDeviceMonitor::Event> UdevVideoMonitor::receive()
{
    if (!m_monitor)
        return std::nullopt;
    for (;;) {
        // One call may consume several events, since ignored ones go round the loop. A null device
        // means nothing could be taken from the socket, and the caller gets none.
        UdevDevicePtr device(udev_monitor_receive_device(m_monitor.get()));
        if (!device)
            return std::nullopt;
        const char* action = udev_device_get_action(device.get());
        if (!action)
            continue;
        Event event;
        // Other actions, such as "change", are taken off the queue and ignored.
        if (std::strcmp(action, "add") == 0)
            event.action = Event::Action::Added;
        else if (std::strcmp(action, "remove") == 0)
            event.action = Event::Action::Removed;
        else
            continue;
        auto watched = watchedDevice(device.get());
        if (!watched)
            continue;
        event.device = std::move(*watched);
        return event;
    }
}
